/*
 * Carries out the detail screen's actions on whichever find the shown_ callback returns at the
 * moment it is needed. The actions are: delete after a confirmation dialog, export to CSV or PDF
 * written on the worker pool, and add picked photos through a PhotoAddTask. Dialogs open with
 * open(), so each step continues from a signal. Accepted leads to deleteNow_, finished with code 1
 * or 2 leads to exportAs_, and the task's finished leads to addFinished_. Results go to the
 * message bar when there is one, and to the screen through the signals.
 */
#include "screens/desktop/find_detail/detail_actions.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/find_detail/find_detail_rules.h"
#include "services/export_service.h"
#include "services/export_worker.h"
#include "services/photo_add_task.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
// Colour of the confirm button in the delete dialog.
const QColor kRed(0xF4, 0x43, 0x36);
}  // namespace

DetailActions::DetailActions(AppContext *context, QWidget *screen, std::function<const Find &()> shown)
    : QObject(screen), context_(context), screen_(screen), shown_(std::move(shown)),
      photoAdder_(new PhotoAddTask(context->databaseProvider(), this)) {
    connect(photoAdder_, &PhotoAddTask::finished, this, &DetailActions::addFinished_);
}

// ---------------------------------------------------------------- delete

void DetailActions::confirmDelete() {
    const AppLocalizations &t = context_->l10n();
    // The name is read here for the question. deleteNow_ reads shown_() again, so the id deleted
    // is that of the find shown when the user confirms.
    QDialog *dialog = confirmationDialog(screen_, QStringLiteral("deleteFindDialog"), t.desktopDetailDeleteTitle(),
                                         t.desktopDetailDeleteMessage(shown_().name), QString(),
                                         t.desktopDetailCancel(), t.desktopDetailDeleteConfirm(), kRed);
    connect(dialog, &QDialog::accepted, this, &DetailActions::deleteNow_);
    dialog->open();
}

void DetailActions::deleteNow_() {
    const AppLocalizations &t = context_->l10n();
    try {
        // A zero count means no row had that id. It is thrown as a StateError so the same catch
        // reports it as a failed delete.
        if (context_->databaseProvider()->database()->deleteFind(shown_().id) == 0)
            throw StateError(QStringLiteral("No element"));
    } catch (const std::exception &e) {
        if (MessageBar *bar = context_->messageBar())
            bar->error(t.desktopDetailDeleteError() + QStringLiteral(": ") + errorText(e));
        return;
    }
    // Reached only after a nonzero count. deleted is emitted after the bar is told.
    if (MessageBar *bar = context_->messageBar())
        bar->success(t.desktopDetailDeleteSuccess());
    emit deleted();
}

// ---------------------------------------------------------------- export

void DetailActions::exportFind() {
    const AppLocalizations &t = context_->l10n();
    DialogParts parts = makeDialog(screen_, QStringLiteral("exportChoiceDialog"), t.desktopDetailExport());
    // Each option button ends the dialog with its own code: 1 for CSV, 2 for PDF. Cancel rejects,
    // which gives QDialog's Rejected code, 0.
    auto option = [&](const QString &name, const QString &icon, const QString &title, const QString &subtitle,
                      int code) {
        auto *b = new QPushButton(parts.dialog);
        b->setObjectName(name);
        b->setIcon(IconFont::icon(icon, 24, context_->colors().primary));
        b->setIconSize(QSize(24, 24));
        b->setText(title + QStringLiteral("\n") + subtitle);
        b->setAccessibleName(title);
        b->setAccessibleDescription(subtitle);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:8px 12px;}"));
        connect(b, &QPushButton::clicked, parts.dialog, [d = parts.dialog, code] { d->done(code); });
        parts.content->addWidget(b);
    };
    option(QStringLiteral("exportCsvOption"), QStringLiteral("file_download"), QStringLiteral("CSV"),
           QStringLiteral("Comma-separated values"), 1);
    option(QStringLiteral("exportPdfOption"), QStringLiteral("picture_as_pdf"), QStringLiteral("PDF"),
           QStringLiteral("PDF document with photos"), 2);
    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), t.desktopDetailCancel(), "text");
    connect(cancel, &QPushButton::clicked, parts.dialog, &QDialog::reject);
    // finished fires however the dialog ends. Only codes 1 and 2 start an export, so Cancel,
    // Escape or closing the window do nothing.
    connect(parts.dialog, &QDialog::finished, this, [this](int code) {
        if (code == 1 || code == 2)
            exportAs_(code == 1 ? QStringLiteral("csv") : QStringLiteral("pdf"));
    });
    parts.dialog->open();
}

