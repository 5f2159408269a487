#include "services/export_worker.h"

#include <exception>

#include "database/app_database.h"

namespace ExportWorker {

QString databaseFile(AppDatabase &db) {
    if (db.filePath().isEmpty())
        db.connection();
    return db.filePath();
}

ExportOutcome run(const QString &dbPath, const std::function<int(AppDatabase &)> &work) {
    ExportOutcome outcome;
    try {
        AppDatabase db(dbPath);
        outcome.count = work(db);
        outcome.ok = true;
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
    } catch (...) {
        outcome.error = QStringLiteral("Exception: unknown error");
    }
    return outcome;
}

}  // namespace ExportWorker
