#include "providers/prospections_provider.h"

#include "utils/errors.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <optional>

ProspectionsProvider::ProspectionsProvider(QObject *parent) : QObject(parent) {}

void ProspectionsProvider::loadProspections(AppDatabase &database) {
    ++m_loadSerial;  // a load still running on a worker is overtaken
    m_prospections = database.getAllProspections();
    emit changed();
}

void ProspectionsProvider::loadProspectionsInBackground(const QString &databasePath, std::function<void(const QString &)> onFailed) {
    struct Outcome {
        QList<Prospection> rows;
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
        m_prospections = std::move(outcome.rows);
        emit changed();
    });
    watcher->setFuture(QtConcurrent::run([databasePath]() {
        Outcome outcome;
        try {
            AppDatabase database(databasePath);
            outcome.rows = database.getAllProspections();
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

void ProspectionsProvider::toggleVisibility(AppDatabase &database, qint64 id) {
    for (const Prospection &p : std::as_const(m_prospections)) {
        if (p.id == id) {
            database.updateProspectionVisibility(id, !p.isVisible);
            loadProspections(database);
            return;
        }
    }
    throw StateError::noElement();
}

void ProspectionsProvider::updateColor(AppDatabase &database, qint64 id, const QString &color) {
    database.updateProspectionColor(id, color);
    loadProspections(database);
}

void ProspectionsProvider::deleteProspection(AppDatabase &database, qint64 id) {
    database.deleteProspection(id);
    loadProspections(database);
}
