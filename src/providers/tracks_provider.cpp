#include "providers/tracks_provider.h"

#include "providers/background_load.h"

TracksProvider::TracksProvider(QObject *parent) : QObject(parent) {}

void TracksProvider::loadTracks(AppDatabase &database) {
    ++m_loadSerial;  // a load still running on a worker is overtaken
    m_tracks = database.getAllTracks();
    emit changed();
}

void TracksProvider::loadTracksInBackground(const QString &databasePath, std::function<void(const QString &)> onFailed) {
    ++m_loadSerial;
    loadInBackground<QList<Track>>(
        this, &m_loadSerial, databasePath, [](AppDatabase &database) { return database.getAllTracks(); },
        [this](QList<Track> &&rows) {
            m_tracks = std::move(rows);
            emit changed();
        },
        std::move(onFailed));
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
