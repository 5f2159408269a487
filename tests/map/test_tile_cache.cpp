// Tile stores and the caching provider against the local tile server: limits, the file store
// across restarts, the 30-day stale rule, stale copies standing in, and error answers kept out.
#include "map/tile_provider.h"
#include "map/tile_store.h"
#include "support/test_main.h"
#include "support/tile_server.h"
#include "utils/implementation_settings.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QThread>

namespace {
// A clock the test moves by hand.
struct TestClock {
    // The time sits behind a shared_ptr so that every lambda from fn() sees later advanceDays
    // calls, including lambdas held by providers made before the advance.
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    TileClock fn() const {
        auto n = now;
        return [n] { return *n; };
    }
    void advanceDays(int days) const { *now = now->addDays(days); }
};

// Builds an entry whose body is `bytes` copies of 'x', for size and limit checks.
CachedTile entry(const QString &key, int bytes, const QDateTime &staleAt) {
    return {key, QByteArray(bytes, 'x'), staleAt};
}

// A PNG padded to an exact size; image readers stop at its end marker.
QByteArray pngOfSize(int bytes) {
    // The zero bytes follow the PNG end marker, so the data still decodes as an image while
    // reaching the exact size; bytes must be at least the size of the generated PNG.
    QByteArray png = TileServer::tilePng(QStringLiteral("big"));
    png.append(QByteArray(bytes - png.size(), '\0'));
    return png;
}

struct Fetch {
    bool done = false;
    TileResult result;
};

// The result lives in a shared_ptr captured by the callback; waits up to 10 s, and on timeout only
// warns and returns done false with a default result.
Fetch fetchOnce(TileProvider &provider, const QString &url) {
    auto f = std::make_shared<Fetch>();
    QObject context;
    provider.fetch(url, &context, [f](const TileResult &r) {
        f->done = true;
        f->result = r;
    });
    if (!QTest::qWaitFor([&] { return f->done; }, 10000))
        qWarning("tile fetch timed out");
    return *f;
}
}  // namespace

class TestTileCache : public QObject {
    Q_OBJECT
    TileServer server_;
    // Each test gets its own numbered subfolder of the temporary directory, so file stores never
    // see entries from another test.
    QTemporaryDir dir_;
    int folderNo_ = 0;

    QString freshFolder() { return dir_.filePath(QStringLiteral("map_tiles_%1").arg(++folderNo_)); }
    QString url(const QString &path = QStringLiteral("/13/4424/2775.png")) const { return server_.address() + path; }
    // Every provider made here reads time from the test clock, so stale checks follow advanceDays
    // rather than the real time.
    std::shared_ptr<CachingTileProvider> provider(std::shared_ptr<TileStore> store, const TestClock &clock) {
        return std::make_shared<CachingTileProvider>(std::move(store), QString::fromLatin1(ImplementationSettings::kUserAgentClientName),
                                                     QString::fromLatin1(ImplementationSettings::kApplicationId), clock.fn());
    }

private slots:
    void initTestCase() { QVERIFY(server_.start()); }
    void init() {
        // A test may have stopped the server; mode, body and log are reset so request counts and
        // paths start empty for each test.
        if (!server_.isListening())
            QVERIFY(server_.start());
        server_.setMode(TileServer::Mode::Tile);
        server_.setTileBody({});
        server_.clearLog();
    }

    void memoryStoreLimits() {
        const QDateTime later = QDateTime::currentDateTimeUtc().addDays(1);
        MemoryTileStore store(1000, 512000);
        store.write(entry("a", 400, later));
        store.write(entry("b", 400, later));
        // Two 400-byte entries fit under the 1000-byte store. Reading a makes b the least recently
        // used, so writing c evicts b and leaves 800 bytes.
        QVERIFY(store.read("a"));  // a becomes the most recently used
        store.write(entry("c", 400, later));
        QVERIFY(store.contains("a"));
        QVERIFY(!store.contains("b"));
        QVERIFY(store.contains("c"));
        QCOMPARE(store.totalBytes(), 800);
        // 800 - 400 + 100 = 500: the old size of a is subtracted before the new one is added.
        store.write(entry("a", 100, later));  // replacing an entry frees its old size
        QCOMPARE(store.totalBytes(), 500);

        MemoryTileStore big;
        QCOMPARE(MemoryTileStore::kDefaultMaxBytes, 104857600);
        big.write(entry("limit", 512000, later));
        // With the default limits an entry of 512000 bytes is kept and one of 512001 is refused;
        // close empties the store.
        big.write(entry("over", 512001, later));
        QVERIFY(big.contains("limit"));
        QVERIFY(!big.contains("over"));
        big.close();
        QCOMPARE(big.count(), 0);
    }

