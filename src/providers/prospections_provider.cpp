/*
 * Caches the prospection rows and reloads them after each change. The reload runs synchronously on
 * the given database or, when a valid lease is passed, on a worker. A serial counter is bumped by
 * every load, synchronous or not, and handed to the background helper with each request. Writes
 * run before any reload, so a throwing write propagates and skips the reload.
 */
#include "providers/prospections_provider.h"

#include "providers/background_load.h"

ProspectionsProvider::ProspectionsProvider(QObject *parent) : QObject(parent) {}

void ProspectionsProvider::loadProspections(AppDatabase &database) {
    ++m_loadSerial;  // a load still running on a worker is overtaken
    // A synchronous load is complete when it returns, so the provider is not left marked as
    // loading.
    m_loading = false;
    m_prospections = database.getAllProspections();
    emit changed();
}

void ProspectionsProvider::loadProspectionsInBackground(DatabaseLease lease, OnFailed onFailed) {
    ++m_loadSerial;
    // Set before the worker starts; both the success and the failure callbacks clear it.
    m_loading = true;
    loadInBackground<QList<Prospection>>(
        this, &m_loadSerial, std::move(lease), [](AppDatabase &database) { return database.getAllProspections(); },
        [this](QList<Prospection> &&rows) {
            m_loading = false;
            m_prospections = std::move(rows);
            emit changed();
        },
        [this, onFailed = std::move(onFailed)](const QString &error) {
            m_loading = false;
            if (onFailed)
                onFailed(error);
        });
}

void ProspectionsProvider::reload_(AppDatabase &database, DatabaseLease lease, OnFailed onFailed) {
    // A valid lease picks the background path. An invalid one reloads synchronously on the given
    // database, so the change is visible before this returns.
    if (lease.isValid())
        loadProspectionsInBackground(std::move(lease), std::move(onFailed));
    else
        loadProspections(database);
}

void ProspectionsProvider::writeVisibility_(AppDatabase &database, qint64 id) {
    // The current flag is read from the cached list, not the database, and its negation is
    // written: a loaded row with isVisible true is stored as false. std::as_const keeps the shared
    // list from detaching during the scan.
    for (const Prospection &p : std::as_const(m_prospections)) {
        if (p.id == id) {
            database.updateProspectionVisibility(id, !p.isVisible);
            return;
        }
    }
    // Reached only when the id is not in the loaded list; nothing has been written and no reload
    // runs.
    throw StateError::noElement();
}

void ProspectionsProvider::toggleVisibility(AppDatabase &database, qint64 id, DatabaseLease reload,
                                            OnFailed onReloadFailed) {
    writeVisibility_(database, id);
    // Reached only if the write returned; a throw from it skips the reload.
    reload_(database, std::move(reload), std::move(onReloadFailed));
}

void ProspectionsProvider::updateColor(AppDatabase &database, qint64 id, const QString &color, DatabaseLease reload,
                                       OnFailed onReloadFailed) {
    database.updateProspectionColor(id, color);
    reload_(database, std::move(reload), std::move(onReloadFailed));
}

void ProspectionsProvider::deleteProspection(AppDatabase &database, qint64 id, DatabaseLease reload,
                                             OnFailed onReloadFailed) {
    database.deleteProspection(id);
    reload_(database, std::move(reload), std::move(onReloadFailed));
}
