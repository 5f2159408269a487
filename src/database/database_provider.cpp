/*
 * Hands out one shared AppDatabase for the user-interface thread and leases that let worker
 * threads open the same file, all guarded by one mutex and a restore state. The first database()
 * or leaseWorker() call undoes a half-done restore and starts trash removal, once per provider.
 * beginRestore refuses while any lease is counted, closeForRestore drops the shared database, and
 * endRestore(true) makes every later request throw. Leases are counted through a shared atomic
 * that each Hold raises when made and lowers when destroyed.
 */
#include "database/database_provider.h"

#include "database/data_folder.h"
#include "database/restore_swap.h"
#include "utils/errors.h"

#include <QDebug>

// Holds the counter by shared pointer, so a lease that outlives its provider still lowers a
// counter that exists.
struct DatabaseLease::Hold {
    QString path;
    std::shared_ptr<std::atomic<int>> count;
    // Copies of a lease share one const Hold, so each leaseWorker() call raises the count exactly
    // once, however often the lease is copied.
    Hold(QString p, std::shared_ptr<std::atomic<int>> c) : path(std::move(p)), count(std::move(c)) { ++*count; }
    ~Hold() { --*count; }
};

QString DatabaseLease::filePath() const { return m_hold ? m_hold->path : QString(); }

DatabaseProvider::DatabaseProvider(QObject *parent) : QObject(parent) {}

DatabaseProvider::DatabaseProvider(QString filePath, QObject *parent)
    : QObject(parent), m_filePath(std::move(filePath)) {}

// Closing is the restore's decision alone; others may still hold the database. The trash
// removal is stopped and waited for (TrashRemover's destructor).
DatabaseProvider::~DatabaseProvider() = default;

QString DatabaseProvider::filePath() const {
    // An empty stored path is resolved through DataFolder on every call rather than being stored.
    return m_filePath.isEmpty() ? DataFolder::databaseFilePathUncreated() : m_filePath;
}

void DatabaseProvider::throwIfRestoring_() const {
    // m_restored is tested first, because after a successful restore m_restoring is already false
    // and the caller must be told to restart.
    if (m_restored)
        throw StateError(QStringLiteral("The catalogue was restored from a backup; start the program again"));
    if (m_restoring)
        throw StateError(QStringLiteral("The catalogue is being restored from a backup"));
}

// A restore that a killed process left half done is undone before anything opens the file
// (renames only); what it replaced is deleted behind the window's back.
void DatabaseProvider::recoverOnce_() {
    if (m_recovered)
        return;
    // Set before recovering, so a failed recover is logged and never retried; trash removal starts
    // either way.
    m_recovered = true;
    const RestoreLayout layout(filePath());
    if (!RestoreSwap::recover(layout))
        qWarning().noquote() << "An interrupted restore could not be undone in" << layout.dataFolder();
    startTrashRemoval_();
}

void DatabaseProvider::startTrashRemoval_() {
    // The remover is made only once and never replaced, which keeps the pointer taken in
    // waitForTrashRemoval valid.
    if (!m_trash)
        m_trash = std::make_unique<TrashRemover>(RestoreLayout(filePath()));
    m_trash->start();
}

void DatabaseProvider::removeTrashInBackground() {
    std::lock_guard lock(m_mutex);
    startTrashRemoval_();
}

bool DatabaseProvider::isRemovingTrash() const {
    std::lock_guard lock(m_mutex);
    return m_trash && m_trash->isRunning();
}

void DatabaseProvider::waitForTrashRemoval() {
    TrashRemover *trash = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // The pointer is taken under the mutex but waited on outside it, so database() and the
        // restore calls are not blocked while the trash is being removed.
        trash = m_trash.get();
    }
    if (trash)
        trash->waitForDone();  // the remover lives as long as the provider
}

std::shared_ptr<AppDatabase> DatabaseProvider::database() {
    std::lock_guard lock(m_mutex);
    throwIfRestoring_();
    if (!m_database) {
        // Recovery happens only before the first AppDatabase; after close() the next request skips
        // it because m_recovered stays set.
        recoverOnce_();
        m_database = m_filePath.isEmpty() ? std::make_shared<AppDatabase>()
                                          : std::make_shared<AppDatabase>(m_filePath);
    }
    return m_database;
}

void DatabaseProvider::close() {
    std::lock_guard lock(m_mutex);
    if (!m_database)
        return;
    // If close() throws, the reset below is skipped and the provider keeps its database, as the
    // header promises.
    m_database->close();
    m_database.reset();
}

DatabaseLease DatabaseProvider::leaseWorker() {
    std::lock_guard lock(m_mutex);
    throwIfRestoring_();
    recoverOnce_();
    // The catalogue's own file: its folder may not exist yet, and a connection over an
    // explicit path does not create it.
    QString path = filePath();
    // The default path is replaced with DataFolder::databaseFilePath() here, unlike in filePath().
    if (m_filePath.isEmpty())
        path = DataFolder::databaseFilePath();
    DatabaseLease lease;
    // The count is raised while the mutex is still held, so beginRestore, which checks it under
    // the same mutex, cannot start between the check and the lease.
    lease.m_hold = std::make_shared<const DatabaseLease::Hold>(path, m_leases);
    return lease;
}

// Read without the mutex; the counter is atomic and can change as soon as the value is returned.
bool DatabaseProvider::hasWorkerLeases() const { return m_leases->load() > 0; }

void DatabaseProvider::beginRestore() {
    std::lock_guard lock(m_mutex);
    throwIfRestoring_();
    if (m_leases->load() > 0)
        throw StateError(QStringLiteral("Another task is still using the database; try again when it has finished"));
    m_restoring = true;
}

void DatabaseProvider::closeForRestore() {
    std::lock_guard lock(m_mutex);
    if (!m_restoring)
        throw StateError(QStringLiteral("No restore has begun"));
    if (m_database) {
        m_database->close();
        m_database.reset();
    }
}

void DatabaseProvider::endRestore(bool restored) {
    std::lock_guard lock(m_mutex);
    // endRestore(false) clears the restore so a later beginRestore may try again; endRestore(true)
    // latches m_restored for the rest of the run.
    m_restoring = false;
    if (restored)
        m_restored = true;
}

bool DatabaseProvider::isRestoring() const {
    std::lock_guard lock(m_mutex);
    return m_restoring;
}

bool DatabaseProvider::wasRestored() const {
    std::lock_guard lock(m_mutex);
    return m_restored;
}
