#include "providers/tracks_provider.h"

#include "utils/errors.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <optional>

TracksProvider::TracksProvider(QObject *parent) : QObject(parent) {}

void TracksProvider::loadTracks(AppDatabase &database) {
    ++m_loadSerial;  // a load still running on a worker is overtaken
    m_tracks = database.getAllTracks();
    emit changed();
}

void TracksProvider::loadTracksInBackground(const QString &databasePath, std::function<void(const QString &)> onFailed) {
    struct Outcome {
        QList<Track> rows;
        std::optional<QString> error;
    };
    const quint64 serial = ++m_loadSerial;
    auto *watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher, serial, onFailed] {
        watcher->deleteLater();
        if (serial != m_loadSerial)
            return;
        Outcome outcome = watcher->result();
        if (outcome.error) {
            if (onFailed)
                onFailed(*outcome.error);
            return;
        }
        m_tracks = std::move(outcome.rows);
        emit changed();
    });
    watcher->setFuture(QtConcurrent::run([databasePath]() {
        Outcome outcome;
        try {
            AppDatabase database(databasePath);
            outcome.rows = database.getAllTracks();
            database.close();
        } catch (const KelmoraError &e) {
            outcome.error = e.text();
        } catch (const std::exception &e) {
            outcome.error = QString::fromUtf8(e.what());
        } catch (...) {
            outcome.error = QStringLiteral("Exception: unknown failure");
        }
        return outcome;
    }));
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
