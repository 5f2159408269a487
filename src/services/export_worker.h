#pragma once
// One export run on a worker thread over its own connection to the catalogue, taken through a
// worker lease (so a restore waits for it), while the UI thread keeps painting.
//
//   DatabaseLease lease = context->databaseProvider()->leaseWorker();   // on the UI thread
//   QtConcurrent::run(WorkerPool::instance(), [lease, path]() mutable {
//       return ExportWorker::run(std::move(lease), [&](AppDatabase &d) { return ExportService::exportFindsToCsv(d, path); });
//   });
#include <QString>
#include <functional>

#include "database/database_provider.h"

class AppDatabase;

struct ExportOutcome {
    bool ok = false;
    int count = 0;
    QString error;  // the display text of the failure
};

namespace ExportWorker {
// Runs work on a new connection to the leased file; never throws. The lease goes when it returns.
ExportOutcome run(DatabaseLease lease, const std::function<int(AppDatabase &)> &work);
}  // namespace ExportWorker
