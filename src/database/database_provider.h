#pragma once
#include "database/app_database.h"
#include "database/restore_swap.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>

// A worker thread's claim on the database file: while any lease is held a restore refuses to
// start. Copies share one claim, released when the last copy goes (on any thread).
class DatabaseLease {
public:
    DatabaseLease() = default;
    // The file the worker opens its own AppDatabase on.
    QString filePath() const;
    bool isValid() const { return m_hold != nullptr; }

private:
    friend class DatabaseProvider;
    struct Hold;
    std::shared_ptr<const Hold> m_hold;
};

// Owns the one AppDatabase of the user-interface thread. database() returns the same object
// until close(); the next request after a close makes a new AppDatabase over the same file.
// Holders of a closed database get StateError from its operations, never a crash.
//
// A restore runs between beginRestore() and endRestore(): meanwhile database() and
// leaseWorker() throw StateError, and after a successful restore they go on throwing until the
// program ends (the restored files are opened by the next start).
class DatabaseProvider : public QObject {
    Q_OBJECT
public:
    // An empty path means the catalogue's file in the data folder.
    explicit DatabaseProvider(QObject *parent = nullptr);
    explicit DatabaseProvider(QString filePath, QObject *parent = nullptr);
    ~DatabaseProvider() override;

    std::shared_ptr<AppDatabase> database();
    bool isInitialized() const { return m_database != nullptr; }
    // The file every AppDatabase of this provider opens; worker threads take it through a lease.
    QString filePath() const;
    // Closes the database (if one was made); a failure to close is passed on and the provider
    // stays initialised.
    void close();

    // For a worker connection; throws StateError during and after a restore.
    DatabaseLease leaseWorker();
    bool hasWorkerLeases() const;

    // Throws StateError while a lease is held or a restore has begun or succeeded.
    void beginRestore();
    // From the restoring thread, once the restored catalogue is ready to move in.
    void closeForRestore();
    void endRestore(bool restored);
    bool isRestoring() const;
    bool wasRestored() const;

    // Deletes replaced catalogues (a restore's trash) on a thread of its own, holding no lock of
    // the provider's; the first open of a start begins it too. Stopped when the provider goes.
    void removeTrashInBackground();
    bool isRemovingTrash() const;
    // Until the trash removal running now has ended (tests, benchmarks).
    void waitForTrashRemoval();

signals:
    // Declared for symmetry with the other providers; the provider never emits it.
    void changed();

private:
    void throwIfRestoring_() const;
    void recoverOnce_();
    void startTrashRemoval_();

    QString m_filePath;
    std::shared_ptr<AppDatabase> m_database;
    std::shared_ptr<std::atomic<int>> m_leases = std::make_shared<std::atomic<int>>(0);
    mutable std::mutex m_mutex;
    bool m_restoring = false;
    bool m_restored = false;
    bool m_recovered = false;
    std::unique_ptr<TrashRemover> m_trash;  // made with the first removal; only under m_mutex
};
