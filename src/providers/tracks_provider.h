#pragma once
#include "database/app_database.h"

#include <QList>
#include <QObject>
#include <functional>

// The loaded tracks, newest first. Loads and changes pass failures on (the list then keeps its
// contents and nothing is notified); a change notifies through the reload that follows it.
class TracksProvider : public QObject {
    Q_OBJECT
public:
    explicit TracksProvider(QObject *parent = nullptr);

    const QList<Track> &tracks() const { return m_tracks; }

    void loadTracks(AppDatabase &database);
    // The same on a worker with its own connection to the file; returns at once. The rows are
    // applied on this object's thread unless another load or change started meanwhile; a
    // failure leaves the list as it is and goes to onFailed with its text.
    void loadTracksInBackground(const QString &databasePath, std::function<void(const QString &error)> onFailed = {});
    // Throws StateError "No element" when the id is not in the loaded list.
    void toggleVisibility(AppDatabase &database, qint64 id);
    void updateColor(AppDatabase &database, qint64 id, const QString &color);
    void updateStrokeWidth(AppDatabase &database, qint64 id, double strokeWidth);
    void deleteTrack(AppDatabase &database, qint64 id);

signals:
    void changed();

private:
    QList<Track> m_tracks;
    quint64 m_loadSerial = 0;
};
