#pragma once
// One export run on a worker thread over its own connection to the screen's database file, so
// the UI thread keeps painting while a file is written.
//
//   const QString dbPath = ExportWorker::databaseFile(*db);      // on the UI thread
//   QtConcurrent::run([dbPath, path] {
//       return ExportWorker::run(dbPath, [&](AppDatabase &d) { return ExportService::exportFindsToCsv(d, path); });
//   });
#include <QString>
#include <functional>

class AppDatabase;

struct ExportOutcome {
    bool ok = false;
    int count = 0;
    QString error;  // the display text of the failure
};

namespace ExportWorker {
// The file the UI thread's database reads, for a worker's own connection to it (opens it when
// it is not open yet).
QString databaseFile(AppDatabase &db);
// Runs work on a new connection to dbPath; never throws.
ExportOutcome run(const QString &dbPath, const std::function<int(AppDatabase &)> &work);
}  // namespace ExportWorker
