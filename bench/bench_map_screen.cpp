// The map page at catalogue size, offscreen:
//  map-open-100k: from making the page to its first paint with every marker, 100,000 finds and
//    5 tracks of 20,000 points, against the bare getFindsForMap on its own connection.
//  map-open-stall-100k: the longest gap between the ticks of a 5 ms UI timer during that open,
//    against the same bare load.
//  map-select-100k: a marker tap to the repainted card and red marker, against the same at
//    1,000 finds.
//  map-track-write-stall: the longest UI gap from a track's colour write until its reload has
//    landed and the map is repainted (5 tracks of 20,000 points), against the same write with the
//    reload on the UI thread.
//  map-pan-stall: the longest UI gap while panning 20 view widths with tiles from a local tile
//    server (in a child process) through the two-level store over 20,000 files in map_tiles,
//    against the same pan through a memory-only store.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "map/tile_store.h"
#include "providers/finds_provider.h"
#include "providers/finds_provider_release.h"
#include "providers/tracks_provider.h"
#include "providers/preferences_store.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "support/bench_app.h"
#include "support/stall_probe.h"
#include "support/synthetic_catalogue.h"
#include "support/tile_server_process.h"
#include "utils/point_list.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

void line(const char *name, double ours, double baseline) {
    std::printf("bench %s: ratio %.3f (ours %.2f ms, baseline %.2f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void addTracks(const QString &dbPath) {
    AppDatabase db(dbPath);
    QRandomGenerator rng(7);
    for (int t = 0; t < 5; ++t) {
        QVector<GeoPoint> pts;
        double la = 49.0 + t * 0.3, lo = 14.0 + t * 0.5;
        for (int k = 0; k < 20000; ++k) {
            la += (rng.generateDouble() - 0.5) * 0.0004;
            lo += (rng.generateDouble() - 0.5) * 0.0004;
            pts.push_back({la, lo});
        }
        db.insertTrack({.name = QStringLiteral("Track %1").arg(t), .filename = QStringLiteral("t.gpx"),
                        .localPath = QString(), .pointsJson = PointList::write(pts), .pointCount = qint64(pts.size())});
    }
    db.close();
}

struct OpenResult {
    double totalMs = 0;
    double stallMs = 0;
};

// Makes the page, waits for its own load and the markers, and paints it once.
OpenResult openPage(AppContext &context, QWidget &window, const MapTileServices &services, const QString &tiles,
                    MapDesktopScreen **out) {
    StallProbe probe;
    probe.start();
    QElapsedTimer t;
    t.start();
    auto *screen = new MapDesktopScreen(&context, &window, services, tiles);
    const double madeMs = t.nsecsElapsed() / 1e6;
    screen->setGeometry(window.rect());
    screen->show();
    const double shownMs = t.nsecsElapsed() / 1e6;
    double firstQueuedMs = -1;
    QTimer::singleShot(0, screen, [&] { firstQueuedMs = t.nsecsElapsed() / 1e6; });
    QEventLoop loop;
    QObject::connect(screen, &MapDesktopScreen::findsLoaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    while (screen->mapView()->markers().size() < context.findsProvider()->finds().size() * 0.99)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    window.repaint();
    OpenResult r;
    r.totalMs = t.nsecsElapsed() / 1e6;
    r.stallMs = probe.stopMs();
    std::fprintf(stderr,
                 "open: %.0f ms, longest UI gap %.1f ms from %.1f ms, most UI-thread CPU between ticks %.1f ms; "
                 "made by %.1f ms, shown by %.1f ms, first queued call at %.1f ms\n",
                 r.totalMs, r.stallMs, probe.longestAt / 1e6, probe.longestCpuMs(), madeMs, shownMs, firstQueuedMs);
    *out = screen;
    return r;
}

// Taps the marker of the n-th find (alone on screen at zoom 18) and repaints; ms.
double selectOnce(MapDesktopScreen *screen, QWidget &window, const Find &find) {
    MapView *view = screen->mapView();
    view->moveCamera({find.latitude, find.longitude}, 19);
    while (view->isAnimating() || view->isClusterTransitionRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window.repaint();
    const QPointF at = view->camera().toScreen(LatLng{find.latitude, find.longitude});
    QElapsedTimer t;
    t.start();
    view->tapAt(at);
    window.repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    if (!screen->selectedFindId())
        std::fprintf(stderr, "warning: the tap selected nothing\n");
    view->tapAt(QPointF(5, 5));  // deselect
    return ms;
}

double selectMedian(MapDesktopScreen *screen, QWidget &window, const QList<Find> &finds) {
    std::vector<double> v;
    for (int i = 0; v.size() < 30 && i < 3000; ++i) {
        // A find drawn as a marker of its own at zoom 19 (not inside a cluster).
        const Find &f = finds[(i * 7919) % finds.size()];
        MapView *view = screen->mapView();
        view->moveCamera({f.latitude, f.longitude}, 19);
        while (view->isAnimating() || view->isClusterTransitionRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window.repaint();
        if (view->hitTest(view->camera().toScreen(LatLng{f.latitude, f.longitude})).kind != MapView::HitResult::Marker)
            continue;
        v.push_back(selectOnce(screen, window, f));
    }
    return median(v);
}

// Pans 20 widths in steps of 40 px every 8 ms; the longest UI gap.
double panStall(MapDesktopScreen *screen) {
    MapView *view = screen->mapView();
    view->moveCamera({49.8, 15.0}, 14);
    wait(1500);
    StallProbe probe;
    probe.start();
    const int steps = 20 * view->width() / 40;
    int done = 0;
    QEventLoop loop;
    QTimer step;
    step.setInterval(8);
    QObject::connect(&step, &QTimer::timeout, [&] {
        const MapCamera &cam = view->camera();
        view->moveCamera(cam.toLatLng(QPointF(view->width() / 2.0 + 40, view->height() / 2.0)), cam.zoom);
        if (++done >= steps)
            loop.quit();
    });
    step.start();
    loop.exec();
    return probe.stopMs();
}

// Writes a track's colour and waits for the provider's reload and a repaint; the longest UI
// gap meanwhile.
double trackWriteStall(AppContext &context, QWidget &window, bool reloadOnWorker, int round) {
    TracksProvider *tracks = context.tracksProvider();
    const qint64 id = tracks->tracks().first().id;
    const QString colour = round % 2 ? QStringLiteral("#2196F3") : QStringLiteral("#F44336");
    bool landed = false;
    QMetaObject::Connection c = QObject::connect(tracks, &TracksProvider::changed, [&] { landed = true; });
    StallProbe probe;
    probe.start();
    wait(20);
    AppDatabase &db = *context.databaseProvider()->database();
    if (reloadOnWorker)
        tracks->updateColor(db, id, colour, context.databaseProvider()->leaseWorker());
    else
        tracks->updateColor(db, id, colour);
    while (!landed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    window.repaint();
    wait(20);
    QObject::disconnect(c);
    return probe.stopMs();
}

}  // namespace

int main(int argc, char **argv) {
    CatalogueRelease::limitAllocatorArenas();  // as the program's main does first
    if (const int code = TileServerProcess::serveIfAsked(argc, argv); code >= 0)
        return code;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication app(argc, argv);
    setUpBenchApp(app);

    // The tile server in its own process, so its work does not count as the page's.
    QProcess serverProcess;
    const QString address = TileServerProcess::start(serverProcess);
    if (address.isEmpty())
        return 1;
    const MapTileServices services = MapTileServices::atAddress(address);

    const QString dbPath = DataFolder::databaseFilePath();
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    std::fprintf(stderr, "generating 100000 finds and 5 tracks of 20000 points...\n");
    SyntheticCatalogue::generate(dbPath, {.finds = 100000, .photos = 0, .tracks = 0, .prospections = 0});
    addTracks(dbPath);
    const QString tileFolder = TileCacheFolders::mapTiles();
    {
        auto files = FileTileStore::open(tileFolder);
        const QByteArray body = TileServer::tilePng(QStringLiteral("/0/0/0.png"));
        const QDateTime fresh = QDateTime::currentDateTimeUtc().addDays(20);
        for (int i = 0; i < 20000; ++i)
            files->write({QStringLiteral("http://example.invalid/%1.png").arg(i), body, fresh});
    }

    BenchPrefs prefs;
    AppContext context(&prefs);
    // As the program's start does, before its first page.
    context.applyTheme();
    context.applyLanguage();
    QWidget window;
    window.resize(1280, 800);
    window.show();

    // ---- open ----
    std::vector<double> bare;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        AppDatabase db(dbPath);
        const QList<Find> rows = db.getFindsForMap();
        bare.push_back(t.nsecsElapsed() / 1e6);
        if (rows.size() != 100000)
            std::fprintf(stderr, "warning: %lld rows\n", qint64(rows.size()));
    }
    std::vector<double> opens, stalls;
    MapDesktopScreen *screen = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (screen)
            delete screen;
        // Each open starts from a provider without the map's list, as after the finds list: the
        // last visit's rows freed and the page of the list shown, the program idle.
        context.findsProvider()->loadFinds(*context.databaseProvider()->database(), 5);
        WorkerPool::instance()->waitForDone();
        wait(200);
        const OpenResult r = openPage(context, window, services, tileFolder, &screen);
        opens.push_back(r.totalMs);
        stalls.push_back(r.stallMs);
    }
    const double bareMs = median(bare);
    line("map-open-100k", median(opens), bareMs);
    line("map-open-stall-100k", median(stalls), bareMs);

    // ---- track write ----
    {
        std::vector<double> worker, uiThread;
        for (int i = 0; i < 6; ++i) {
            worker.push_back(trackWriteStall(context, window, true, i));
            uiThread.push_back(trackWriteStall(context, window, false, i));
        }
        line("map-track-write-stall", median(worker), median(uiThread));
    }

    // ---- select ----
    const QList<Find> all = context.findsProvider()->finds();
    if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT")) {
        QElapsedTimer t;
        t.start();
        const MapFindMarkers m = MapFindMarkers::build(all, MarkerStyle::circles, std::nullopt);
        std::fprintf(stderr, "split: marker build %.1f ms\n", t.nsecsElapsed() / 1e6);
        t.restart();
        for (const Track &tr : context.tracksProvider()->tracks())
            PointList::read(tr.pointsJson);
        std::fprintf(stderr, "split: track decode %.1f ms\n", t.nsecsElapsed() / 1e6);
        return 0;
    }
    const double select100k = selectMedian(screen, window, all);
    {
        AppDatabase db(dbPath);
        db.executeSql(QStringLiteral("DELETE FROM finds WHERE id NOT IN (SELECT id FROM finds ORDER BY id LIMIT 1000)"));
        db.close();
    }
    delete screen;
    OpenResult small = openPage(context, window, services, tileFolder, &screen);
    Q_UNUSED(small);
    const double select1k = selectMedian(screen, window, context.findsProvider()->finds());
    line("map-select-100k", select100k, select1k);

    // ---- pan ----

    {
        // Two-level store: wait until the file level has been swapped in.
        delete screen;
        OpenResult r = openPage(context, window, services, tileFolder, &screen);
        Q_UNUSED(r);
        QElapsedTimer t;
        t.start();
        while (!dynamic_cast<TwoLevelTileStore *>(screen->cacheStore().get()) && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const double twoLevel = panStall(screen);
        delete screen;
        // Memory only: no cache folder.
        r = openPage(context, window, services, QString(), &screen);
        const double memoryOnly = panStall(screen);
        line("map-pan-stall", twoLevel, memoryOnly);
    }
    delete screen;
    serverProcess.kill();
    serverProcess.waitForFinished(3000);
    return 0;
}
