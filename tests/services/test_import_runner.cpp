// The application's one running import: a second import of either kind is refused while one
// runs, the runner tells what runs and how far it got, and it is free again before it reports.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "services/gpx_service.h"
#include "services/import_runner.h"
#include "support/archive_builder.h"
#include "support/gpx_builder.h"
#include "support/test_main.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"

using Json = nlohmann::ordered_json;
// Q_DECLARE_METATYPE lets the enum serve as a QTest data column, be read back with QFETCH and be
// compared in QCOMPARE.
Q_DECLARE_METATYPE(ImportRunner::Kind)

class ImportRunnerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // init() makes a new provider over a new file in a new temporary directory, so no test sees
    // rows or open transactions left by another.
    std::unique_ptr<DatabaseProvider> provider_;

    // Writes an archive holding `finds` finds to a.zip and returns its path. Each find's latitude
    // steps by 0.01, so finds = 3 gives 49.00, 49.01 and 49.02, and the three never look like one
    // another. Every call rewrites the same file.
    QString archive(int finds) {
        Json list = Json::array();
        for (int i = 0; i < finds; ++i)
            list.push_back(Json{{"nazev", "Find " + std::to_string(i)}, {"material", "Bronz"}, {"stav", "Dobrý"},
                                {"latitude", 49.0 + i * 0.01}, {"longitude", 16.0}, {"datum_nalezeni", "2024-04-01T10:00:00"}});
        const Json doc{{"app", "Kelmora"}, {"finds", list}};
        return ArchiveBuilder().addJson(QByteArray::fromStdString(doc.dump())).write(dir_->filePath(QStringLiteral("a.zip")));
    }
    // Four points under the name Walk, the same name start() hands the runner for a GPX import.
    QString gpx() {
        return GpxBuilder().track(QStringLiteral("Walk")).points(4, 49.0, 16.0).write(dir_->filePath(QStringLiteral("w.gpx")));
    }
    // The table name is pasted into the SQL text, so only the fixed names used in this file are
    // passed here.
    qint64 count(const char *table) {
        return provider_->database()
            ->querySql(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table))
            .first()
            .readInt(QStringLiteral("n"));
    }
    // An archive start gets empty options. A GPX start gets an info map naming Walk, which
    // gpxInfo() later gives back. The result is whether the runner took the start.
    bool start(ImportRunner &runner, ImportRunner::Kind kind, const QString &archiveFile, const QString &gpxFile) {
        return kind == ImportRunner::Kind::Archive
                   ? runner.startArchive(archiveFile, {})
                   : runner.startGpx(gpxFile, QVariantMap{{QStringLiteral("name"), QStringLiteral("Walk")}});
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        provider_ = std::make_unique<DatabaseProvider>(dir_->filePath(QStringLiteral("c.db")));
        provider_->database()->countFinds();
    }
    void cleanup() {
        // Waits for pool work first, so no import task still holds the provider that is destroyed
        // on the next line.
        WorkerPool::instance()->waitForDone();
        provider_.reset();
    }

    // All four pairs are listed, so a running import must refuse a start of its own kind and a
    // start of the other kind.
    void oneImportAtATime_data() {
        QTest::addColumn<ImportRunner::Kind>("first");
        QTest::addColumn<ImportRunner::Kind>("second");
        using K = ImportRunner::Kind;
        QTest::addRow("archive, then archive") << K::Archive << K::Archive;
        QTest::addRow("archive, then gpx") << K::Archive << K::Gpx;
        QTest::addRow("gpx, then archive") << K::Gpx << K::Archive;
        QTest::addRow("gpx, then gpx") << K::Gpx << K::Gpx;
    }
    void oneImportAtATime() {
        QFETCH(ImportRunner::Kind, first);
        QFETCH(ImportRunner::Kind, second);
        const QString zip = archive(3), track = gpx();
        ImportRunner runner(provider_.get());
        bool freeWhenReported = false;
        // This runs inside the finished handler, so it records the runner's state at the moment it
        // reports: no longer running and no file named.
        auto noteFree = [&] { freeWhenReported = !runner.isRunning() && runner.file().isEmpty(); };
        connect(&runner, &ImportRunner::archiveFinished, this, noteFree);
        connect(&runner, &ImportRunner::gpxFinished, this, noteFree);
        QSignalSpy archiveDone(&runner, &ImportRunner::archiveFinished);
        QSignalSpy gpxDone(&runner, &ImportRunner::gpxFinished);

        // The first waits at its first write while the second is tried.
        provider_->database()->executeSql(QStringLiteral("BEGIN IMMEDIATE"));
        // The test's own connection holds the write lock, so the import accepted here cannot
        // complete until the COMMIT below.
        QVERIFY(start(runner, first, zip, track));
        QCOMPARE(runner.running(), first);
        // file() and gpxInfo() describe the import now running; for an archive import gpxInfo()
        // has no name.
        QCOMPARE(runner.file(), first == ImportRunner::Kind::Archive ? zip : track);
        QCOMPARE(runner.gpxInfo().value(QStringLiteral("name")).toString(),
                 first == ImportRunner::Kind::Gpx ? QStringLiteral("Walk") : QString());
        // A refused start returns false and leaves the running kind as it was.
        QVERIFY(!start(runner, second, zip, track));
        QCOMPARE(runner.running(), first);
        // Releasing the lock lets the first import write and report.
        provider_->database()->executeSql(QStringLiteral("COMMIT"));

        // Waits up to 10 s until exactly one finished signal has come from either spy.
        QTRY_COMPARE_WITH_TIMEOUT(archiveDone.size() + gpxDone.size(), 1, 10000);
        QCOMPARE(archiveDone.size(), first == ImportRunner::Kind::Archive ? 1 : 0);
        QVERIFY(freeWhenReported);
        QCOMPARE(runner.running(), ImportRunner::Kind::None);
        QCOMPARE(count("finds"), first == ImportRunner::Kind::Archive ? 3 : 0);
        QCOMPARE(count("tracks"), first == ImportRunner::Kind::Gpx ? 1 : 0);
        if (first == ImportRunner::Kind::Archive) {
            // archiveFinished carries an ArchiveOutcome as its first argument. With three finds
            // the progress ends at 3 of 3.
            const auto outcome = archiveDone.first().first().value<ImportRunner::ArchiveOutcome>();
            QVERIFY(outcome.result && outcome.result->success);
            QCOMPARE(outcome.result->importedCount, 3);
            QCOMPARE(runner.progress().done, 3);
            QCOMPARE(runner.progress().total, 3);
        } else {
            // gpxFinished carries optional error text, and no value means the import succeeded.
            QVERIFY(!gpxDone.first().first().value<std::optional<QString>>().has_value());
        }

        // Free again: the second kind starts now.
        QVERIFY(start(runner, second, zip, track));
        // The two spies together reach 2 only once the second import has reported as well.
        QTRY_COMPARE_WITH_TIMEOUT(archiveDone.size() + gpxDone.size(), 2, 10000);
        QVERIFY(!runner.isRunning());
    }

    // A file with only a waypoint is still accepted at start. The failure arrives later through
    // gpxFinished as exception text, and the runner is free again afterwards.
    void gpxFailureIsReported() {
        ImportRunner runner(provider_.get());
        QSignalSpy done(&runner, &ImportRunner::gpxFinished);
        const QString empty = GpxBuilder().waypoint(49.0, 16.0).write(dir_->filePath(QStringLiteral("e.gpx")));
        QVERIFY(runner.startGpx(empty, {}));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        const auto failure = done.first().first().value<std::optional<QString>>();
        QVERIFY(failure.has_value());
        QVERIFY2(failure->startsWith(QStringLiteral("FormatException: ")), qPrintable(*failure));
        QVERIFY(!runner.isRunning());
    }

    // What the preview read is what is written: the file is not read again, even when it has
    // changed or gone since.
    void writesWhatThePreviewRead_data() {
        QTest::addColumn<bool>("fileRemoved");
        QTest::newRow("file rewritten") << false;
        QTest::newRow("file removed") << true;
    }
    void writesWhatThePreviewRead() {
        QFETCH(bool, fileRemoved);
        const QString path = gpx();
        // The preview is parsed while the file still holds the four-point Walk track.
        const auto preview = std::make_shared<const GpxTrackData>(GpxService().parseGpxFile(path));
        if (fileRemoved)
            QVERIFY(QFile::remove(path));
        else
            GpxBuilder().track(QStringLiteral("Other")).points(9, 10.0, 10.0).write(path);
        ImportRunner runner(provider_.get());
        QSignalSpy done(&runner, &ImportRunner::gpxFinished);
        // With the preview passed in, the runner writes that data. The row keeps Walk and 4 points
        // instead of the rewritten file's 9-point Other, and local_path stays the original path
        // even when the file is gone.
        QVERIFY(runner.startGpx(path, GpxService::infoOf(*preview), preview));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        QCOMPARE(done.first().first().value<std::optional<QString>>(), std::nullopt);
        const Row row = provider_->database()->querySql(QStringLiteral("SELECT * FROM tracks")).first();
        QCOMPARE(row.readString(QStringLiteral("nazev_trasy")), QStringLiteral("Walk"));
        QCOMPARE(row.readInt(QStringLiteral("point_count")), 4);
        QCOMPARE(row.readString(QStringLiteral("local_path")), path);
    }

    // While a restore runs, both starts throw StateError, the runner stays idle and no worker
    // lease is taken. After endRestore(false) a start succeeds and holds a lease as soon as it
    // returns.
    void nothingStartsDuringARestore() {
        ImportRunner runner(provider_.get());
        provider_->beginRestore();
        QVERIFY_THROWS_EXCEPTION(StateError, runner.startArchive(archive(1), {}));
        QVERIFY_THROWS_EXCEPTION(StateError, runner.startGpx(gpx(), {}));
        QVERIFY(!runner.isRunning());
        QVERIFY(!provider_->hasWorkerLeases());
        provider_->endRestore(false);
        QVERIFY(runner.startGpx(gpx(), {}));
        QVERIFY(provider_->hasWorkerLeases());
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), 10000);
    }
};

KELMORA_TEST_MAIN_CORE(ImportRunnerTest)
#include "test_import_runner.moc"
