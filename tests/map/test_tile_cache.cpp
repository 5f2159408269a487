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

namespace {
// A clock the test moves by hand.
struct TestClock {
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    TileClock fn() const {
        auto n = now;
        return [n] { return *n; };
    }
    void advanceDays(int days) const { *now = now->addDays(days); }
};

CachedTile entry(const QString &key, int bytes, const QDateTime &staleAt) {
    return {key, QByteArray(bytes, 'x'), staleAt};
}

// A PNG padded to an exact size; image readers stop at its end marker.
QByteArray pngOfSize(int bytes) {
    QByteArray png = TileServer::tilePng(QStringLiteral("big"));
    png.append(QByteArray(bytes - png.size(), '\0'));
    return png;
}

struct Fetch {
    bool done = false;
    TileResult result;
};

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
    QTemporaryDir dir_;
    int folderNo_ = 0;

    QString freshFolder() { return dir_.filePath(QStringLiteral("map_tiles_%1").arg(++folderNo_)); }
    QString url(const QString &path = QStringLiteral("/13/4424/2775.png")) const { return server_.address() + path; }
    std::shared_ptr<CachingTileProvider> provider(std::shared_ptr<TileStore> store, const TestClock &clock) {
        return std::make_shared<CachingTileProvider>(std::move(store), QString::fromLatin1(ImplementationSettings::kUserAgentClientName),
                                                     QString::fromLatin1(ImplementationSettings::kApplicationId), clock.fn());
    }

private slots:
    void initTestCase() { QVERIFY(server_.start()); }
    void init() {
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
        QVERIFY(store.read("a"));  // a becomes the most recently used
        store.write(entry("c", 400, later));
        QVERIFY(store.contains("a"));
        QVERIFY(!store.contains("b"));
        QVERIFY(store.contains("c"));
        QCOMPARE(store.totalBytes(), 800);
        store.write(entry("a", 100, later));  // replacing an entry frees its old size
        QCOMPARE(store.totalBytes(), 500);

        MemoryTileStore big;
        QCOMPARE(MemoryTileStore::kDefaultMaxBytes, 104857600);
        big.write(entry("limit", 512000, later));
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
        QCOMPARE(server_.paths(), (QStringList{"/1/0/0.png", "/1/1/0.png"}));
        QCOMPARE(server_.userAgents(), QStringList(2, "KelmoraDesktop/1.0 (app.kelmora.desktop)"));
    }

    void freshEntryServedWithoutServerAndRenewed() {
        TestClock clock;
        auto memory = std::make_shared<MemoryTileStore>();
        auto p = provider(memory, clock);
        QVERIFY(fetchOnce(*p, url()).result.ok);
        QCOMPARE(server_.requestCount(), 1);
        clock.advanceDays(20);
        const Fetch second = fetchOnce(*p, url());
        QVERIFY(second.result.ok && second.result.fromCache);
        QCOMPARE(server_.requestCount(), 1);
        // Served from the store: stale 30 days after this use, so a tile in use never goes stale.
        QCOMPARE(memory->read(CachingTileProvider::keyFor(url()))->staleAt, clock.now->addSecs(2592000));
    }

