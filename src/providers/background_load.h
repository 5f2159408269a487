#pragma once
// A provider's catalogue-sized read on a worker with its own connection, taken through a worker
// lease (so a restore waits for it): the rows reach the UI thread only while no later load has
// started (the provider's serial), else they are dropped. The lease goes when the read ends.
#include "database/app_database.h"
#include "database/database_provider.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrentRun>
#include <functional>
#include <optional>

template <typename Rows, typename Read, typename Apply>
void loadInBackground(QObject *owner, const quint64 *currentSerial, DatabaseLease lease, Read read, Apply apply,
                      std::function<void(const QString &)> onFailed) {
    struct Outcome {
        Rows rows;
        std::optional<QString> error;
    };
    const quint64 serial = *currentSerial;
    auto *watcher = new QFutureWatcher<Outcome>(owner);
    QObject::connect(watcher, &QFutureWatcher<Outcome>::finished, owner,
                     [watcher, serial, currentSerial, apply, onFailed] {
                         watcher->deleteLater();
                         if (serial != *currentSerial)
                             return;
                         Outcome outcome = watcher->result();
                         if (outcome.error) {
                             if (onFailed)
                                 onFailed(*outcome.error);
                             return;
                         }
                         apply(std::move(outcome.rows));
                     });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease = std::move(lease), read]() mutable {
        const DatabaseLease held = std::move(lease);
        Outcome outcome;
        try {
            if (!held.isValid())
                throw StateError(QStringLiteral("No database lease"));
            AppDatabase database(held.filePath());
            outcome.rows = read(database);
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
