// One very long track on the map page, offscreen, tiles from a local tile server in a child
// process, over 1,000 finds:
//  map-long-track-stall: the longest gap between the ticks of a 5 ms UI timer while the page
//    opens with one stored track of 5,000,000 points, the track shows, and the map is then
//    panned 20 view widths and zoomed in and out over eight levels; against the same without
//    the track (target: under 50 ms). Then the process's peak resident memory over that run
//    (target: under 1 GB).
#include "database/app_database.h"
#include "database/data_folder.h"
#include "map/tile_store.h"
#include "providers/finds_provider.h"
#include "providers/finds_provider_release.h"
#include "providers/tracks_provider.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "screens/desktop/map/map_overlay_data.h"
#include "support/bench_app.h"
#include "support/bench_memory.h"
#include "support/stall_probe.h"
#include "support/synthetic_catalogue.h"
#include "support/tile_server_process.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kTrackPoints = 5000000;
const LatLng kTrackStart{49.60, 15.50};

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A walk of a GPS logger, one point a second, heading drifting: the text in the written
// form, straight into the table in one transaction.
void addLongTrack(const QString &dbPath) {
    std::string text;
    text.reserve(size_t(kTrackPoints) * 38);
    text += '[';
    QRandomGenerator rng(47);
    double lat = kTrackStart.lat, lon = kTrackStart.lon, heading = 0;
    char buf[32];
    auto number = [&](double v) {
        const double rounded = std::round(v * 1e7) / 1e7;  // seven decimals, as a logger gives
        const auto r = std::to_chars(buf, buf + sizeof buf, rounded);
        text.append(buf, r.ptr);
        if (std::floor(rounded) == rounded)
            text += ".0";
    };
    // About 1.4 m a second, the heading wandering, turned back at the country's edges, and a
    // few metres of GPS noise on every point.
    for (int i = 0; i < kTrackPoints; ++i) {
        heading += (rng.generateDouble() - 0.5) * 0.1;
        lat += std::cos(heading) * 1.25e-5;
        lon += std::sin(heading) * 1.9e-5;
        if (lat < 48.7 || lat > 50.9)
            heading = M_PI - heading;
        if (lon < 12.3 || lon > 18.7)
            heading = -heading;
        if (i)
            text += ',';
        text += "{\"lat\":";
        number(lat + (rng.generateDouble() - 0.5) * 3e-5);
        text += ",\"lon\":";
        number(lon + (rng.generateDouble() - 0.5) * 4.5e-5);
        text += '}';
    }
    text += ']';
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tracks (nazev_trasy, filename, local_path, points_json, point_count) "
                       "VALUES (?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "Long walk", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "walk.gpx", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "", -1, SQLITE_STATIC);
    sqlite3_bind_text64(st, 4, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(st, 5, kTrackPoints);
    if (sqlite3_step(st) != SQLITE_DONE)
        std::fprintf(stderr, "track insert failed: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::fprintf(stderr, "track text %.0f MB\n", text.size() / 1e6);
}

// Each step moves the camera, one a frame; the view's own update paints it, as in the program.
void animate(MapView *view, int steps, const std::function<void(MapView *)> &step) {
    int done = 0;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(16);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        step(view);
        if (++done >= steps)
            loop.quit();
    });
    timer.start();
    loop.exec();
    wait(20);
    std::fprintf(stderr, "  %d steps, %d line points drawn, RSS %.0f MB\n", steps, view->drawnLinePoints(),
                 BenchMemory::currentMb());
}

void settle(MapView *view) {
    QElapsedTimer t;
    t.start();
    do
        wait(50);
    while ((view->isSimplifyingLines() || WorkerPool::instance()->activeThreadCount() > 0) && t.elapsed() < 60000);
}

