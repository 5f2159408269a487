#pragma once
// Runs one clean-up step on a worker thread over its own AppDatabase (under a worker lease, so
// no restore starts meanwhile) and hands the result or the error's text back on the owner's
// thread. The watcher is the owner's child: a result that
// arrives after the owner is gone reaches nobody.
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QtConcurrentRun>
#include <functional>
#include <optional>

#include "database/app_database.h"
#include "database/database_cleanup.h"
#include "database/database_provider.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"

template <typename T>
struct CleanupOutcome {
    std::optional<T> value;
    QString errorText;
    bool ok() const { return value.has_value(); }
};

namespace CleanupTask {

inline QString errorText(const std::exception &e) {
    if (const auto *k = dynamic_cast<const KelmoraError *>(&e))
        return k->text();
    return QString::fromUtf8(e.what());
}

template <typename T>
void run(QObject *owner, DatabaseProvider *provider, std::function<T(DatabaseCleanup &)> work,
         std::function<void(const CleanupOutcome<T> &)> done) {
    DatabaseLease lease;
    try {
        lease = provider->leaseWorker();
    } catch (const std::exception &e) {
        const CleanupOutcome<T> refused{std::nullopt, errorText(e)};
        try {
            done(refused);
        } catch (const std::exception &inner) {
            qWarning().noquote() << QStringLiteral("Clean-up result not shown: ") + errorText(inner);
        }
        return;
    }
    auto *watcher = new QFutureWatcher<CleanupOutcome<T>>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, done] {
        const CleanupOutcome<T> outcome = watcher->result();
        watcher->deleteLater();
        try {
            done(outcome);
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("Clean-up result not shown: ") + errorText(e);
        }
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease, work]() mutable -> CleanupOutcome<T> {
        // Released when the work returns, before the owner hears of it.
        const DatabaseLease held = std::move(lease);
        try {
            AppDatabase database(held.filePath());
            DatabaseCleanup cleanup(database);
            return {work(cleanup), {}};
        } catch (const std::exception &e) {
            return {std::nullopt, errorText(e)};
        } catch (...) {
            return {std::nullopt, QStringLiteral("Unknown error")};
        }
    }));
}

}  // namespace CleanupTask
