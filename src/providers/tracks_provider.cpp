#include "providers/tracks_provider.h"

#include "utils/errors.h"

TracksProvider::TracksProvider(QObject *parent) : QObject(parent) {}

void TracksProvider::loadTracks(AppDatabase &database) {
    m_tracks = database.getAllTracks();
    emit changed();
}

void TracksProvider::toggleVisibility(AppDatabase &database, qint64 id) {
    for (const Track &t : std::as_const(m_tracks)) {
        if (t.id == id) {
            database.updateTrackVisibility(id, !t.isVisible);
            loadTracks(database);
            return;
        }
    }
    throw StateError::noElement();
}

void TracksProvider::updateColor(AppDatabase &database, qint64 id, const QString &color) {
    database.updateTrackColor(id, color);
    loadTracks(database);
}

void TracksProvider::updateStrokeWidth(AppDatabase &database, qint64 id, double strokeWidth) {
    database.updateTrackStrokeWidth(id, strokeWidth);
    loadTracks(database);
}

void TracksProvider::deleteTrack(AppDatabase &database, qint64 id) {
    database.deleteTrack(id);
    loadTracks(database);
}
