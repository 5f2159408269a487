// The administration page's backup card: backup and restore through the file dialogs, the
// confirmation, the processing state, the status texts and the dialog that ends the program.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <zip.h>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "database/restore_swap.h"
#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "screens/desktop/database_admin/database_admin_screen.h"
#include "services/backup_service.h"
#include "support/archive_builder.h"
#include "support/screen_host.h"
#include "support/dialog_waits.h"
#include "support/test_main.h"
#include "utils/errors.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"

namespace {

// Lists every entry name of the archive at path, in index order. Returns an empty list when the
// file can't be opened as a ZIP, so a missing or broken archive compares unequal to any expected
// list.
QStringList zipNames(const QString &path) {
    QStringList out;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    // The handle is only read, so zip_discard closes it without writing anything back.
    if (!z)
        return {};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        out << QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    zip_discard(z);
    return out;
}

// The standard file operations, except that the first file written (the swap's journal) waits
// until the test lets it go: a restore held part-way.
class HeldRestoreOps : public RestoreFileOps {
public:
    QSemaphore reached;
    QSemaphore release;
    bool writeFile(const QString &path, const QByteArray &bytes) override {
        // exchange returns the old value. The first caller sees false, signals reached and blocks
        // until a release permit is available. Every later caller sees true and skips the wait.
        if (!held_.exchange(true)) {
            reached.release();
            release.acquire();
        }
        return RestoreFileOps::writeFile(path, bytes);
    }

private:
    std::atomic<bool> held_{false};
};

}  // namespace

// Every case builds a fresh host in init, with scripted file dialogs and one find named "Live
// find". Cases then act through the page's named buttons and dialogs, and wait on the page's
// processing flag and status.
class DatabaseAdminBackupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    // context_, window_, bar_ and dialogs_ are borrowed from host_ and become invalid once cleanup
    // resets it.
    AppContext *context_ = nullptr;
    QWidget *window_ = nullptr;
    // A QPointer, so it reads as null if the window deletes the page with itself.
    QPointer<DatabaseAdminScreen> screen_;
    MessageBar *bar_ = nullptr;
    ScriptedFileDialogs *dialogs_ = nullptr;
    // Exit codes collected by the exit hook set in init, so a restore's "exit" is recorded instead
    // of ending the test run.
    QList<int> exitCodes_;
    // Scratch folder for the archives the cases write and the dialogs answer with.
    QTemporaryDir files_;
    HeldRestoreOps heldOps_;  // outlives the page, whose destructor waits for the restore

    // Goes through the provider each time. After a finished restore the provider throws here (see
    // restoreEndsWithTheExitDialog), so this must not be used after that point.
    AppDatabase &db() { return *context_->databaseProvider()->database(); }
    void find(const QString &name) {
        db().insertFind(FindsCompanion{.name = name, .material = QString("Bronz"), .condition = QString("ok"),
                                       .latitude = 50.0, .longitude = 14.4,
                                       .discoveryDate = QDateTime::fromSecsSinceEpoch(1720000000)});
    }
    // Takes the database as a parameter so it also works on a separately opened file, as at the
    // end of the restore case. Rows come in id order, which keeps comparisons stable.
    QStringList names(AppDatabase &database) {
        QStringList out;
        for (const Row &r : database.querySql(QStringLiteral("SELECT nazev FROM finds ORDER BY id")))
            out << r.readString(QStringLiteral("nazev"));
        return out;
    }
    QPushButton *button(const char *name) { return screen_->findChild<QPushButton *>(QString::fromLatin1(name)); }
    QString status() { return screen_->statusMessage().value_or(QString()); }
    // Polls every 10 ms until the page is idle and has a status message, or until the timeout. The
    // extra 20 ms lets queued updates land. A status that never appears only makes this wait out
    // the timeout; the result still reflects only the processing flag.
    bool waitIdle(int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        while ((screen_->isProcessing() || !screen_->statusMessage()) && t.elapsed() < timeoutMs)
            QTest::qWait(10);
        QTest::qWait(20);
        return !screen_->isProcessing();
    }
    void grab(const QString &name, QWidget *w = nullptr) {
        // The short wait lets pending paints finish so the saved image shows the current state.
        QTest::qWait(30);
        QVERIFY((w ? w : window_)->grab().save(TestEnv::artifactPath(name)));
    }
    // Click the restore button and answer the confirmation.
    QDialog *askRestore(const QString &archive) {
        // The answer is queued before the click, because the scripted dialog takes the next queued
        // answer when the page opens it. Returns the confirmation dialog, or null if none appears.
        dialogs_->openAnswers << archive;
        QTest::mouseClick(button("restoreBackupButton"), Qt::LeftButton);
        return waitDialog(QStringLiteral("restoreConfirmDialog"));
    }

