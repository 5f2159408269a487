// The four data providers: loading flags, errors, hasMore and reload after each change.
#include "database/app_database.h"
#include "database/database_provider.h"
#include "providers/categories_provider.h"
#include "providers/finds_provider.h"
#include "providers/prospections_provider.h"
#include "providers/tracks_provider.h"
#include "support/sample_find.h"
#include "support/test_main.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <memory>

// Each test starts from a new database file holding eight finds; synchronous calls pass m_db
// directly, background calls take a worker lease from m_files, and cleanup waits for the shared
// pool before anything is destroyed.
class TestDataProviders : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    // Incremented by each init so every test opens p1.db, p2.db and so on instead of the previous
    // test's rows; tests also reuse the current number to reopen the same file or to name a
    // sibling file.
    int m_fileNo = 0;
    std::unique_ptr<DatabaseProvider> m_files;  // leases workers over m_db's file

    // Every call takes a new lease; m_files->hasWorkerLeases() stays true until the worker using
    // it is done, which the restore tests rely on.
    DatabaseLease lease() { return m_files->leaseWorker(); }

private slots:
    void init() {
        m_db = std::make_unique<AppDatabase>(m_dir.filePath(QStringLiteral("p%1.db").arg(++m_fileNo)));
        // These eight rows, F0 to F7, are what the page sizes and the counts of 8 below are
        // measured against.
        for (int i = 0; i < 8; ++i)
            m_db->insertFind(findRow(QString("F%1").arg(i), i));
        m_files = std::make_unique<DatabaseProvider>(m_db->filePath());
    }
    void cleanup() {
        // Waiting first means no worker still reads the file or holds a lease from m_files when
        // the provider and then the database are destroyed.
        WorkerPool::instance()->waitForDone();
        m_files.reset();
        m_db.reset();
    }

    // Traced against eight finds: limit 5 at offset 0 gives a full page of 5, so hasMore is true;
    // offset 5 gives the last 3, a short page, so false; limit 4 at offset 4 returns exactly the
    // last 4 and still reports true, so hasMore follows a full page, not whether rows remain;
    // offset 10 returns nothing.
    void pageLoads_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("full first page") << 5 << 0 << 5 << true;
        QTest::newRow("short second page") << 5 << 5 << 3 << false;
        QTest::newRow("exactly the rest") << 4 << 4 << 4 << true;
        QTest::newRow("past the end") << 5 << 10 << 0 << false;
    }
    void pageLoads() {
        QFETCH(int, limit);
        QFETCH(int, offset);
        QFETCH(int, rows);
        QFETCH(bool, hasMore);
        FindsProvider p;
        QList<bool> loadingAtNotify;
        // Records isLoading at every changed signal: the expected {true, false} means a load
        // notifies once as it starts and once as it ends, even though loadFinds returns only after
        // both.
        connect(&p, &FindsProvider::changed, this, [&] { loadingAtNotify.append(p.isLoading()); });
        p.loadFinds(*m_db, limit, offset);
        QCOMPARE(loadingAtNotify, QList<bool>({true, false}));
        QCOMPARE(p.finds().size(), rows);
        QCOMPARE(p.hasMore(), hasMore);
        QCOMPARE(p.error(), std::nullopt);
    }

    // Fifty-two more rows make 60; with no limit the page holds 50, starting with F59, and being
    // full it reports hasMore.
    void defaultsAreFiftyNewest() {
        for (int i = 8; i < 60; ++i)
            m_db->insertFind(findRow(QString("F%1").arg(i), i));
        FindsProvider p;
        p.loadFinds(*m_db);
        QCOMPARE(p.finds().size(), 50);
        QCOMPARE(p.finds().first().name, QString("F59"));
        QVERIFY(p.hasMore());
    }

    void failureKeepsRowsAndSetsError() {
        FindsProvider p;
        p.loadFinds(*m_db, 5);
        const QList<Find> before = p.finds();
        // Closing the handle makes the next load fail while the provider still holds the first
        // page.
        m_db->close();
        QSignalSpy spy(&p, &FindsProvider::changed);
        p.loadFinds(*m_db, 5, 5);  // does not throw
        // A failed load still sends both the start and end notifications; rows and hasMore from
        // the earlier full page of 5 stay, and the error carries a "Bad state: " prefix.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(p.finds(), before);
        QVERIFY(p.hasMore());
        QVERIFY(!p.isLoading());
        QVERIFY(p.error());
        QVERIFY(p.error()->startsWith("Bad state: "));

        // m_fileNo is not incremented here, so this second handle opens the same file; a
        // successful load through it clears the earlier error.
        AppDatabase other(m_dir.filePath(QStringLiteral("p%1.db").arg(m_fileNo)));
        p.loadFinds(other, 5);
        QCOMPARE(p.error(), std::nullopt);
    }

    void mapLoadLeavesHasMore() {
        FindsProvider p;
        p.loadFinds(*m_db, 5);
        QVERIFY(p.hasMore());
        // Loading every find for the map gives all 8 but leaves hasMore as the last page load set
        // it: true after the page of 5, false after a page of 50 that returned only 8.
        p.loadAllForMap(*m_db);
        QCOMPARE(p.finds().size(), 8);
        QVERIFY(p.hasMore());
        p.loadFinds(*m_db, 50);
        QVERIFY(!p.hasMore());
        p.loadAllForMap(*m_db);
        QVERIFY(!p.hasMore());
    }

    void backgroundMapLoadRunsOnAWorker() {
        FindsProvider p;
        QThread *loaderThread = nullptr;
        QThread *prepareThread = nullptr;
        // The loader is handed the file path and opens its own AppDatabase, because it runs on a
        // worker thread rather than the test thread.
        p.setMapLoader([&](const QString &path) {
            loaderThread = QThread::currentThread();
            AppDatabase db(path);
            return db.getFindsForMap();
        });
        QList<bool> loadingAtNotify;
        connect(&p, &FindsProvider::changed, this, [&] { loadingAtNotify.append(p.isLoading()); });
        const quint64 before = p.generation();
        // The prepare callback runs on the same worker right after the loader; its result is kept
        // as prepared(): 8 rows times 10 gives 80.
        p.loadAllForMapInBackground(lease(), [&](const QList<Find> &rows) -> std::any {
            prepareThread = QThread::currentThread();
            return int(rows.size()) * 10;
        });
        // Loading is already true when the call returns, before the worker has run.
        QVERIFY(p.isLoading());
        // QTRY keeps the event loop running until the second notification has arrived.
        QTRY_COMPARE(loadingAtNotify, QList<bool>({true, false}));
        QCOMPARE(p.finds().size(), 8);
        QVERIFY(loaderThread && loaderThread != QThread::currentThread());
        QCOMPARE(prepareThread, loaderThread);
        QCOMPARE(std::any_cast<int>(p.prepared()), 80);
        QVERIFY(p.generation() != before);
        QCOMPARE(p.error(), std::nullopt);
        // A page load replaces the list: the map's prepared data no longer belongs to it.
        p.loadFinds(*m_db, 5);
        QVERIFY(!p.prepared().has_value());
    }

    void laterPageLoadWinsOverRunningMapLoad() {
        FindsProvider p;
        QSemaphore release;
        // The semaphore starts at zero, so the loader blocks inside the worker until release()
        // below.
        p.setMapLoader([&](const QString &path) {
            release.acquire();
            AppDatabase db(path);
            return db.getFindsForMap();
        });
        p.loadAllForMapInBackground(lease());
        // This page load of 3 is issued while the map load is still blocked, so it is the later
        // request.
        p.loadFinds(*m_db, 3);
        QCOMPARE(p.finds().size(), 3);
        // Snapshot taken after the page load; the map result that lands later must not change it,
        // notify, or leave loading set.
        const quint64 generation = p.generation();
        QSignalSpy spy(&p, &FindsProvider::changed);
        release.release();
        WorkerPool::instance()->waitForDone();
        QTest::qWait(50);  // the overtaken result's delivery
        QCOMPARE(spy.count(), 0);
        QCOMPARE(p.finds().size(), 3);
        QCOMPARE(p.generation(), generation);
        QVERIFY(!p.isLoading());
    }

    // The map screen goes: what it loaded goes with it, a page loaded since stays, and a map
    // load still running lands nowhere.
    void releasingTheMapListKeepsOnlyAPage_data() {
        // Per row: "map" holds a finished map list, which release empties to 0 finds with one
        // notification; "page" has a page of 5 loaded since, kept without notifying; "running" has
        // a page of 5 and a map load still blocked, which release drops, keeping 5 and notifying
        // once.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("finds");
        QTest::addColumn<int>("notifications");
        QTest::newRow("map list held") << "map" << 0 << 1;
        QTest::newRow("page loaded since") << "page" << 5 << 0;
        QTest::newRow("map load running") << "running" << 5 << 1;
    }
    void releasingTheMapListKeepsOnlyAPage() {
        QFETCH(QString, before);
        QFETCH(int, finds);
        QFETCH(int, notifications);
        FindsProvider p;
        QSemaphore hold;
        p.setMapLoader([&](const QString &path) {
            hold.acquire();
            AppDatabase db(path);
            return db.getFindsForMap();
        });
        // In the running case the semaphore is left at zero, so the map load stays blocked until
        // the release after the checks.
        if (before == QLatin1String("running")) {
            p.loadFinds(*m_db, 5);
            p.loadAllForMapInBackground(lease());
        } else {
            // One permit lets the loader through at once; the prepare callback returns a value so
            // that prepared() is filled and its clearing by releaseMapList can be checked.
            hold.release();
            p.loadAllForMapInBackground(lease(), [](const QList<Find> &) -> std::any { return 1; });
            QTRY_VERIFY(!p.isLoading());
            QVERIFY(p.holdsMapList());
            if (before == QLatin1String("page"))
                p.loadFinds(*m_db, 5);
        }
        QSignalSpy spy(&p, &FindsProvider::changed);
        p.releaseMapList();
        QCOMPARE(spy.count(), notifications);
        QVERIFY(!p.isLoading());
        QVERIFY(!p.holdsMapList());
        QCOMPARE(p.finds().size(), finds);
        QVERIFY(!p.prepared().has_value());
        // For the running case this unblocks the dropped load, whose result must not change the
        // count or the list afterwards.
        hold.release();
        WorkerPool::instance()->waitForDone();
        QTest::qWait(50);  // a dropped result's delivery
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(p.finds().size(), finds);
    }

    void backgroundMapLoadFailureKeepsRows_data() {
        // Two ways the worker's load can fail: a loader that throws, and the default loader given
        // a file of 4096 'x' bytes that is no database.
        QTest::addColumn<bool>("brokenFile");
        QTest::newRow("loader throws") << false;
        QTest::newRow("file is no database") << true;
    }
    void backgroundMapLoadFailureKeepsRows() {
        QFETCH(bool, brokenFile);
        FindsProvider p;
        p.loadFinds(*m_db, 5);
        QString path = m_db->filePath();
        if (brokenFile) {
            path = m_dir.filePath(QStringLiteral("broken%1.db").arg(m_fileNo));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else {
            // The provider reports the exception's message with an "Exception: " prefix, as
            // checked below.
            p.setMapLoader([](const QString &) -> QList<Find> { throw GeneralException(QStringLiteral("disk gone")); });
        }
        bool preparedRan = false;
        // A local provider leases over the chosen path, so in the broken case the worker opens the
        // broken file rather than m_db's.
        DatabaseProvider files(path);
        p.loadAllForMapInBackground(files.leaseWorker(), [&](const QList<Find> &) -> std::any {
            preparedRan = true;
            return {};
        });
        QTRY_VERIFY(!p.isLoading());
        QCOMPARE(p.finds().size(), 5);
        QVERIFY(p.error());
        if (!brokenFile)
            QCOMPARE(*p.error(), QStringLiteral("Exception: disk gone"));
        // On failure the prepare callback is never reached and the five loaded rows stay.
        QVERIFY(!preparedRan);
    }

    // The provider goes while its worker still reads: the worker ends, its lease is given back
    // (a restore is not refused for ever) and its result reaches nobody.
    void providerGoneMidLoad() {
        // entered tells the test the worker is inside the loader; release holds it there until the
        // provider is gone.
        QSemaphore entered;
        QSemaphore release;
        auto p = std::make_unique<FindsProvider>();
        p->setMapLoader([&](const QString &path) {
            entered.release();
            release.acquire();
            AppDatabase db(path);
            return db.getFindsForMap();
        });
        p->loadAllForMapInBackground(lease());
        QVERIFY(entered.tryAcquire(1, 5000));  // the worker is inside the load
        p.reset();
        // The lease outlives the provider while the worker is still blocked.
        QVERIFY(m_files->hasWorkerLeases());
        release.release();
        QTRY_VERIFY(!m_files->hasWorkerLeases());
        WorkerPool::instance()->waitForDone();
        QTest::qWait(20);  // a late delivery would touch the deleted provider
        // beginRestore throws StateError while any lease is held, so its succeeding here shows the
        // lease came back.
        m_files->beginRestore();
        m_files->endRestore(false);
    }

    // A background load holds a worker lease until its worker is done, so a restore waits.
    void restoreWaitsForABackgroundLoad() {
        FindsProvider p;
        QSemaphore release;
        p.setMapLoader([&](const QString &path) {
            release.acquire();
            AppDatabase db(path);
            return db.getFindsForMap();
        });
        p.loadAllForMapInBackground(lease());
        QVERIFY(m_files->hasWorkerLeases());
        // While the background load holds its lease, beginRestore refuses with StateError.
        QVERIFY_THROWS_EXCEPTION(StateError, m_files->beginRestore());
        release.release();
        QTRY_VERIFY(!p.isLoading());
        QCOMPARE(p.finds().size(), 8);
        QTRY_VERIFY(!m_files->hasWorkerLeases());
        m_files->beginRestore();
        m_files->endRestore(false);

        TracksProvider tracks;
        ProspectionsProvider areas;
        tracks.loadTracksInBackground(lease());
        areas.loadProspectionsInBackground(lease());
        // Track and prospection background loads likewise hand their leases back once they finish.
        QTRY_VERIFY(!tracks.isLoading() && !areas.isLoading());
        QTRY_VERIFY(!m_files->hasWorkerLeases());
        // Without a lease nothing opens the file.
        QString failure;
        // A default-constructed lease reaches the failure callback with a non-empty message and
        // ends loading.
        tracks.loadTracksInBackground(DatabaseLease(), [&](const QString &error) { failure = error; });
        QTRY_VERIFY(!failure.isEmpty());
        QVERIFY(!tracks.isLoading());
    }

    // With a lease, a change reloads on a worker: the list is unchanged until the reload lands,
    // and of several changes in a row the last reload started decides.
    void changesReloadInTheBackground() {
        TracksProvider p;
        const qint64 id = m_db->insertTrack({.name = QString("t"), .filename = QString("t.gpx"), .localPath = QString(),
                                             .pointsJson = QString("[]"), .pointCount = qint64(0)});
        p.loadTracks(*m_db);
        QSignalSpy spy(&p, &TracksProvider::changed);
        // The write happens at once, but the list keeps isVisible true and nothing notifies until
        // the worker's reload lands.
        p.toggleVisibility(*m_db, id, lease());
        QVERIFY(p.isLoading());
        QCOMPARE(p.tracks().first().isVisible, true);
        QCOMPARE(spy.count(), 0);
        p.updateColor(*m_db, id, QStringLiteral("#111111"), lease());
        // Three changes each start a reload; only one changed signal arrives, and the list then
        // shows all three new values.
        p.updateStrokeWidth(*m_db, id, 6.5, lease());
        QTRY_VERIFY(!p.isLoading());
        WorkerPool::instance()->waitForDone();
        QTest::qWait(20);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(p.tracks().first().isVisible, false);
        QCOMPARE(p.tracks().first().color, QStringLiteral("#111111"));
        QCOMPARE(p.tracks().first().strokeWidth, 6.5);
        // A failed write starts no reload.
        QVERIFY_THROWS_EXCEPTION(StateError, p.toggleVisibility(*m_db, id + 1, lease()));
        QVERIFY(!p.isLoading());
        p.deleteTrack(*m_db, id, lease());
        QTRY_VERIFY(p.tracks().isEmpty());

        ProspectionsProvider areas;
        const qint64 area = m_db->insertProspection({.name = QString("a"), .pointsJson = QString("[]"), .pointCount = qint64(0)});
        // Every find is tied to the area, so the final count of 8 shows deleting the area leaves
        // its finds.
        m_db->executeSql("UPDATE finds SET prospection_id = ?", {area});
        areas.loadProspections(*m_db);
        areas.toggleVisibility(*m_db, area, lease());
        areas.updateColor(*m_db, area, QStringLiteral("#222222"), lease());
        QTRY_VERIFY(!areas.isLoading());
        QCOMPARE(areas.prospections().first().isVisible, false);
        QCOMPARE(areas.prospections().first().color, QStringLiteral("#222222"));
        areas.deleteProspection(*m_db, area, lease());
        QTRY_VERIFY(areas.prospections().isEmpty());
        QCOMPARE(m_db->countFinds(), 8);
    }

    void backgroundTrackLoadAndAWriteMeanwhile() {
        TracksProvider p;
        const qint64 id = m_db->insertTrack({.name = QString("t"), .filename = QString("t.gpx"), .localPath = QString(),
                                             .pointsJson = QString("[]"), .pointCount = qint64(0)});
        QSignalSpy spy(&p, &TracksProvider::changed);
        p.loadTracksInBackground(lease());
        // The first background load notifies once and brings the one track.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(p.tracks().size(), 1);
        // A change started while a load runs: its own reload is what stays.
        p.loadTracksInBackground(lease());
        p.updateColor(*m_db, id, QStringLiteral("#795548"));
        WorkerPool::instance()->waitForDone();
        QTest::qWait(50);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(p.tracks().first().color, QStringLiteral("#795548"));

        QString failure;
        // No directory exists at this path, so the lease's file cannot be opened; the failure
        // callback gets the error and the loaded track stays.
        DatabaseProvider missing(m_dir.filePath(QStringLiteral("missing/dir/x.db")));
        p.loadTracksInBackground(missing.leaseWorker(), [&](const QString &error) { failure = error; });
        QTRY_VERIFY(!failure.isEmpty());
        QCOMPARE(p.tracks().size(), 1);
    }

    void tracks() {
        TracksProvider p;
        QSignalSpy spy(&p, &TracksProvider::changed);
        const qint64 id = m_db->insertTrack({.name = QString("t"), .filename = QString("t.gpx"), .localPath = QString(),
                                             .pointsJson = QString("[]"), .pointCount = qint64(0)});
        QVERIFY_THROWS_EXCEPTION(StateError, p.toggleVisibility(*m_db, id));  // not loaded yet
        QCOMPARE(spy.count(), 0);
        // Each successful load or change notifies once: the load makes 1 and the two toggles make
        // 3.
        p.loadTracks(*m_db);
        QCOMPARE(spy.count(), 1);
        p.toggleVisibility(*m_db, id);
        QCOMPARE(p.tracks().first().isVisible, false);
        p.toggleVisibility(*m_db, id);
        QCOMPARE(p.tracks().first().isVisible, true);
        QCOMPARE(spy.count(), 3);
        p.updateColor(*m_db, id, "#111111");
        p.updateStrokeWidth(*m_db, id, 6.0);
        QCOMPARE(p.tracks().first().color, QString("#111111"));
        QCOMPARE(p.tracks().first().strokeWidth, 6.0);
        p.deleteTrack(*m_db, id);
        QVERIFY(p.tracks().isEmpty());

        // A failed load passes on and keeps the list without notifying.
        p.loadTracks(*m_db);
        const int notified = spy.count();
        m_db->close();
        // Loading from the closed handle throws StateError to the caller and sends no
        // notification.
        QVERIFY_THROWS_EXCEPTION(StateError, p.loadTracks(*m_db));
        QCOMPARE(spy.count(), notified);
    }

    void categories() {
        CategoriesProvider p;
        QSignalSpy spy(&p, &CategoriesProvider::changed);
        // addCategory returns the new row's id; passing that id as the third argument makes a
        // child of it.
        const qint64 root = p.addCategory(*m_db, "Root");
        const qint64 child = p.addCategory(*m_db, "Child", root);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(p.rootCategories().size(), 1);
        QCOMPARE(p.rootCategories().first().id, root);
        QCOMPARE(p.childrenOf(root).size(), 1);
        QCOMPARE(p.childrenOf(root).first().id, child);
        // The updated copy changes only the name, and the list shows it once the call returns.
        p.updateCategory(*m_db, p.childrenOf(root).first().copyWith({.name = QString("Renamed")}));
        QCOMPARE(p.childrenOf(root).first().name, QString("Renamed"));
        // A failed write skips the reload.
        QVERIFY_THROWS_EXCEPTION(InvalidDataException, p.addCategory(*m_db, QString()));
        QCOMPARE(spy.count(), 3);
        // Deleting the root leaves no categories at all, so its child goes with it, and it
        // notifies once more, making 4.
        p.deleteCategory(*m_db, root);
        QVERIFY(p.categories().isEmpty());
        QCOMPARE(spy.count(), 4);
    }

    void prospections() {
        ProspectionsProvider p;
        const qint64 id = m_db->insertProspection({.name = QString("a"), .pointsJson = QString("[]"), .pointCount = qint64(0)});
        // Tying every find to the area lets the final count check that deleting it keeps all 8
        // finds.
        m_db->executeSql("UPDATE finds SET prospection_id = ?", {id});
        p.loadProspections(*m_db);
        p.toggleVisibility(*m_db, id);
        QCOMPARE(p.prospections().first().isVisible, false);
        p.updateColor(*m_db, id, "#222222");
        QCOMPARE(p.prospections().first().color, QString("#222222"));
        QVERIFY_THROWS_EXCEPTION(StateError, p.toggleVisibility(*m_db, id + 1));
        p.deleteProspection(*m_db, id);
        QVERIFY(p.prospections().isEmpty());
        QCOMPARE(m_db->countFinds(), 8);
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this source
// file.
KELMORA_TEST_MAIN_CORE(TestDataProviders)
#include "test_data_providers.moc"
