// The administration page's backup card: create a backup, restore one. Both run on a worker
// under the page's processing flag; the restore holds the window until it ends.
#include "screens/desktop/database_admin/database_admin_screen.h"

#include <QCloseEvent>
#include <QDate>
#include <QDebug>
#include <QFutureWatcher>
#include <QPushButton>
#include <QtConcurrentRun>

#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/database_admin/admin_dialogs.h"
#include "screens/desktop/database_admin/cleanup_task.h"
#include "screens/desktop/database_admin/restore_success_dialog.h"
#include "services/backup_service.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/progress_dialog.h"

namespace {

// This is the one filter that both file dialogs offer, so backups are saved and picked only as
// .zip archives.
QList<FileTypeGroup> zipGroups() { return {FileTypeGroup{QStringLiteral("ZIP Archive"), {QStringLiteral("zip")}}}; }

using Failure = std::optional<QString>;  // the error's text, none on success

// Runs work and turns its outcome into a value that can cross threads. A normal return gives
// nullopt. A standard exception gives its text, with a KelmoraError's own text taking precedence
// through CleanupTask::errorText. Anything else gives a fixed text.
template <typename F>
Failure failureOf(F work) {
    try {
        work();
        return std::nullopt;
    } catch (const std::exception &e) {
        return CleanupTask::errorText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Why a backup was refused, in the language shown when the restore began.
struct RefusalTexts {
    QString notACatalogue, newerVersion, damaged;
    // Damaged breaks out of the switch to the final return, so any reason not listed also ends on
    // the damaged text and the function always returns one of the three.
    QString of(RestoreRefusal::Reason reason) const {
        switch (reason) {
        case RestoreRefusal::Reason::NotACatalogue: return notACatalogue;
        case RestoreRefusal::Reason::NewerVersion: return newerVersion;
        case RestoreRefusal::Reason::Damaged: break;
        }
        return damaged;
    }
};

}  // namespace

void DatabaseAdminScreen::startBackup() {
    if (processing_)
        return;
    const AppLocalizations &t = context_->l10n();
    QString path;
    DatabaseLease lease;
    // The file dialog and the lease share one failure path, so a throwing dialog and a refused
    // lease both show as a backup error. The lease is taken only once a path is chosen, so a
    // cancelled dialog holds nothing.
    const Failure refused = failureOf([&] {
        path = context_->fileDialogs()->saveFile(this, t.dbAdminCreateBackup(),
                                                 BackupService::suggestedFileName(QDate::currentDate()), zipGroups());
        if (!path.isEmpty())
            lease = context_->databaseProvider()->leaseWorker();
    });
    if (refused) {
        setStatus(t.dbAdminBackupError(*refused));
        return;
    }
    // An empty path means the dialog was cancelled, which is left silent with no status.
    if (path.isEmpty())
        return;
    // The flag is set without its own refresh because setStatus on the next line refreshes the
    // page.
    processing_ = true;
    setStatus(t.dbAdminCreatingBackup());
    auto *watcher = new QFutureWatcher<Failure>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Failure failure = watcher->result();
        watcher->deleteLater();
        const AppLocalizations &t = context_->l10n();
        processing_ = false;
        if (failure) {
            setStatus(t.dbAdminBackupError(*failure));
            return;
        }
        setStatus(t.dbAdminBackupSuccess());
        if (MessageBar *bar = context_->messageBar())
            bar->success(t.dbAdminBackupSuccess());
    });
    // The mutable lambda moves the lease into held, so the lease is released as soon as
    // createBackup returns or throws, before the watcher reports.
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease, path]() mutable {
        const DatabaseLease held = std::move(lease);
        return failureOf([&] { BackupService().createBackup(held, path); });
    }));
}

void DatabaseAdminScreen::startRestore() {
    if (processing_)
        return;
    const AppLocalizations &t = context_->l10n();
    QString path;
    // Only the file dialog is guarded here. The provider is not touched until the restore is
    // confirmed.
    if (const Failure refused = failureOf([&] {
            path = context_->fileDialogs()->openFile(this, t.dbAdminRestoreBackup(), zipGroups());
        })) {
        setStatus(t.dbAdminRestoreError(*refused));
        return;
    }
    if (path.isEmpty())
        return;
    QDialog *dialog = confirmationDialog(this, QStringLiteral("restoreConfirmDialog"), t.dbAdminRestoreTitle(),
                                         t.dbAdminRestoreWarning(), QString(), t.desktopDetailCancel(),
                                         t.dbAdminRestoreConfirm(), AdminDialogs::kRed);
    // The path is captured by value for the later answer. processing_ is checked again because
    // another job may have started while the confirmation was open.
    connect(dialog, &QDialog::finished, this, [this, path](int result) {
        if (result == QDialog::Accepted && !processing_)
            runRestore_(path);
    });
    dialog->open();
}