    void everyRequestCarriesUserAgent() {
        TestClock clock;
        auto p = provider(std::make_shared<MemoryTileStore>(), clock);
        QVERIFY(fetchOnce(*p, url("/1/0/0.png")).result.ok);
        QVERIFY(fetchOnce(*p, url("/1/1/0.png")).result.ok);
        // The server logs paths in request order and one user agent per request, both of which
        // must match exactly.
        QCOMPARE(server_.paths(), (QStringList{"/1/0/0.png", "/1/1/0.png"}));
        QCOMPARE(server_.userAgents(), QStringList(2, "KelmoraDesktop/1.0 (app.kelmora.desktop)"));
    }

    void freshEntryServedWithoutServerAndRenewed() {
        TestClock clock;
        auto memory = std::make_shared<MemoryTileStore>();
        auto p = provider(memory, clock);
        QVERIFY(fetchOnce(*p, url()).result.ok);
        QCOMPARE(server_.requestCount(), 1);
        // Twenty days is under the 30-day stale rule, so the second fetch is a cache hit and the
        // server count stays at 1.
        clock.advanceDays(20);
        const Fetch second = fetchOnce(*p, url());
        QVERIFY(second.result.ok && second.result.fromCache);
        QCOMPARE(server_.requestCount(), 1);
        // Served from the store: stale 30 days after this use, so a tile in use never goes stale.
        QCOMPARE(memory->read(CachingTileProvider::keyFor(url()))->staleAt, clock.now->addSecs(2592000));
    }

    void tileServedFromDiskIsRenewedOnDisk() {
        TestClock clock;
        const QString folder = freshFolder();
        auto first = provider(std::make_shared<TwoLevelTileStore>(std::make_shared<MemoryTileStore>(),
                                                                  FileTileStore::open(folder)), clock);
        QVERIFY(fetchOnce(*first, url()).result.ok);
        const QString key = CachingTileProvider::keyFor(url());
        // Keeps the stored body so the renewal can be shown to leave the data untouched.
        const QByteArray body = FileTileStore::open(folder)->read(key)->data;
        clock.advanceDays(20);
        // After a restart the tile comes from the file level; its entry there is renewed whole.
        auto files = FileTileStore::open(folder);
        // A new provider with an empty memory level stands for a restart, so the hit can only come
        // from the file level.
        auto second = provider(std::make_shared<TwoLevelTileStore>(std::make_shared<MemoryTileStore>(), files), clock);
        const Fetch f = fetchOnce(*second, url());
        QVERIFY(f.result.ok && f.result.fromCache);
        QCOMPARE(server_.requestCount(), 1);
        const auto onDisk = FileTileStore::open(folder)->read(key);
        QVERIFY(onDisk);
        QCOMPARE(onDisk->staleAt, clock.now->addSecs(2592000));
        QCOMPARE(onDisk->data, body);
        // Renewing an entry that is not on disk (any more) writes it.
        QFile::remove(files->filePathFor(key));
        files->renew(*onDisk);
        QCOMPARE(files->read(key)->data, body);
    }

    void largeTileOnlyOnDisk() {
        TestClock clock;
        server_.setTileBody(pngOfSize(512001));
        QVERIFY(!QImage::fromData(pngOfSize(512001)).isNull());
        auto memory = std::make_shared<MemoryTileStore>();
        auto files = FileTileStore::open(freshFolder());
        QVERIFY(files);
        auto p = provider(std::make_shared<TwoLevelTileStore>(memory, files), clock);
        QVERIFY(fetchOnce(*p, url()).result.ok);
        const QString key = CachingTileProvider::keyFor(url());
        QVERIFY(!memory->contains(key));
        QVERIFY(files->read(key));
        QCOMPARE(files->read(key)->data.size(), 512001);
    }