    void largeTileOnlyOnDisk() {
        TestClock clock;
        server_.setTileBody(pngOfSize(512001));
        QVERIFY(!QImage::fromData(pngOfSize(512001)).isNull());
        auto memory = std::make_shared<MemoryTileStore>();
        auto files = FileTileStore::open(freshFolder(), clock.fn());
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
                                                                  FileTileStore::open(folder, clock.fn())), clock);
            QVERIFY(fetchOnce(*p, url()).result.ok);
        }
        server_.stop();
        clock.advanceDays(29);
        auto p = provider(std::make_shared<TwoLevelTileStore>(std::make_shared<MemoryTileStore>(),
                                                              FileTileStore::open(folder, clock.fn())), clock);
        const Fetch f = fetchOnce(*p, url());
        QVERIFY(f.result.ok);
        QVERIFY(f.result.fromCache);
        QCOMPARE(p->requestsStarted(), 0);
    }

    void staleEntryRemovedAtStartAndRefetched() {
        TestClock clock;
        const QString folder = freshFolder();
        auto files = FileTileStore::open(folder, clock.fn());
        auto p = provider(files, clock);
        QVERIFY(fetchOnce(*p, url()).result.ok);
        const QString file = files->filePathFor(CachingTileProvider::keyFor(url()));
        QVERIFY(QFile::exists(file));
        clock.advanceDays(31);
        auto reopened = FileTileStore::open(folder, clock.fn());
        QVERIFY(!QFile::exists(file));
        auto p2 = provider(reopened, clock);
        const Fetch f = fetchOnce(*p2, url());
        QVERIFY(f.result.ok && !f.result.fromCache);
        QCOMPARE(server_.requestCount(), 2);
        QVERIFY(QFile::exists(file));
    }

    void twoLevelCleanUpDeletesStaleFromBoth() {
        TestClock clock;
        auto memory = std::make_shared<MemoryTileStore>();
        auto files = FileTileStore::open(freshFolder(), clock.fn());
        TwoLevelTileStore store(memory, files);
        store.write(entry("old", 10, clock.now->addDays(1)));
        store.write(entry("new", 10, clock.now->addDays(40)));
        clock.advanceDays(31);
        store.cleanStale(*clock.now);
        QVERIFY(!memory->contains("old") && memory->contains("new"));
        QVERIFY(!files->read("old") && files->read("new"));
        store.close();
        QCOMPARE(memory->count(), 0);
        QVERIFY(files->read("new"));  // the file level stays for the next visit
    }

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
    void errorAnswersNotStored() {
        QFETCH(int, mode);
        TestClock clock;
        auto memory = std::make_shared<MemoryTileStore>();
        auto files = FileTileStore::open(freshFolder(), clock.fn());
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
        QTest::addColumn<int>("cut");  // bytes kept, or -1: one byte flipped
        QTest::newRow("truncated") << 40;
        QTest::newRow("empty") << 0;
        QTest::newRow("flipped byte") << -1;
    }
    void damagedFileIsMiss() {
        QFETCH(int, cut);
        TestClock clock;
        auto files = FileTileStore::open(freshFolder(), clock.fn());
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
        QVERIFY(!files->read("k"));
        QVERIFY(!QFile::exists(path));
    }

    void mapScreenStoreCleansBothLevelsAtOpen() {
        TestClock clock;
        const QString folder = freshFolder();
        auto files = FileTileStore::open(folder, clock.fn());
        files->write(entry("old", 10, clock.now->addDays(2)));
        files->write(entry("new", 10, clock.now->addDays(30)));
        QFile partial(files->filePathFor("cut") + ".a1B2c3");
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.close();
        clock.advanceDays(3);
        auto store = TileStores::openMapScreenStore(folder, clock.fn());
        QVERIFY(store);
        QVERIFY(!store->read("old"));
        QVERIFY(store->read("new"));
        QVERIFY(!partial.exists());
        QVERIFY(!TileStores::openMapScreenStore(QString(), clock.fn()));
    }

    void detailMapKeepsItsOwnCache() {
        const QString folder = freshFolder();
        auto p = TileProviders::forDetailMap(QString::fromLatin1(ImplementationSettings::kUserAgentClientName),
                                             QString::fromLatin1(ImplementationSettings::kApplicationId), folder);
        QVERIFY(fetchOnce(*p, url("/15/17895/11226.png")).result.ok);
        QCOMPARE(server_.userAgents(), QStringList{ImplementationSettings::userAgent()});
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        server_.stop();
        auto again = TileProviders::forDetailMap("c", "d", folder);
        QVERIFY(fetchOnce(*again, url("/15/17895/11226.png")).result.ok);
    }

    void noCacheFolderMeansNoFileStore() {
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
        std::weak_ptr<MemoryTileStore> weak = memory;
        auto p = provider(memory, clock);
        bool done = false, keptInStore = false;
        QObject context;
        p->fetch(url("/2/1/1.png"), &context, [&](const TileResult &r) {
            done = r.ok;
            auto s = weak.lock();
            keptInStore = s && s->contains(CachingTileProvider::keyFor(url("/2/1/1.png")));
        });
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
        delete context;
        QTRY_COMPARE_WITH_TIMEOUT(server_.requestCount(), 1, 10000);
        QTest::qWait(50);  // let the answer arrive
        QVERIFY(!called);
        // And a provider deleted with a request in flight aborts it quietly.
        QObject context2;
        p->fetch(url("/3/2/1.png"), &context2, [&](const TileResult &) { called = true; });
        p.reset();
        QTest::qWait(50);
        QVERIFY(!called);
    }
};

KELMORA_TEST_MAIN_GUI(TestTileCache)
#include "test_tile_cache.moc"