void DatabaseAdminScreen::runRestore_(const QString &path) {
    const AppLocalizations &t = context_->l10n();
    DatabaseProvider *provider = context_->databaseProvider();
    // beginRestore runs on the page's thread before any state changes, so if it throws the page
    // stays usable and only the error text shows.
    if (const Failure refused = failureOf([&] { provider->beginRestore(); })) {
        setStatus(t.dbAdminRestoreError(*refused));
        return;
    }
    processing_ = true;
    setStatus(t.dbAdminRestoring());
    // Modal: the rail and the page take no input and the window does not close meanwhile.
    restoreProgress_ = new ProgressDialog(QStringLiteral("restoreProgressDialog"), t.dbAdminRestoring(), this);
    restoreProgress_->open();
    // The filter goes on the top-level window because that is where a close arrives. It stays
    // installed, and eventFilter lets every event through once restoreFuture_ has finished.
    if (QWidget *top = window(); top && top != this)
        top->installEventFilter(this);
    auto *watcher = new QFutureWatcher<Failure>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Failure failure = watcher->result();
        watcher->deleteLater();
        if (restoreProgress_)
            restoreProgress_->finish();
        const AppLocalizations &t = context_->l10n();
        processing_ = false;
        if (failure) {
            setStatus(t.dbAdminRestoreError(*failure));
            return;
        }
        // refresh_ redraws the page with the flag cleared before the success dialog appears. Its
        // exit request ends the application with code 0.
        refresh_();
        auto *done = new RestoreSuccessDialog(this, t.dbAdminRestoreSuccessTitle(), t.dbAdminRestoreSuccessMessage(),
                                              t.dbAdminExit());
        restoreSuccess_ = done;
        connect(done, &RestoreSuccessDialog::exitRequested, this, [this] { context_->exitApplication(0); });
        done->open();
    });
    // The provider belongs to the context, which outlives this page; the page's destructor
    // waits for the restore, so the provider's restore state is always ended.
    BackupService::RestoreOptions options;
    options.fileOps = restoreFileOps_;
    // The refusal texts are read now on the page's thread, so the worker never touches the
    // localizations and uses the language that was shown when the restore began.
    const RefusalTexts why{t.dbAdminRestoreNotCatalogue(), t.dbAdminRestoreNewerVersion(), t.dbAdminRestoreDamaged()};
    restoreFuture_ = QtConcurrent::run(WorkerPool::instance(), [provider, path, options, why] {
        std::optional<RestoreRefusal::Reason> refused;
        Failure failure = failureOf([&] {
            // The inner catch only records the reason and rethrows, so failureOf still reports a
            // failure and endRestore receives false.
            try {
                BackupService().restoreBackup(*provider, path, {}, options);
            } catch (const RestoreRefusal &e) {
                qWarning().noquote() << "Restore refused:" << e.text();
                refused = e.reason();
                throw;
            }
        });
        // endRestore runs on every path, with true only when restoreBackup returned normally, and
        // so closes the bracket that beginRestore opened.
        provider->endRestore(!failure);
        // A refusal swaps the technical text for the localized reason. For example, NewerVersion
        // shows dbAdminRestoreNewerVersion's text, while the log keeps e.text().
        if (refused)
            failure = why.of(*refused);
        return failure;
    });
    // restoreFuture_ keeps the future so that the destructor can wait on it and eventFilter can
    // see whether the restore still runs.
    watcher->setFuture(restoreFuture_);
}

bool DatabaseAdminScreen::eventFilter(QObject *watched, QEvent *event) {
    // The filter blocks only a close of this window and only while the restore runs. Returning
    // true after ignore consumes the event, so the window stays open.
    if (event->type() == QEvent::Close && watched == window() && restoreFuture_.isRunning()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