    void servedOfflineAfterRestart() {
        TestClock clock;
        const QString folder = freshFolder();
        {
            auto p = provider(std::make_shared<TwoLevelTileStore>(std::make_shared<MemoryTileStore>(),
                                                                  FileTileStore::open(folder)), clock);
            // The inner scope drops the first provider before the server stops.
            QVERIFY(fetchOnce(*p, url()).result.ok);
        }
        server_.stop();
        // Twenty-nine days keeps the file entry fresh, and requestsStarted of 0 shows no network
        // attempt was made.
        clock.advanceDays(29);
        auto p = provider(std::make_shared<TwoLevelTileStore>(std::make_shared<MemoryTileStore>(),
                                                              FileTileStore::open(folder)), clock);
        const Fetch f = fetchOnce(*p, url());
        QVERIFY(f.result.ok);
        QVERIFY(f.result.fromCache);
        QCOMPARE(p->requestsStarted(), 0);
    }

    void staleEntryRemovedAtStartAndRefetched() {
        TestClock clock;
        const QString folder = freshFolder();
        auto files = FileTileStore::open(folder);
        auto p = provider(files, clock);
        QVERIFY(fetchOnce(*p, url()).result.ok);
        const QString file = files->filePathFor(CachingTileProvider::keyFor(url()));
        QVERIFY(QFile::exists(file));
        // Thirty-one days makes the entry stale; the file stays on disk until cleanStale runs.
        clock.advanceDays(31);
        auto reopened = FileTileStore::open(folder);
        QVERIFY(QFile::exists(file));  // opening reads nothing; the clean-up at start deletes it
        reopened->cleanStale(*clock.now);
        QVERIFY(!QFile::exists(file));
        auto p2 = provider(reopened, clock);
        const Fetch f = fetchOnce(*p2, url());
        QVERIFY(f.result.ok && !f.result.fromCache);
        // The refetch is the server's second request, and it writes the file again.
        QCOMPARE(server_.requestCount(), 2);
        QVERIFY(QFile::exists(file));
    }

    void twoLevelCleanUpDeletesStaleFromBoth() {
        TestClock clock;
        auto memory = std::make_shared<MemoryTileStore>();
        auto files = FileTileStore::open(freshFolder());
        TwoLevelTileStore store(memory, files);
        // "old" goes stale after one day and "new" after forty, so after thirty-one days only
        // "old" is past its time.
        store.write(entry("old", 10, clock.now->addDays(1)));
        store.write(entry("new", 10, clock.now->addDays(40)));
        clock.advanceDays(31);
        store.cleanStale(*clock.now);
        QVERIFY(!memory->contains("old") && memory->contains("new"));
        QVERIFY(!files->read("old") && files->read("new"));
        // close empties the memory level but leaves the file level's entries on disk.
        store.close();
        QCOMPARE(memory->count(), 0);
        QVERIFY(files->read("new"));  // the file level stays for the next visit
    }