// Opens the page, waits for its finds (and the track's points), then pans and zooms; the
// longest UI gap over all of it.
double run(AppContext &context, QWidget &window, const MapTileServices &services, bool withTrack) {
    StallProbe probe;
    probe.start();
    QElapsedTimer t;
    t.start();
    auto *screen = new MapDesktopScreen(&context, &window, services, TileCacheFolders::mapTiles());
    screen->setGeometry(window.rect());
    screen->show();
    {
        QEventLoop loop;
        QObject::connect(screen, &MapDesktopScreen::findsLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::fprintf(stderr, "finds after %lld ms, RSS %.0f MB, peak %.0f MB\n", t.elapsed(), BenchMemory::currentMb(),
                 BenchMemory::peakMb());
    MapView *view = screen->mapView();
    if (withTrack) {
        while (view->polylines().isEmpty() && t.elapsed() < 60000)
            wait(20);
        std::fprintf(stderr, "track decoded after %lld ms, RSS %.0f MB, peak %.0f MB\n", t.elapsed(),
                     BenchMemory::currentMb(), BenchMemory::peakMb());
    }
    view->moveCamera(kTrackStart, 13);
    settle(view);
    std::fprintf(stderr, "%s: shown after %lld ms, %d line points drawn\n", withTrack ? "track" : "bare", t.elapsed(),
                 view->drawnLinePoints());
    const int width = view->width();
    // 20 view widths in steps of 40 px round a circle, so the track stays about the view.
    const int steps = 20 * width / 40;
    int step = 0;
    animate(view, steps, [&](MapView *v) {
        const double angle = 2 * M_PI * step++ / steps;
        const MapCamera &cam = v->camera();
        const QPointF by(40 * std::cos(angle), 40 * std::sin(angle));
        v->moveCamera(cam.toLatLng(QPointF(v->width() / 2.0, v->height() / 2.0) + by), cam.zoom);
    });
    animate(view, 16, [](MapView *v) { v->moveCamera(v->center(), v->zoom() + 0.25); });
    animate(view, 32, [](MapView *v) { v->moveCamera(v->center(), v->zoom() - 0.25); });
    view->moveCamera(kTrackStart, 9);
    settle(view);
    std::fprintf(stderr, "%s: done after %lld ms, %d line points drawn\n", withTrack ? "track" : "bare", t.elapsed(),
                 view->drawnLinePoints());
    const double stall = probe.stopMs();
    std::fprintf(stderr, "%s: longest UI gap %.1f ms from %.0f ms; most UI-thread CPU between ticks %.1f ms\n",
                 withTrack ? "track" : "bare", stall, probe.longestAt / 1e6, probe.longestCpu / 1e6);
    delete screen;
    return stall;
}

}  // namespace

int main(int argc, char **argv) {
    CatalogueRelease::limitAllocatorArenas();  // as the program's main does first
    if (const int code = TileServerProcess::serveIfAsked(argc, argv); code >= 0)
        return code;
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication app(argc, argv);
    setUpBenchApp(app);

    QProcess serverProcess;
    const QString address = TileServerProcess::start(serverProcess);
    if (address.isEmpty())
        return 1;
    const MapTileServices services = MapTileServices::atAddress(address);

    const QString dbPath = DataFolder::databaseFilePath();
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    SyntheticCatalogue::generate(dbPath, {.finds = 1000, .photos = 0, .tracks = 0, .prospections = 0});

    BenchPrefs prefs;
    AppContext context(&prefs);
    context.applyTheme();
    context.applyLanguage();
    QWidget window;
    window.resize(1280, 800);
    window.show();

    const double bare = run(context, window, services, false);
    {
        QElapsedTimer t;
        t.start();
        addLongTrack(dbPath);
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        std::fprintf(stderr, "%d points stored in %lld ms\n", kTrackPoints, t.elapsed());
    }
    if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT")) {
        BenchMemory::resetPeak();
        QList<Track> tracks = context.databaseProvider()->database()->getAllTracks();
        std::fprintf(stderr, "split: load: RSS %.0f MB, peak %.0f MB\n", BenchMemory::currentMb(), BenchMemory::peakMb());
        BenchMemory::resetPeak();
        {
            const auto decoded = MapOverlayData::decode({tracks.first().id, tracks.first().pointsJson});
            std::fprintf(stderr, "split: decode: RSS %.0f MB, peak %.0f MB\n", BenchMemory::currentMb(),
                         BenchMemory::peakMb());
        }
        return 0;
    }
    const double before = BenchMemory::currentMb();
    BenchMemory::resetPeak();
    const double withTrack = run(context, window, services, true);
    const double peak = BenchMemory::peakMb();
    std::printf("bench map-long-track-stall: ratio %.3f (ours %.2f ms, baseline %.2f ms)\n", withTrack / bare, withTrack,
                bare);
    std::printf("bench map-long-track-stall: peak RSS %.0f MB (%.0f MB before the open; target under 1024 MB)\n", peak,
                before);
    std::fflush(stdout);
    serverProcess.kill();
    serverProcess.waitForFinished(3000);
    return 0;
}
