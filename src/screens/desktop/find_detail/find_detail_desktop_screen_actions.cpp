// The find detail's actions: delete, edit, export and adding photos.
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <cmath>
#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/tables/category.h"
#include "l10n/app_localizations.h"
#include "map/map_view.h"
#include "screens/desktop/find_detail/detail_map.h"
#include "screens/desktop/find_detail/detail_photos_pane.h"
#include "screens/desktop/find_detail/hover_info_card.h"
#include "screens/desktop/find_detail/notes_box.h"
#include "screens/desktop/find_detail/photo_tile.h"
#include "screens/desktop/find_detail/section_header.h"
#include "services/export_service.h"
#include "services/export_worker.h"
#include "services/photo_add_task.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
// Accent colour handed to the confirmation dialog for its confirm button.
const QColor kRed(0xF4, 0x43, 0x36);
}  // namespace

// Opens the confirmation without blocking and returns. Nothing is deleted here; deleteNow_ reads
// currentFind_ only once the dialog is accepted.
void FindDetailDesktopScreen::confirmDelete() {
    const AppLocalizations &t = context_->l10n();
    QDialog *dialog = confirmationDialog(this, QStringLiteral("deleteFindDialog"), t.desktopDetailDeleteTitle(),
                                         t.desktopDetailDeleteMessage(currentFind_.name), QString(),
                                         t.desktopDetailCancel(), t.desktopDetailDeleteConfirm(), kRed);
    // Only acceptance deletes. Cancel or closing the dialog leaves the find and the screen as they
    // are.
    connect(dialog, &QDialog::accepted, this, &FindDetailDesktopScreen::deleteNow_);
    dialog->open();
}

// A count of zero deleted rows is turned into a StateError, so it takes the same path as a
// database exception: the message bar shows the localized error with the exception's text, and the
// screen stays open.
void FindDetailDesktopScreen::deleteNow_() {
    const AppLocalizations &t = context_->l10n();
    try {
        if (database_()->deleteFind(currentFind_.id) == 0)
            throw StateError(QStringLiteral("No element"));
    } catch (const std::exception &e) {
        if (MessageBar *bar = context_->messageBar())
            bar->error(t.desktopDetailDeleteError() + QStringLiteral(": ") + errorText(e));
        return;
    }
    // The success message is shown before close_(true), so it is up while the page closes.
    if (MessageBar *bar = context_->messageBar())
        bar->success(t.desktopDetailDeleteSuccess());
    close_(true);
}

// ---------------------------------------------------------------- edit

void FindDetailDesktopScreen::navigateToEdit() {
    // The guard lets the callback see whether the screen was destroyed while the editor was open.
    QPointer<FindDetailDesktopScreen> self(this);
    // Captured so the callback can tell whether the screen still shows the find that was sent to
    // the editor.
    const qint64 id = currentFind_.id;
    editorOpener_(currentFind_, [self, id](bool saved) {
        // The screen is gone, or the user stepped to another find, so the editor's result is
        // ignored.
        if (!self || self->currentFind_.id != id)
            return;
        try {
            // Unsaved: only the photos are reloaded. The new token drops any photo load still
            // running for the older token.
            if (!saved) {
                // Photos added, retyped or deleted in the editor are stored already.
                self->loadPhotos_(++self->step_);
                return;
            }
            // Saved: the find is read again from the database, not taken from the editor. If no
            // row comes back, the screen keeps what it shows.
            std::optional<Find> fresh = self->database_()->getFindById(id);
            if (!fresh)
                return;
            self->applyEdited_(*fresh);
        } catch (const std::exception &e) {
            // Refresh errors are only logged; the user gets no message.
            qDebug("Error refreshing find: %s", e.what());
        }
    });
}

// Replaces the first list element with the same id, so stepping back to it later shows the edited
// values. When no id matches, the list stays as it was.
void FindDetailDesktopScreen::applyEdited_(const Find &fresh) {
    for (Find &f : list_) {
        if (f.id == fresh.id) {
            f = fresh;
            break;
        }
    }
    // Compared before currentFind_ is overwritten. Only a change of latitude or longitude moves
    // the maps.
    const bool moved = fresh.latitude != currentFind_.latitude || fresh.longitude != currentFind_.longitude;
    currentFind_ = fresh;
    showFind_();
    // A new token for the edited find, so loads begun before the edit are dropped when they
    // arrive. The prospection is not reloaded here.
    const quint64 token = ++step_;
    loadPhotos_(token);
    loadCategoryName_(token);
    if (moved) {
        // The full-screen map is updated only when it exists, since fullMap_ stays null until it
        // is created.
        if (fullMap_)
            fullMap_->setLocation(LatLng{fresh.latitude, fresh.longitude});
        smallMap_->centreOnLocation();
    }
}

// ---------------------------------------------------------------- export

