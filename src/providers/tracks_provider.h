#pragma once
#include "database/app_database.h"
#include "database/database_provider.h"

#include <QList>
#include <QObject>
#include <functional>

// The loaded tracks, newest first. Loads and changes pass failures on (the list then keeps its
// contents and nothing is notified); a change notifies through the reload that follows it.
class TracksProvider : public QObject {
    Q_OBJECT
public:
    using OnFailed = std::function<void(const QString &error)>;

    explicit TracksProvider(QObject *parent = nullptr);

    const QList<Track> &tracks() const { return m_tracks; }
    // A load on a worker is running whose rows will be applied (no later load overtook it).
    bool isLoading() const { return m_loading; }

    void loadTracks(AppDatabase &database);
    // The same on a worker with its own connection over the lease; returns at once. The rows
    // are applied on this object's thread unless another load or change started meanwhile; a
    // failure leaves the list as it is and goes to onFailed with its text.
    void loadTracksInBackground(DatabaseLease lease, OnFailed onFailed = {});

    // The changes write on the given connection, then reload: at once on that connection without
    // a lease, or, given one, on a worker as loadTracksInBackground does. A failed write passes
    // on and starts no reload.
    // Throws StateError "No element" when the id is not in the loaded list.
    void toggleVisibility(AppDatabase &database, qint64 id, DatabaseLease reload = {},
                          OnFailed onReloadFailed = {});
    void updateColor(AppDatabase &database, qint64 id, const QString &color, DatabaseLease reload = {},
                     OnFailed onReloadFailed = {});
    void updateStrokeWidth(AppDatabase &database, qint64 id, double strokeWidth, DatabaseLease reload = {},
                           OnFailed onReloadFailed = {});
    void deleteTrack(AppDatabase &database, qint64 id, DatabaseLease reload = {}, OnFailed onReloadFailed = {});

signals:
    void changed();

private:
    void writeVisibility_(AppDatabase &database, qint64 id);
    void reload_(AppDatabase &database, DatabaseLease lease, OnFailed onFailed);

    QList<Track> m_tracks;
    quint64 m_loadSerial = 0;
    bool m_loading = false;
};
