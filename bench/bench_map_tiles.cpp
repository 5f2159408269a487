// The map page's opening view from the tile cache, offscreen:
//  map-reopen-30000-tiles: with 30,000 tile files in map_tiles (the opening view's among them),
//    from making the page to the repaint after every tile of its opening view has loaded, against
//    the same page and view with its tiles in a warm memory store. The local tile server counts
//    the requests; the timed opens must make none.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "map/tile_store.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "support/bench_app.h"
#include "support/sample_find.h"
#include "support/tile_server.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kFiles = 30000;

// Makes the page (with `store` in place of its own when given), shows it and repaints once every
// tile it asked for has loaded; ms from making it. The page is deleted after.
double openOnce(AppContext &context, QWidget &window, const MapTileServices &services, const QString &folder,
                std::shared_ptr<TileStore> store, int *loaded) {
    QElapsedTimer t;
    t.start();
    auto *screen = new MapDesktopScreen(&context, &window, services, folder);
    if (store)
        std::dynamic_pointer_cast<CachingTileProvider>(screen->mapView()->tileLayer()->provider())->setStore(store);
    const double made = t.nsecsElapsed() / 1e6;
    screen->setGeometry(window.rect());
    screen->show();
    const double shown = t.nsecsElapsed() / 1e6;
    TileLayer *layer = screen->mapView()->tileLayer();
    double firstAsk = -1;
    while (!(layer->isSettled() && layer->loadedCount() > 0) && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (firstAsk < 0 && layer->loadingCount() + layer->loadedCount() > 0)
            firstAsk = t.nsecsElapsed() / 1e6;
    }
    if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT"))
        std::fprintf(stderr, "split: made %.1f, shown %.1f, first tiles asked at %.1f ms, settled at %.1f ms\n", made, shown, firstAsk, t.nsecsElapsed() / 1e6);
    window.repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    *loaded = layer->loadedCount();
    if (layer->failedCount() > 0)
        std::fprintf(stderr, "warning: %d tiles failed\n", layer->failedCount());
    delete screen;
    WorkerPool::instance()->waitForDone();  // the clean-up scan, before the next round
    return ms;
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication app(argc, argv);
    setUpBenchApp(app);

    TileServer server;
    if (!server.start()) {
        std::fprintf(stderr, "tile server did not start\n");
        return 1;
    }
    const MapTileServices services = MapTileServices::atAddress(server.address());

    const QString dbPath = DataFolder::databaseFilePath();
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    {
        AppDatabase db(dbPath);
        db.insertFind(sampleFind(QStringLiteral("Coin"), 50.08, 14.44, QDateTime(QDate(2024, 5, 1), QTime(12, 0))));
        db.close();
    }

    BenchPrefs prefs;
    AppContext context(&prefs);
    QWidget window;
    window.resize(1280, 800);
    window.show();

    // A first visit online puts the opening view on disk; other tiles fill the folder to 30,000.
    const QString folder = TileCacheFolders::mapTiles();
    int viewTiles = 0;
    openOnce(context, window, services, folder, nullptr, &viewTiles);
    auto files = FileTileStore::open(folder);
    const QByteArray body = TileServer::tilePng(QStringLiteral("/0/0/0.png"));
    const QDateTime fresh = QDateTime::currentDateTimeUtc().addDays(20);
    std::fprintf(stderr, "writing %d tile files...\n", kFiles - viewTiles);
    for (int i = viewTiles; i < kFiles; ++i)
        files->write({QStringLiteral("http://example.invalid/%1.png").arg(i), body, fresh});

    // The warm memory store: the opening view's tiles, as the page's memory level holds them
    // after a visit (every tile served is written back to it).
    auto warm = std::make_shared<MemoryTileStore>();
    int warmed = 0;
    openOnce(context, window, services, QString(), std::make_shared<TwoLevelTileStore>(warm, files), &warmed);
    if (warm->count() < viewTiles)
        std::fprintf(stderr, "warning: the warm store holds %d of %d tiles\n", warm->count(), viewTiles);

    server.clearLog();
    std::vector<double> ours, baseline;
    for (int round = 0; round < 9; ++round) {
        int fromDisk = 0, fromMemory = 0;
        ours.push_back(openOnce(context, window, services, folder, nullptr, &fromDisk));
        baseline.push_back(openOnce(context, window, services, QString(), warm, &fromMemory));
        if (fromDisk != viewTiles || fromMemory != viewTiles)
            std::fprintf(stderr, "warning: %d / %d of %d tiles loaded\n", fromDisk, fromMemory, viewTiles);
    }
    const int requests = server.requestCount();
    std::fprintf(stderr, "map-reopen-30000-tiles: %d tiles in the opening view, %lld files, %d network requests\n",
                 viewTiles, qint64(QDir(folder).entryList(QDir::Files).size()), requests);
    const double o = median(ours), b = median(baseline);
    std::printf("bench %s: ratio %.3f (ours %.2f ms, baseline %.2f ms)\n", "map-reopen-30000-tiles", o / b, o, b);
    std::fflush(stdout);
    return requests == 0 ? 0 : 1;
}
