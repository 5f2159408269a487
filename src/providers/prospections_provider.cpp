#include "providers/prospections_provider.h"

#include "providers/background_load.h"

ProspectionsProvider::ProspectionsProvider(QObject *parent) : QObject(parent) {}

void ProspectionsProvider::loadProspections(AppDatabase &database) {
    ++m_loadSerial;  // a load still running on a worker is overtaken
    m_prospections = database.getAllProspections();
    emit changed();
}

void ProspectionsProvider::loadProspectionsInBackground(const QString &databasePath, std::function<void(const QString &)> onFailed) {
    ++m_loadSerial;
    loadInBackground<QList<Prospection>>(
        this, &m_loadSerial, databasePath, [](AppDatabase &database) { return database.getAllProspections(); },
        [this](QList<Prospection> &&rows) {
            m_prospections = std::move(rows);
            emit changed();
        },
        std::move(onFailed));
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