void FindDetailDesktopScreen::exportFind() {
    // Each option closes the dialog with its own code (1 CSV, 2 PDF). Cancel rejects with code 0,
    // and the finished handler starts nothing for that code.
    const AppLocalizations &t = context_->l10n();
    DialogParts parts = makeDialog(this, QStringLiteral("exportChoiceDialog"), t.desktopDetailExport());
    // The visible text puts title and subtitle on two lines. Screen readers get them apart, as
    // name and description.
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
    // finished fires for done, accept and reject alike, so this one handler sees every way the
    // dialog closes.
    connect(parts.dialog, &QDialog::finished, this, [this](int code) {
        if (code == 1 || code == 2)
            exportAs_(code == 1 ? QStringLiteral("csv") : QStringLiteral("pdf"));
    });
    parts.dialog->open();
}

// The save dialog and the database lease run on the UI thread. The export itself runs on the
// thread pool, and the watcher brings its outcome back.
void FindDetailDesktopScreen::exportAs_(const QString &extension) {
    const AppLocalizations &t = context_->l10n();
    // The one failure path: the localized error with the text goes on the message bar, and
    // exportFinished(false) is emitted.
    auto fail = [this](const QString &text) {
        if (MessageBar *bar = context_->messageBar())
            bar->error(context_->l10n().desktopDetailExportError() + QStringLiteral(": ") + text);
        emit exportFinished(false);
    };
    QString path;
    DatabaseLease lease;
    try {
        const bool csv = extension == QLatin1String("csv");
        path = context_->fileDialogs()->saveFile(
            this, t.desktopDetailExport(), suggestedExportName(currentFind_.name, extension),
            {FileTypeGroup{csv ? QStringLiteral("CSV Files") : QStringLiteral("PDF Files"), {extension}}});
        // An empty path means the save dialog was cancelled. The function returns without any
        // signal.
        if (path.isEmpty())
            return;
        // The worker lease is taken before any background work starts. If taking it throws, the
        // failure is reported like a failed export.
        lease = context_->databaseProvider()->leaseWorker();
    } catch (const std::exception &e) {
        fail(errorText(e));
        return;
    }
    // The worker gets a copy, so stepping to another find or editing during the export does not
    // change what is written.
    const Find find = currentFind_;
    auto *watcher = new QFutureWatcher<ExportOutcome>(this);
    // With the screen as context, the handler never runs after the screen is destroyed. The
    // watcher is freed with deleteLater once its result is read.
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
    // The lambda is mutable so the captured lease can be moved into ExportWorker::run, which hands
    // the callback an AppDatabase. Only the PDF export uses that database.
    watcher->setFuture(QtConcurrent::run([lease, path, find, extension]() mutable {
        return ExportWorker::run(std::move(lease), [&](AppDatabase &db) {
            if (extension == QLatin1String("csv"))
                ExportService::exportSingleFindToCsv(find, path);
            else
                ExportService::exportSingleFindToPdf(db, find, path);
            return 1;
        });
    }));
}

// ---------------------------------------------------------------- adding photos

void FindDetailDesktopScreen::addPhotos() {
    // One add at a time: the button is disabled meanwhile, and a request by other ways is dropped.
    if (photoAdder_->isRunning())
        return;
    const AppLocalizations &t = context_->l10n();
    // The picker offers only jpg, jpeg, png and webp files.
    QStringList paths;
    try {
        paths = context_->fileDialogs()->openFiles(
            this, t.addPhotos(),
            {FileTypeGroup{QStringLiteral("Images"), {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                      QStringLiteral("png"), QStringLiteral("webp")}}});
    } catch (const std::exception &e) {
        // A failing picker is only logged. No message is shown and no add starts.
        qWarning("photo picker: %s", e.what());
        return;
    }
    // An empty selection means the picker was cancelled.
    if (paths.isEmpty())
        return;
    // The photos belong to the find shown when the user picked them.
    if (photoAdder_->start(currentFind_.id, paths, QStringLiteral("field")))
        photosPane_->setAdding(true);
}

// The pane's adding state is cleared first, so the add button comes back even when the page has
// already closed.
void FindDetailDesktopScreen::photosAddFinished_(const PhotoAddOutcome &outcome) {
    photosPane_->setAdding(false);
    // Closed meanwhile (the page may still be sliding away): the photos are stored, nobody is told.
    if (PageStack *stack = context_->pageStack(); stack && !stack->holds(this))
        return;
    // On success the message carries outcome.stored. On failure it carries the localized error
    // with the outcome's error text.
    const AppLocalizations &t = context_->l10n();
    if (MessageBar *bar = context_->messageBar()) {
        if (outcome.ok)
            bar->success(t.editFindPhotosAdded(outcome.stored));
        else
            bar->error(t.editFindError() + QStringLiteral(": ") + outcome.error);
    }
    // The current token: a step's loads still waiting for their turn must not be dropped.
    if (outcome.findId == currentFind_.id) {
        // Photo reload errors are only logged; the outcome message has already been shown.
        try {
            loadPhotos_(step_);
        } catch (const std::exception &e) {
            qWarning("photos after adding: %s", e.what());
        }
    }
    // Emitted after failures too, with outcome.stored. It is skipped only by the early return for
    // a page that is no longer on the stack.
    emit photosAdded(outcome.stored);
}