    // Per server mode, whether the stale copy is returned: 404 and no answer yes, 500 no.
    void staleCopyStandsInForFailedRequest_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("served");
        QTest::newRow("404") << int(TileServer::Mode::NotFound) << true;
        QTest::newRow("no answer") << int(TileServer::Mode::NoAnswer) << true;
        QTest::newRow("500") << int(TileServer::Mode::ServerError) << false;
    }
    void staleCopyStandsInForFailedRequest() {
        QFETCH(int, mode);
        QFETCH(bool, served);
        TestClock clock;
        auto memory = std::make_shared<MemoryTileStore>();
        auto p = provider(memory, clock);
        QVERIFY(fetchOnce(*p, url()).result.ok);
        // After thirty-one days the entry is stale, so the provider asks the server first and uses
        // the copy only according to the answer.
        clock.advanceDays(31);
        server_.setMode(TileServer::Mode(mode));
        const Fetch f = fetchOnce(*p, url());
        QVERIFY(server_.requestCount() >= 2);  // stale: the server was asked first (the network
                                               // layer retries a dropped connection once)
        QCOMPARE(f.result.ok, served);
        if (served)
            QVERIFY(f.result.fromCache && !f.result.image.isNull());
    }

    void serverGoneServesStaleCopy() {
        TestClock clock;
        auto p = provider(std::make_shared<MemoryTileStore>(), clock);
        QVERIFY(fetchOnce(*p, url()).result.ok);
        clock.advanceDays(31);
        // With the server stopped, the stale copy is still returned as a success.
        server_.stop();
        QVERIFY(fetchOnce(*p, url()).result.ok);
    }

    void errorAnswersNotStored_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("404") << int(TileServer::Mode::NotFound);
        QTest::newRow("500") << int(TileServer::Mode::ServerError);
        QTest::newRow("200 error page") << int(TileServer::Mode::NotAnImage);
        QTest::newRow("no answer") << int(TileServer::Mode::NoAnswer);
    }
    // Each failing mode must leave both levels empty; the next good answer takes one new request
    // and is stored in memory.
    void errorAnswersNotStored() {
        QFETCH(int, mode);
        TestClock clock;
        auto memory = std::make_shared<MemoryTileStore>();
        auto files = FileTileStore::open(freshFolder());
        auto p = provider(std::make_shared<TwoLevelTileStore>(memory, files), clock);
        server_.setMode(TileServer::Mode(mode));
        QVERIFY(!fetchOnce(*p, url()).result.ok);
        QCOMPARE(memory->count(), 0);
        QVERIFY(QDir(files->folder()).isEmpty());
        // The next request asks the server again and keeps the good answer.
        server_.setMode(TileServer::Mode::Tile);
        const int before = server_.requestCount();
        QVERIFY(fetchOnce(*p, url()).result.ok);
        QCOMPARE(server_.requestCount(), before + 1);
        QCOMPARE(memory->count(), 1);
    }

    void damagedFileIsMiss_data() {
        // Each row sets bytes kept from the file, or -1 to flip one byte 40 bytes before its end.
        QTest::addColumn<int>("cut");  // bytes kept, or -1: one byte flipped
        QTest::newRow("truncated") << 40;
        QTest::newRow("empty") << 0;
        QTest::newRow("flipped byte") << -1;
    }
    void damagedFileIsMiss() {
        QFETCH(int, cut);
        TestClock clock;
        auto files = FileTileStore::open(freshFolder());
        files->write(entry("k", 300, clock.now->addDays(30)));
        const QString path = files->filePathFor("k");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (cut >= 0)
            bytes.truncate(cut);
        else
            bytes[bytes.size() - 40] = char(bytes[bytes.size() - 40] ^ 0x55);
        f.resize(0);
        f.write(bytes);
        f.close();
        // A damaged file reads as a miss, and the read deletes it.
        QVERIFY(!files->read("k"));
        QVERIFY(!QFile::exists(path));
    }

    void fileCleanUpDeletesStaleEntriesAndOldLeftovers() {
        TestClock clock;
        const QString folder = freshFolder();
        auto files = FileTileStore::open(folder);
        // "old" goes stale after two days and "new" after thirty; after three days only "old" is
        // stale.
        files->write(entry("old", 10, clock.now->addDays(2)));
        files->write(entry("new", 10, clock.now->addDays(30)));
        // Leftovers of writes: one cut short long ago, one that may still be being written.
        const QString base = files->filePathFor("cut");
        QFile oldPartial(base + ".a1B2c3"), youngPartial(base + ".d4e5f6");
        for (QFile *f : {&oldPartial, &youngPartial}) {
            QVERIFY(f->open(QIODevice::WriteOnly));
            f->close();
        }
        QVERIFY(oldPartial.open(QIODevice::ReadWrite));
        // Leftover age comes from the real file time, not from the test clock: one is set an hour
        // back and the other is just made.
        QVERIFY(oldPartial.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        oldPartial.close();
        clock.advanceDays(3);
        auto reopened = FileTileStore::open(folder);
        QVERIFY(reopened->read("old"));  // usable before any scan
        reopened->cleanStale(*clock.now);
        QVERIFY(!reopened->read("old"));
        QVERIFY(reopened->read("new"));
        // The hour-old partial file is deleted, while the fresh one is kept in case a write is
        // still going on.
        QVERIFY(!oldPartial.exists());
        QVERIFY(youngPartial.exists());
    }

    void cleanUpOnWorkerLeavesLookupsAndWritesWhole() {
        // The map's clean-up scans on a worker while the UI thread reads and writes tiles.
        TestClock clock;
        auto files = FileTileStore::open(freshFolder());
        for (int i = 0; i < 3000; ++i)
            files->write(entry(QStringLiteral("k%1").arg(i), 64, clock.now->addDays(i % 2 ? 10 : -1)));
        // The worker owns a share of the store and a copy of the time, so neither depends on the
        // loop below.
        QThread *scan = QThread::create([files, now = *clock.now] { files->cleanStale(now); });
        scan->start();
        int found = 0;
        for (int i = 1; i < 3000; i += 2) {
            found += files->read(QStringLiteral("k%1").arg(i)) ? 1 : 0;
            files->write(entry(QStringLiteral("w%1").arg(i), 64, clock.now->addDays(10)));
        }
        QVERIFY(scan->wait(30000));
        delete scan;
        // Odd i from 1 to 2999 gives 1500 reads, each of which must hit while the scan runs.
        QCOMPARE(found, 1500);
        for (int i = 0; i < 3000; ++i) {
            // After the scan only odd k keys remain, and every w key written during the scan is
            // readable.
            QCOMPARE(bool(files->read(QStringLiteral("k%1").arg(i))), i % 2 == 1);
            if (i % 2)
                QVERIFY(files->read(QStringLiteral("w%1").arg(i)));
        }
    }

    void detailMapKeepsItsOwnCache() {
        const QString folder = freshFolder();
        // The detail-map provider uses its own folder; one fetch leaves exactly one file there.
        auto p = TileProviders::forDetailMap(QString::fromLatin1(ImplementationSettings::kUserAgentClientName),
                                             QString::fromLatin1(ImplementationSettings::kApplicationId), folder);
        QVERIFY(fetchOnce(*p, url("/15/17895/11226.png")).result.ok);
        QCOMPARE(server_.userAgents(), QStringList{ImplementationSettings::userAgent()});
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        server_.stop();
        // With the server stopped and other names passed, the tile still comes from the same
        // folder.
        auto again = TileProviders::forDetailMap("c", "d", folder);
        QVERIFY(fetchOnce(*again, url("/15/17895/11226.png")).result.ok);
    }

    void noCacheFolderMeansNoFileStore() {
        // An empty path, or a path that is a regular file, gives no file store.
        QVERIFY(!FileTileStore::open(QString()));
        QFile blocker(dir_.filePath("not_a_folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!FileTileStore::open(blocker.fileName()));
        QVERIFY(TileCacheFolders::mapTiles().endsWith("/map_tiles"));
        QVERIFY(TileCacheFolders::detailMapTiles() != TileCacheFolders::mapTiles());
    }

    void storeOutlivesItsRequests() {
        // The screen lets go of its store and provider while a request is running: the request
        // still writes into the store it started with, and nothing crashes.
        TestClock clock;
        server_.setMode(TileServer::Mode::Tile);
        auto memory = std::make_shared<MemoryTileStore>();
        // The weak pointer locks in the callback only if the running request still holds the
        // store.
        std::weak_ptr<MemoryTileStore> weak = memory;
        auto p = provider(memory, clock);
        bool done = false, keptInStore = false;
        QObject context;
        p->fetch(url("/2/1/1.png"), &context, [&](const TileResult &r) {
            done = r.ok;
            auto s = weak.lock();
            keptInStore = s && s->contains(CachingTileProvider::keyFor(url("/2/1/1.png")));
        });
        // Both the provider's store and the test's own pointer are dropped before the answer
        // arrives.
        p->setStore(nullptr);
        memory.reset();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QVERIFY(keptInStore);
    }

    void goneContextGetsNoCallback() {
        TestClock clock;
        auto p = provider(std::make_shared<MemoryTileStore>(), clock);
        bool called = false;
        auto *context = new QObject;
        p->fetch(url("/3/1/1.png"), context, [&](const TileResult &) { called = true; });
        // Deleting the context before the answer must suppress the callback, even though the
        // request reaches the server.
        delete context;
        QTRY_COMPARE_WITH_TIMEOUT(server_.requestCount(), 1, 10000);
        QTest::qWait(50);  // let the answer arrive
        QVERIFY(!called);
        // And a provider deleted with a request in flight aborts it quietly.
        QObject context2;
        p->fetch(url("/3/2/1.png"), &context2, [&](const TileResult &) { called = true; });
        // Resetting the provider with a request running must also give no callback.
        p.reset();
        QTest::qWait(50);
        QVERIFY(!called);
    }
};

KELMORA_TEST_MAIN_GUI(TestTileCache)
#include "test_tile_cache.moc"