void DetailActions::exportAs_(const QString &extension) {
    const AppLocalizations &t = context_->l10n();
    // fail reads the localisations again when called, because the watcher may call it long after
    // this method returned.
    auto fail = [this](const QString &text) {
        if (MessageBar *bar = context_->messageBar())
            bar->error(context_->l10n().desktopDetailExportError() + QStringLiteral(": ") + text);
        emit exportFinished(false);
    };
    // path and lease live outside the try block so the worker lambda can take them after it.
    QString path;
    DatabaseLease lease;
    try {
        const bool csv = extension == QLatin1String("csv");
        path = context_->fileDialogs()->saveFile(
            screen_, t.desktopDetailExport(), FindDetailRules::suggestedExportName(shown_().name, extension),
            {FileTypeGroup{csv ? QStringLiteral("CSV Files") : QStringLiteral("PDF Files"), {extension}}});
        // No file chosen ends here silently, with no bar message and no exportFinished.
        if (path.isEmpty())
            return;
        // The lease is taken only once a path exists. A throw from it or from the save dialog goes
        // through fail.
        lease = context_->databaseProvider()->leaseWorker();
    } catch (const std::exception &e) {
        fail(errorText(e));
        return;
    }
    // A copy of the find is taken now, so the worker writes the find shown at this moment even if
    // the screen moves on while it runs.
    const Find find = shown_();
    auto *watcher = new QFutureWatcher<ExportOutcome>(this);
    // The watcher is a child of this object, so if the actions are destroyed first the watcher
    // goes too and this handler never runs.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, fail] {
        const ExportOutcome outcome = watcher->result();
        watcher->deleteLater();
        if (!outcome.ok) {
            fail(outcome.error);
            return;
        }
        if (MessageBar *bar = context_->messageBar())
            bar->success(context_->l10n().desktopDetailExportSuccess());
        emit exportFinished(true);
    });
    // The lambda holds lease, path, find and extension by value. mutable lets it move the lease
    // into ExportWorker::run, whose ExportOutcome becomes the watcher's result. Only PDF uses the
    // database handed in.
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease, path, find, extension]() mutable {
        return ExportWorker::run(std::move(lease), [&](AppDatabase &db) {
            if (extension == QLatin1String("csv"))
                ExportService::exportSingleFindToCsv(find, path);
            else
                ExportService::exportSingleFindToPdf(db, find, path);
            // The handler above reads only ok and error, never this value.
            return 1;
        });
    }));
}

// ---------------------------------------------------------------- adding photos

void DetailActions::addPhotos() {
    // A request while an add runs returns before the picker opens.
    if (photoAdder_->isRunning())
        return;
    const AppLocalizations &t = context_->l10n();
    QStringList paths;
    try {
        paths = context_->fileDialogs()->openFiles(
            screen_, t.addPhotos(),
            {FileTypeGroup{QStringLiteral("Images"), {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                      QStringLiteral("png"), QStringLiteral("webp")}}});
    } catch (const std::exception &e) {
        // A picker failure is only logged; no bar message and no signal.
        qWarning("photo picker: %s", e.what());
        return;
    }
    // An empty selection ends here, without addingChanged.
    if (paths.isEmpty())
        return;
    // The photos belong to the find shown when the user picked them.
    if (photoAdder_->start(shown_().id, paths, QStringLiteral("field")))
        emit addingChanged(true);
}

void DetailActions::addFinished_(const PhotoAddOutcome &outcome) {
    // Emitted first and on every outcome, so the busy state clears even when the screen has
    // already gone.
    emit addingChanged(false);
    // Closed meanwhile (the page may still be sliding away): the photos are stored, nobody is told.
    if (PageStack *stack = context_->pageStack(); stack && !stack->holds(screen_))
        return;
    const AppLocalizations &t = context_->l10n();
    if (MessageBar *bar = context_->messageBar()) {
        // outcome.stored counts the photos stored, which can be nonzero on a failure too.
        if (outcome.ok)
            bar->success(t.editFindPhotosAdded(outcome.stored));
        else
            bar->error(t.editFindError() + QStringLiteral(": ") + outcome.error);
    }
    // Reached only while the screen is still in the stack, or when there is no stack.
    emit photosStored(outcome);
}
