/*
 * Runs one export on its own connection to the leased file and turns the row count or any
 * exception into an ExportOutcome.
 */
#include "services/export_worker.h"

#include <exception>

#include "database/app_database.h"

namespace ExportWorker {

ExportOutcome run(DatabaseLease lease, const std::function<int(AppDatabase &)> &work) {
    ExportOutcome outcome;
    try {
        // Opened inside the try, so a failed open is reported like a failed export.
        AppDatabase db(lease.filePath());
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
