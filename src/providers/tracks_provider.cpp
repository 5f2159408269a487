/*
 * Caches the track rows and reloads them after each change. The reload runs synchronously on the
 * given database or, when a valid lease is passed, on a worker. A serial counter is bumped by
 * every load, synchronous or not, and handed to the background helper with each request. Each
 * write runs before the reload, so a throwing write propagates and skips it.
 */
#include "providers/tracks_provider.h"

#include "providers/background_load.h"

TracksProvider::TracksProvider(QObject *parent) : QObject(parent) {}

void TracksProvider::loadTracks(AppDatabase &database) {
    ++m_loadSerial;  // a load still running on a worker is overtaken
    // A synchronous load is complete when it returns, so the provider is not left marked as
    // loading.
    m_loading = false;
    m_tracks = database.getAllTracks();
    emit changed();
}

void TracksProvider::loadTracksInBackground(DatabaseLease lease, OnFailed onFailed) {
    ++m_loadSerial;
    // Set before the worker starts; both the success and the failure callbacks clear it.
    m_loading = true;
    loadInBackground<QList<Track>>(
        this, &m_loadSerial, std::move(lease), [](AppDatabase &database) { return database.getAllTracks(); },
        [this](QList<Track> &&rows) {
            m_loading = false;
            m_tracks = std::move(rows);
            emit changed();
        },
        [this, onFailed = std::move(onFailed)](const QString &error) {
            m_loading = false;
            if (onFailed)
                onFailed(error);
        });
}

void TracksProvider::reload_(AppDatabase &database, DatabaseLease lease, OnFailed onFailed) {
    // A valid lease picks the background path. An invalid one reloads synchronously, so the change
    // is visible before this returns.
    if (lease.isValid())
        loadTracksInBackground(std::move(lease), std::move(onFailed));
    else
        loadTracks(database);
}

void TracksProvider::writeVisibility_(AppDatabase &database, qint64 id) {
    // The current flag comes from the cached list, and its negation is written: a loaded track
    // with isVisible false is stored as true. std::as_const keeps the shared list from detaching
    // during the scan.
    for (const Track &t : std::as_const(m_tracks)) {
        if (t.id == id) {
            database.updateTrackVisibility(id, !t.isVisible);
            return;
        }
    }
    // Reached only when the id is not in the loaded list; nothing has been written and no reload
    // runs.
    throw StateError::noElement();
}

void TracksProvider::toggleVisibility(AppDatabase &database, qint64 id, DatabaseLease reload, OnFailed onReloadFailed) {
    writeVisibility_(database, id);
    reload_(database, std::move(reload), std::move(onReloadFailed));
}

void TracksProvider::updateColor(AppDatabase &database, qint64 id, const QString &color, DatabaseLease reload,
                                 OnFailed onReloadFailed) {
    database.updateTrackColor(id, color);
    reload_(database, std::move(reload), std::move(onReloadFailed));
}

void TracksProvider::updateStrokeWidth(AppDatabase &database, qint64 id, double strokeWidth, DatabaseLease reload,
                                       OnFailed onReloadFailed) {
    // The width is passed to the database as given, with no range check here.
    database.updateTrackStrokeWidth(id, strokeWidth);
    reload_(database, std::move(reload), std::move(onReloadFailed));
}

void TracksProvider::deleteTrack(AppDatabase &database, qint64 id, DatabaseLease reload, OnFailed onReloadFailed) {
    database.deleteTrack(id);
    // Reached only if the delete returned; a throw from it skips the reload.
    reload_(database, std::move(reload), std::move(onReloadFailed));
}
