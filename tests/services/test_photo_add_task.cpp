// PhotoAddTask: the add runs on a worker over a leased connection and reports on the event
// loop; one add at a time; a restore refuses while one runs; a task that goes early still stores.
#include "database/app_database.h"
#include "database/database_provider.h"
#include "services/photo_add_task.h"
#include "support/test_files.h"
#include "support/test_main.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"

#include <QSignalSpy>
#include <QTemporaryDir>

class PhotoAddTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Rebuilt in each init over a fresh database file; each task is given its raw pointer.
    std::unique_ptr<DatabaseProvider> provider_;
    // The one find every case adds photos to, created in init.
    qint64 findId_ = 0;

    AppDatabase &db() { return *provider_->database(); }
    QString src(const QString &name) const { return dir_.filePath(QStringLiteral("src/") + name); }
    // Counts the find's stored photos by asking the database, not by looking in the photos folder.
    int rows() { return static_cast<int>(db().getPhotosForFind(findId_).size()); }

    // Files large enough that the worker is still busy when the test looks.
    QStringList bigFiles(int count) {
        QStringList out;
        for (int i = 0; i < count; ++i) {
            out << src(QStringLiteral("big%1.jpg").arg(i));
            // Each file is 4 MiB of a single letter ('a', 'b', ...), so the contents differ and
            // none is skipped as a duplicate of another.
            writeFile(out.last(), QByteArray(4 * 1024 * 1024, char('a' + i)));
        }
        return out;
    }

    static PhotoAddOutcome waitOutcome(QSignalSpy &spy) {
        // The signal may already be in the spy, so the wait happens only when the spy is empty.
        // After 20 s a failed outcome with a marker text comes back, so the checks fail with
        // readable output.
        if (spy.isEmpty() && !spy.wait(20000))
            return PhotoAddOutcome{-1, -1, false, QStringLiteral("<no outcome>")};
        return spy.first().first().value<PhotoAddOutcome>();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Lets PhotoAddOutcome travel through the signal and be read back from the spy as a
        // QVariant.
        qRegisterMetaType<PhotoAddOutcome>();
    }

    void init() {
        // Workers from the previous case finish first, so none still uses the provider that is
        // about to be destroyed.
        WorkerPool::instance()->waitForDone();
        provider_.reset();
        // Removing the WAL and shared-memory side files as well makes every case open a new, empty
        // database.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(dir_.filePath(QStringLiteral("add.db") + QLatin1String(suffix)));
        // Removes the data folder so that photo files from an earlier case are gone.
        QDir(TestEnv::dataFolder()).removeRecursively();
        provider_ = std::make_unique<DatabaseProvider>(dir_.filePath(QStringLiteral("add.db")));
        findId_ = db().insertFind(FindsCompanion{.name = QStringLiteral("Fibula"),
                                                 .material = QStringLiteral("Bronz"),
                                                 .condition = QStringLiteral("good"),
                                                 .latitude = 49.2,
                                                 .longitude = 16.6,
                                                 .discoveryDate = QDateTime::currentDateTime()});
    }

    void cleanup() { WorkerPool::instance()->waitForDone(); }

    void outcomeArrivesOnTheEventLoopAndASecondStartIsRefused() {
        PhotoAddTask task(provider_.get());
        QSignalSpy finished(&task, &PhotoAddTask::finished);
        const QStringList files = bigFiles(3);
        QVERIFY(task.start(findId_, files, QStringLiteral("home")));
        QVERIFY(task.isRunning());
        // Refused because the first add is still running. The refusal emits nothing, since only
        // one finished signal arrives later.
        QVERIFY(!task.start(findId_, {src("other.jpg")}, QStringLiteral("field")));
        // start returns before the outcome exists; the outcome arrives later through the event
        // loop, not within the call.
        QVERIFY(finished.isEmpty());
        const PhotoAddOutcome outcome = waitOutcome(finished);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(outcome.findId, findId_);
        QCOMPARE(outcome.stored, 3);
        QVERIFY(!task.isRunning());
        // A short wait lets any extra queued signal arrive, which shows the task reports exactly
        // once.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        const QList<Photo> photos = db().getPhotosForFind(findId_);
        QCOMPARE(photos.size(), 3);
        for (const Photo &p : photos) {
            QCOMPARE(p.photoType, std::optional<QString>(QStringLiteral("home")));
            QCOMPARE(readAll(p.localPath), readAll(src(p.filename)));
        }
        // Free again once it has reported.
        finished.clear();
        QVERIFY(task.start(findId_, {files.first()}, QStringLiteral("home")));
        // The same file for the same find counts as a duplicate, so this add reports zero stored.
        QCOMPARE(waitOutcome(finished).stored, 0);  // a duplicate
    }

    void aFailureIsHandedBackWithItsTextAndEarlierPhotosStay() {
        PhotoAddTask task(provider_.get());
        QSignalSpy finished(&task, &PhotoAddTask::finished);
        writeFile(src("first.jpg"), "first");
        writeFile(src("third.jpg"), "third");
        // The middle file never exists. first.jpg is stored, and the add stops before third.jpg.
        QVERIFY(task.start(findId_, {src("first.jpg"), src("gone.jpg"), src("third.jpg")}, QStringLiteral("field")));
        const PhotoAddOutcome outcome = waitOutcome(finished);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, QStringLiteral("Exception: Source file does not exist: ") + src("gone.jpg"));
        QCOMPARE(rows(), 1);
    }

    void aRestoreRefusesWhileAnAddHoldsItsLease() {
        PhotoAddTask task(provider_.get());
        QSignalSpy finished(&task, &PhotoAddTask::finished);
        QVERIFY(task.start(findId_, bigFiles(4), QStringLiteral("field")));
        QVERIFY(provider_->hasWorkerLeases());
        // While a worker holds a lease, beginRestore throws instead of starting.
        QCOMPARE(errorOf([&] { provider_->beginRestore(); }),
                 QStringLiteral("Bad state: Another task is still using the database; try again when it has finished"));
        QVERIFY(!provider_->isRestoring());
        QVERIFY(waitOutcome(finished).ok);
        // The lease went with the worker, before the outcome arrived.
        QVERIFY(!provider_->hasWorkerLeases());
        // With the lease gone, a begin/end restore pair now goes through and leaves all four rows.
        provider_->beginRestore();
        provider_->endRestore(false);
        QCOMPARE(rows(), 4);
    }

    void aStartDuringARestoreReportsTheRefusalLater() {
        PhotoAddTask task(provider_.get());
        QSignalSpy finished(&task, &PhotoAddTask::finished);
        writeFile(src("a.jpg"), "a");
        provider_->beginRestore();
        // The start itself is accepted; the restore's refusal appears only in the outcome.
        QVERIFY(task.start(findId_, {src("a.jpg")}, QStringLiteral("field")));
        QVERIFY(finished.isEmpty());
        const PhotoAddOutcome outcome = waitOutcome(finished);
        // The restore is ended straight after the outcome arrives, before any check that could
        // leave the case early.
        provider_->endRestore(false);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, QStringLiteral("Bad state: The catalogue is being restored from a backup"));
        QVERIFY(!task.isRunning());
        QCOMPARE(rows(), 0);
    }

    void aTaskDestroyedDuringItsAddLeavesThePhotosStored() {
        auto task = std::make_unique<PhotoAddTask>(provider_.get());
        QVERIFY(task->start(findId_, bigFiles(3), QStringLiteral("cleaned")));
        // Destroys the task while its worker is still copying the big files.
        task.reset();
        WorkerPool::instance()->waitForDone();
        // Delivers whatever the worker queued for the destroyed task; the rows and the released
        // lease are checked only after that.
        QCoreApplication::processEvents();
        QCOMPARE(rows(), 3);
        QVERIFY(!provider_->hasWorkerLeases());
    }
};

KELMORA_TEST_MAIN_CORE(PhotoAddTaskTest)
#include "test_photo_add_task.moc"
