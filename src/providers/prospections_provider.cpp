#include "providers/prospections_provider.h"

#include "utils/errors.h"

ProspectionsProvider::ProspectionsProvider(QObject *parent) : QObject(parent) {}

void ProspectionsProvider::loadProspections(AppDatabase &database) {
    m_prospections = database.getAllProspections();
    emit changed();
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
