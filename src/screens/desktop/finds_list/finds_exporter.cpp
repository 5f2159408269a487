/*
 * Runs the finds list's two exports. Each one first asks chooseTarget_ for a file path and a
 * database worker lease. It then runs the export with that lease on the WorkerPool through
 * QtConcurrent and watches it with a QFutureWatcher owned by this object. When the future
 * finishes, the watcher's handler runs on this object's thread, reports the count or the error on
 * the message bar and emits finished. The PDF export also opens a ProgressDialog, held through a
 * QPointer, and feeds it the progress the worker reports on its promise.
 */
#include "screens/desktop/finds_list/finds_exporter.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrentRun>

#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "services/export_service.h"
#include "services/export_worker.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/progress_dialog.h"

FindsExporter::FindsExporter(AppContext *context, QWidget *dialogParent)
    : QObject(dialogParent), context_(context), dialogParent_(dialogParent) {}

// Without a message bar the error is dropped silently.
void FindsExporter::showError_(const QString &prefix, const QString &text) {
    if (MessageBar *bar = context_->messageBar())
        bar->error(prefix + QStringLiteral(": ") + text);
}

// Returns false with nothing emitted when the dialog is cancelled (an empty path). An exception
// from the dialog or from leasing shows the error and emits finished(false). The lease is taken
// only after a path is chosen, so a cancelled choice holds none.
bool FindsExporter::chooseTarget_(const QString &title, const QString &fileName,
                                                 const QString &kind, const QString &errorPrefix,
                                                 QString &path, DatabaseLease &lease) {
    try {
        path = context_->fileDialogs()->saveFile(dialogParent_, title, fileName,
                                                 {FileTypeGroup{kind.toUpper(), {kind}}});
        if (path.isEmpty())
            return false;
        lease = context_->databaseProvider()->leaseWorker();
        return true;
    } catch (const std::exception &e) {
        showError_(errorPrefix, QString::fromUtf8(e.what()));
        emit finished(false);
        return false;
    }
}

void FindsExporter::exportCsv() {
    const AppLocalizations &t = context_->l10n();
    QString path;
    DatabaseLease lease;
    if (!chooseTarget_(t.desktopFindsExport(), QStringLiteral("finds_export.csv"), QStringLiteral("csv"),
                             t.exportCsvError(), path, lease))
        return;
    auto *watcher = new QFutureWatcher<ExportOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // The result is read before deleteLater; deletion waits for the event loop, so the watcher
        // stays valid for the rest of this handler.
        const ExportOutcome outcome = watcher->result();
        watcher->deleteLater();
        if (outcome.ok) {
            if (MessageBar *bar = context_->messageBar())
                bar->success(context_->l10n().exportCsvSuccess(outcome.count));
        } else {
            showError_(context_->l10n().exportCsvError(), outcome.error);
        }
        emit finished(outcome.ok);
    });
    // The lambda owns copies of the lease and the path; it is mutable so the lease can be moved
    // into ExportWorker::run. The inner [&] refers to those copies, which live for the whole run.
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease, path]() mutable {
        return ExportWorker::run(std::move(lease), [&](AppDatabase &db) { return ExportService::exportFindsToCsv(db, path); });
    }));
}

void FindsExporter::exportPdf() {
    const AppLocalizations &t = context_->l10n();
    QString path;
    DatabaseLease lease;
    if (!chooseTarget_(t.desktopFindsExportPdf(), QStringLiteral("finds_export.pdf"), QStringLiteral("pdf"),
                             t.exportPdfError(), path, lease))
        return;
    // The dialog belongs to dialogParent_. If it is destroyed first, pdfDialog_ becomes null,
    // which is why both handlers test it.
    auto *dialog = new ProgressDialog(QStringLiteral("pdfProgressDialog"), context_->l10n().exportPdfProgress(), dialogParent_);
    pdfDialog_ = dialog;
    dialog->open();

    auto *watcher = new QFutureWatcher<ExportOutcome>(this);
    // Qt throttles progress signals to a few dozen a second and always delivers the last one.
    auto showProgress = [this, watcher] {
        // Before the worker's first callback sets a range, the watcher reports its default
        // progress values.
        if (pdfDialog_)
            pdfDialog_->setProgress(watcher->progressValue(), watcher->progressMaximum());
    };
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, showProgress);
    connect(watcher, &QFutureWatcherBase::progressRangeChanged, this, showProgress);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const ExportOutcome outcome = watcher->result();
        watcher->deleteLater();
        if (pdfDialog_)
            pdfDialog_->finish();
        if (outcome.ok) {
            if (MessageBar *bar = context_->messageBar())
                bar->success(context_->l10n().exportPdfSuccess(outcome.count));
        } else {
            showError_(context_->l10n().exportPdfError(), outcome.error);
        }
        emit finished(outcome.ok);
    });
    // With a QPromise parameter the task returns nothing; the outcome must be added with addResult
    // for watcher->result() to read it, and progress flows through the same promise.
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease, path](QPromise<ExportOutcome> &promise) mutable {
        // Starting at -1 makes the first callback always set the range; afterwards it is set again
        // only when the total changes. For example, callbacks (1, 40) and (2, 40) set the range 0
        // to 40 once and the value twice.
        int knownTotal = -1;
        promise.addResult(ExportWorker::run(std::move(lease), [&](AppDatabase &db) {
            return ExportService::exportFindsToPdf(db, path, [&](int current, int total) {
                if (total != knownTotal) {
                    knownTotal = total;
                    promise.setProgressRange(0, total);
                }
                promise.setProgressValue(current);
            });
        }));
    }));
}