private slots:
    void init() {
        // scriptedDialogs makes the host's file dialogs return queued answers instead of opening
        // native dialogs.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1000, 1100}, .scriptedDialogs = true});
        context_ = host_->context();
        window_ = host_->window();
        bar_ = host_->bar();
        dialogs_ = host_->dialogs();
        exitCodes_.clear();
        // Recording the code instead of exiting lets a case check that exit was requested, and
        // with which code.
        context_->setExitHook([this](int code) { exitCodes_ << code; });
        QVERIFY(host_->show());
        // The find goes in before the page exists, so the page's first check already sees a
        // non-empty catalogue.
        find(QStringLiteral("Live find"));
        screen_ = new DatabaseAdminScreen(context_, window_);
        window_->layout()->addWidget(screen_);
        screen_->show();
        // The page starts its check on creation, and waitIdle waits for that check's status.
        QVERIFY(waitIdle());
    }
    void cleanup() {
        // Adds one permit, so a restore still blocked in HeldRestoreOps can continue and the
        // page's destructor, which waits for it, can return.
        heldOps_.release.release();  // a failed case must not leave the restore waiting
        host_.reset();
    }

    void backupWritesTheArchiveAndReportsSuccess() {
        const QString target = files_.filePath(QStringLiteral("backup.zip"));
        dialogs_->saveAnswers << target;
        grab(QStringLiteral("db_admin_backup_idle.png"));
        QTest::mouseClick(button("createBackupButton"), Qt::LeftButton);
        // Read straight after the click: the busy text and the disabled buttons are set before the
        // worker finishes.
        QCOMPARE(status(), QStringLiteral("Creating backup..."));
        QVERIFY(screen_->isProcessing());
        QVERIFY(!button("createBackupButton")->isEnabled());
        QVERIFY(!button("restoreBackupButton")->isEnabled());
        grab(QStringLiteral("db_admin_backup_busy.png"));
        QVERIFY(waitIdle());
        QCOMPARE(status(), QStringLiteral("Backup created successfully"));
        QVERIFY(bar_->isShowing());
        QCOMPARE(bar_->text(), QStringLiteral("Backup created successfully"));
        // The catalogue has no photos, so the archive holds only the database entry.
        QCOMPARE(zipNames(target), QStringList{"database.db"});
        const ScriptedFileDialogs::Call &call = dialogs_->calls.last();
        // The save dialog's suggested name must come from the service for today's date, with a
        // single ZIP filter group.
        QCOMPARE(call.suggestedName, BackupService::suggestedFileName(QDate::currentDate()));
        QCOMPARE(call.groups.size(), 1);
        QCOMPARE(call.groups.first().label, QStringLiteral("ZIP Archive"));
        QCOMPARE(call.groups.first().extensions, QStringList{"zip"});
        QVERIFY(button("createBackupButton")->isEnabled());
    }

    void cancelledOrFailedBackup() {
        const QString before = status();
        // An empty answer is a cancelled dialog: the status stays as it was and no processing
        // starts.
        dialogs_->saveAnswers << QString();
        QTest::mouseClick(button("createBackupButton"), Qt::LeftButton);
        QCOMPARE(status(), before);
        QVERIFY(!screen_->isProcessing());

        // The folders in this path don't exist, so writing fails. Errors go to the status line
        // only, and the message bar stays hidden.
        dialogs_->saveAnswers << files_.filePath(QStringLiteral("missing/folder/backup.zip"));
        QTest::mouseClick(button("createBackupButton"), Qt::LeftButton);
        QVERIFY(waitIdle());
        QVERIFY2(status().startsWith(QLatin1String("Backup error: Exception: ")), qPrintable(status()));
        QVERIFY(!bar_->isShowing());
        grab(QStringLiteral("db_admin_backup_error.png"));
    }

    void restoreDeclinedChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("escape") << true;
    }
    void restoreDeclinedChangesNothing() {
        QFETCH(bool, escape);
        // The entry's content doesn't matter, because the restore is declined before anything is
        // read.
        const QString archive = ArchiveBuilder().addFile(QStringLiteral("database.db"), QByteArray("x")).write(files_.filePath("a.zip"));
        const QString before = status();
        QDialog *confirm = askRestore(archive);
        QVERIFY(confirm);
        // Each data row declines one way: Escape, or the cancel button.
        if (escape)
            QTest::keyClick(confirm, Qt::Key_Escape);
        else
            QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(!findDialog(QStringLiteral("restoreConfirmDialog")));
        QCOMPARE(status(), before);
        QVERIFY(!screen_->isProcessing());
        QVERIFY(!context_->databaseProvider()->isRestoring());
        QCOMPARE(names(db()), QStringList{"Live find"});
    }

    void refusedRestoreKeepsTheCatalogue_data() {
        QTest::addColumn<bool>("holdLease");
        QTest::addColumn<QString>("error");
        // The first row's archive has no database entry. The second row's path is never created,
        // yet the expected text is a "Bad state" error, so the held lease has to be refused before
        // the missing file matters.
        QTest::newRow("no database entry") << false << "Restore error: Exception: Záloha neobsahuje soubor databáze (database.db)";
        QTest::newRow("a worker holds the database") << true << "Restore error: Bad state: ";
    }
    void refusedRestoreKeepsTheCatalogue() {
        QFETCH(bool, holdLease);
        QFETCH(QString, error);
        const QString archive = holdLease ? files_.filePath("none.zip")
                                          : ArchiveBuilder().addJson("{}").write(files_.filePath("export.zip"));
        // A default lease holds nothing. When filled it stays held until the end of the case, for
        // the whole restore attempt.
        DatabaseLease lease;
        if (holdLease)
            lease = context_->databaseProvider()->leaseWorker();
        QDialog *confirm = askRestore(archive);
        QVERIFY(confirm);
        QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY(waitIdle());
        QVERIFY2(status().startsWith(error), qPrintable(status()));
        QVERIFY(!findDialog(QStringLiteral("restoreSuccessDialog")));
        QVERIFY(button("restoreBackupButton")->isEnabled());
        QCOMPARE(names(db()), QStringList{"Live find"});
        // A refused restore neither asks for exit nor replaces the catalogue.
        QVERIFY(exitCodes_.isEmpty());
    }

    // A backup whose database the program cannot use: the status says why, in the page's language.
    void refusedBackupsSayWhy_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("database");
        QTest::addColumn<QString>("reasonKey");
        // Each file is closed before its bytes are read, so the copies are complete.
        const QString otherProgram = files_.filePath(QStringLiteral("other.db"));
        {
            AppDatabase db(otherProgram);
            // At version 10, but its finds are not ours.
            db.executeSql(QStringLiteral("DROP TABLE photos"));
            db.executeSql(QStringLiteral("DROP TABLE finds"));
            db.executeSql(QStringLiteral("CREATE TABLE finds (x)"));
            db.close();
        }
        QFile other(otherProgram);
        QVERIFY(other.open(QIODevice::ReadOnly));
        const QByteArray otherBytes = other.readAll();
        const QString newer = files_.filePath(QStringLiteral("newer.db"));
        {
            AppDatabase db(newer);
            db.executeSql(QStringLiteral("PRAGMA user_version = 11"));
            db.close();
        }
        QFile newerFile(newer);
        QVERIFY(newerFile.open(QIODevice::ReadOnly));
        const QByteArray newerBytes = newerFile.readAll();
        // The damaged image starts from the non-catalogue file. It keeps SQLite's 100-byte header
        // and overwrites the next 400 bytes with 0xff.
        QByteArray damaged = otherBytes;
        damaged.replace(100, 400, QByteArray(400, '\xff'));
        QTest::newRow("another program, German") << "de" << otherBytes << "dbAdminRestoreNotCatalogue";
        QTest::newRow("a newer version, Polish") << "pl" << newerBytes << "dbAdminRestoreNewerVersion";
        QTest::newRow("damaged, Ukrainian") << "uk" << damaged << "dbAdminRestoreDamaged";
        QTest::newRow("text, English") << "en" << QByteArray("not a database") << "dbAdminRestoreDamaged";
    }
    void refusedBackupsSayWhy() {
        QFETCH(QString, language);
        QFETCH(QByteArray, database);
        QFETCH(QString, reasonKey);
        // The locale is switched first, so the expected texts below come from the same
        // localization the page uses.
        QVERIFY(context_->localeProvider()->setLocale(language));
        const QString archive = ArchiveBuilder().addFile(QStringLiteral("database.db"), database).write(files_.filePath("refused.zip"));
        QDialog *confirm = askRestore(archive);
        QVERIFY(confirm);
        QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QVERIFY(waitIdle());
        const AppLocalizations &t = context_->l10n();
        // Maps the row's key to its localized reason. Any key other than the first two falls
        // through to the damaged text.
        const QString reason = reasonKey == QLatin1String("dbAdminRestoreNotCatalogue") ? t.dbAdminRestoreNotCatalogue()
                               : reasonKey == QLatin1String("dbAdminRestoreNewerVersion") ? t.dbAdminRestoreNewerVersion()
                                                                                           : t.dbAdminRestoreDamaged();
        // The whole status must equal the localized error wrapped around the localized reason.
        QCOMPARE(status(), t.dbAdminRestoreError(reason));
        QVERIFY(!findDialog(QStringLiteral("restoreSuccessDialog")));
        QCOMPARE(names(db()), QStringList{"Live find"});
        QVERIFY(exitCodes_.isEmpty());
    }

    void restoreEndsWithTheExitDialog() {
        // The archive: another catalogue with one large photo.
        const QString source = files_.filePath(QStringLiteral("source.db"));
        {
            AppDatabase other(source);
            other.insertFind(FindsCompanion{.name = QString("Restored find"), .material = QString("Bronz"),
                                            .condition = QString("ok"), .latitude = 50.0, .longitude = 14.4,
                                            .discoveryDate = QDateTime::fromSecsSinceEpoch(1720000000)});
            other.close();
        }
        QFile sourceFile(source);
        QVERIFY(sourceFile.open(QIODevice::ReadOnly));
        // 8 MiB filled from a generator seeded with 7, which makes the photo repeatable and hard
        // to compress. fillRange writes size/4 = 2,097,152 words of four bytes each.
        QByteArray photo(8 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        const QString archive = ArchiveBuilder()
                                    .addFile(QStringLiteral("database.db"), sourceFile.readAll())
                                    .addFile(QStringLiteral("photos/big.jpg"), photo, true)
                                    .write(files_.filePath("backup.zip"));
        QDialog *confirm = askRestore(archive);
        QVERIFY(confirm);
        const ScriptedFileDialogs::Call &call = dialogs_->calls.last();
        QCOMPARE(call.kind, QStringLiteral("open"));
        QCOMPARE(call.groups.first().label, QStringLiteral("ZIP Archive"));
        HeldRestoreOps &held = heldOps_;
        // Set after the confirmation opens but before it is accepted, so the restore started by
        // the click uses the held operations.
        screen_->setRestoreFileOps(&held);
        auto *go = confirm->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        QCOMPARE(go->text(), QStringLiteral("Restore and overwrite data"));
        grab(QStringLiteral("db_admin_restore_confirm.png"), confirm);
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("Restoring data... App may restart."));
        QVERIFY(!button("createBackupButton")->isEnabled());
        QVERIFY(!button("restoreBackupButton")->isEnabled());
        // Waits up to 10 s for the first file write to signal that it has been reached, per the
        // existing comment after the unpacking.
        QVERIFY(held.reached.tryAcquire(1, 10000));  // the archive is unpacked; the swap waits
        QVERIFY(screen_->isRestoring());
        // close() returning false shows the window refused to close while the restore runs.
        QVERIFY(!window_->close());  // the window waits for the restore
        QVERIFY(window_->isVisible());
        QVERIFY(!findDialog(QStringLiteral("restoreSuccessDialog")));
        held.release.release();
        QDialog *done = waitDialog(QStringLiteral("restoreSuccessDialog"));
        QVERIFY(done);
        QVERIFY(window_->isVisible());
        grab(QStringLiteral("db_admin_restore_success.png"), done);
        // Neither Escape nor close() may dismiss the success dialog. It stays visible and no exit
        // is recorded, so the exit button is the only way out.
        QTest::keyClick(done, Qt::Key_Escape);
        done->close();
        QTest::qWait(50);
        QVERIFY(done->isVisible());
        QVERIFY(exitCodes_.isEmpty());
        // Until the program starts again nothing reaches the database.
        QVERIFY(context_->databaseProvider()->wasRestored());
        // After a restore the provider refuses to hand out the database and throws StateError.
        QVERIFY_THROWS_EXCEPTION(StateError, context_->databaseProvider()->database());
        QTest::mouseClick(done->findChild<QPushButton *>(QStringLiteral("exitButton")), Qt::LeftButton);
        // Exit code 0 comes from the exit button, through the hook set in init.
        QCOMPARE(exitCodes_, QList<int>{0});
        // A separate connection to the data folder's file shows the restored catalogue and the
        // unpacked photo, which is 8,388,608 bytes.
        AppDatabase next(DataFolder::databaseFilePath());
        QCOMPARE(names(next), QStringList{"Restored find"});
        QCOMPARE(QFileInfo(DataFolder::photosPath() + QStringLiteral("/big.jpg")).size(), photo.size());
    }
};

KELMORA_TEST_MAIN_WIDGETS(DatabaseAdminBackupTest)
#include "test_database_admin_backup_ui.moc"
