// The whole window (rail, pages, page stack) on 100,000 finds and 100,000 photos, offscreen, pages
// picked as the rail picks them; tiles from a tile server in a child process.
//  map-revisits-100k: six visits of the map with the finds list between them, the resident memory
//    on the map after each (`RSS visit k`) and the sixth's growth over the second's (target under
//    30 MB); then the journey Finds, Map, Finds, Gallery (scrolled), Statistics, Categories,
//    Admin, Map, Finds, Help, Settings, done twice, with its peak resident memory (target under
//    600 MB). Each page is left once its loads have landed and the workers are idle.
#include "app/desktop_app.h"
#include "database/app_database.h"
#include "database/data_folder.h"
#include "map/tile_store.h"
#include "providers/finds_provider.h"
#include "providers/finds_provider_release.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "screens/desktop/gallery/gallery_desktop_screen.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "screens/desktop/map/map_desktop_screen.h"
#include "screens/desktop/statistics/statistics_desktop_screen.h"
#include "support/bench_app.h"
#include "support/bench_memory.h"
#include "support/bench_photos.h"
#include "support/synthetic_catalogue.h"
#include "support/tile_server_process.h"
#include "utils/image_decode.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/photo_grid_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Until a signal of the page arrives (or 60 s pass).
template <typename Sender, typename Signal>
void waitFor(Sender *sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The workers idle and the event loop quiet for a moment: what the page started has landed.
void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        wait(100);
        if (WorkerPool::instance()->activeThreadCount() == 0)
            break;
    }
    wait(200);
}

// Photo files: every row a hard link to one of a few distinct pictures, one row in 500 a
// 12-megapixel one, the rest 1600 x 1200.
void linkPhotoFiles(const QString &dbPath) {
    const QString kept = QDir::tempPath() + QStringLiteral("/kelmora-bench-gallery");
    QDir().mkpath(kept);
    QStringList large, small;
    for (int i = 0; i < 16; ++i) {
        large << kept + QStringLiteral("/distinct%1.jpg").arg(i);
        if (!QFileInfo(large.last()).isFile() || QImageReader(large.last()).size() != QSize(4000, 3000))
            BenchPhotos::writePhoto(large.last(), i);
        small << kept + QStringLiteral("/small%1.jpg").arg(i);
        if (!QFileInfo(small.last()).isFile() || QImageReader(small.last()).size() != QSize(1600, 1200))
            QImage(large.last()).scaled(1600, 1200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(small.last(), "JPEG", 85);
    }
    AppDatabase db(dbPath);
    int i = 0;
    for (const Row &row : db.querySql(QStringLiteral("SELECT local_path FROM photos ORDER BY id"))) {
        const QString &from = i % 500 == 0 ? large[(i / 500) % 16] : small[i % 16];
        ::link(QFile::encodeName(from).constData(), QFile::encodeName(row.readString(QStringLiteral("local_path"))).constData());
        ++i;
    }
    db.close();
}

class Journey {
public:
    explicit Journey(DesktopApp &app) : app_(app) {}

    // Shows a page as the rail does and waits until it has what it loads.
    void visit(int index) {
        HomeDesktopScreen *home = app_.home();
        if (home->selectedIndex() == index) {  // the page shown at start
            settle();
            return;
        }
        home->navigateToTab(index);
        QWidget *page = home->currentPage();
        if (auto *map = qobject_cast<MapDesktopScreen *>(page)) {
            if (map->isLoading())
                waitFor(map, &MapDesktopScreen::findsLoaded);
            const qsizetype finds = app_.context()->findsProvider()->finds().size();
            QElapsedTimer t;
            t.start();
            while (map->mapView()->markers().size() < finds * 0.99 && t.elapsed() < 30000)
                wait(20);
        } else if (auto *list = qobject_cast<FindsListDesktopScreen *>(page)) {
            waitFor(list, &FindsListDesktopScreen::findsLoaded);
        } else if (auto *gallery = qobject_cast<GalleryDesktopScreen *>(page)) {
            waitFor(gallery, &GalleryDesktopScreen::photosLoaded);
            scroll(gallery);
        } else if (auto *stats = qobject_cast<StatisticsDesktopScreen *>(page)) {
            waitFor(stats, &StatisticsDesktopScreen::loaded);
        }
        settle();
    }

private:
    // Down the grid in 40 jumps, a moment at each for the thumbnails to land.
    static void scroll(GalleryDesktopScreen *gallery) {
        QScrollBar *bar = gallery->grid()->verticalScrollBar();
        for (int i = 1; i <= 40; ++i) {
            bar->setValue(int(qint64(bar->maximum()) * i / 40));
            wait(60);
        }
    }

    DesktopApp &app_;
};

// With KELMORA_BENCH_HEAP set: where the resident memory is (the allocator's view over every
// arena, anonymous vs file pages) and what the map holds, for finding a step between visits.
void heapReport(const char *when, MapDesktopScreen *map) {
    if (!qEnvironmentVariableIsSet("KELMORA_BENCH_HEAP"))
        return;
#if defined(__GLIBC__)
    const struct mallinfo2 mi = mallinfo2();
    std::fprintf(stderr, "heap %s: sbrk+arenas %.1f MB, in use %.1f MB, free kept %.1f MB, mmapped %.1f MB (%zu blocks)\n",
                 when, mi.arena / 1048576.0, mi.uordblks / 1048576.0, mi.fordblks / 1048576.0, mi.hblkhd / 1048576.0,
                 mi.hblks);
#endif
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (rollup.open(QIODevice::ReadOnly))
        for (const QByteArray &line : rollup.readAll().split('\n'))
            if (line.startsWith("Rss:") || line.startsWith("Anonymous:") || line.startsWith("Shared_Clean:") ||
                line.startsWith("Private_Clean:"))
                std::fprintf(stderr, "heap %s: %s\n", when, line.simplified().constData());
    if (map) {
        const TileLayer *layer = map->mapView()->tileLayer();
        std::fprintf(stderr, "heap %s: tiles loaded %d loading %d, zoom %.2f, markers %lld, pool threads %d\n", when,
                     layer ? layer->loadedCount() : -1, layer ? layer->loadingCount() : -1, map->mapView()->zoom(),
                     qint64(map->mapView()->markers().size()), WorkerPool::instance()->activeThreadCount());
    }
}

}  // namespace

int main(int argc, char **argv) {
    CatalogueRelease::limitAllocatorArenas();  // as the program's main does first
    if (const int code = TileServerProcess::serveIfAsked(argc, argv); code >= 0)
        return code;
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication qapp(argc, argv);
    setUpBenchApp(qapp);
    ImageDecode::raiseAllocationLimit();

    QProcess serverProcess;
    const QString address = TileServerProcess::start(serverProcess);
    if (address.isEmpty())
        return 1;
    const MapTileServices services = MapTileServices::atAddress(address);

    const QString dbPath = DataFolder::databaseFilePath();
    QDir().mkpath(QFileInfo(dbPath).absolutePath() + QStringLiteral("/photos"));
    SyntheticCatalogue::Options options;
    options.photosFolder = QFileInfo(dbPath).absolutePath() + QStringLiteral("/photos");
    std::fprintf(stderr, "generating 100000 finds and 100000 photos, linking the photo files...\n");
    SyntheticCatalogue::generate(dbPath, options);
    linkPhotoFiles(dbPath);

    BenchPrefs prefs;
    DesktopApp app(&prefs);
    AppContext *context = app.context();
    context->setTileServices(services);
    const QString tiles = TileCacheFolders::mapTiles();
    context->registerPage(1, [services, tiles](AppContext *c) { return new MapDesktopScreen(c, nullptr, services, tiles); });
    app.show();
    Journey journey(app);
    journey.visit(0);

    std::vector<double> onMap;
    for (int k = 1; k <= 6; ++k) {
        journey.visit(1);
        onMap.push_back(BenchMemory::currentMb());
        heapReport(qPrintable(QStringLiteral("map %1").arg(k)),
                   qobject_cast<MapDesktopScreen *>(app.home()->currentPage()));
        std::printf("bench map-revisits-100k: RSS visit %d: %.1f MB\n", k, onMap.back());
        std::fflush(stdout);
        journey.visit(0);
        heapReport(qPrintable(QStringLiteral("list %1").arg(k)), nullptr);
    }
    std::printf("bench map-revisits-100k: visit 6 over visit 2: %+.1f MB (target under 30 MB)\n", onMap[5] - onMap[1]);
    std::fflush(stdout);

    BenchMemory::resetPeak();
    const int pages[] = {0, 1, 0, 2, 6, 5, 7, 1, 0, 8, 4};
    for (int round = 0; round < 2; ++round)
        for (int index : pages)
            journey.visit(index);
    std::printf("bench map-revisits-100k: journey peak RSS %.0f MB (target under 600 MB; %.0f MB at its end)\n",
                BenchMemory::peakMb(), BenchMemory::currentMb());
    std::fflush(stdout);
    serverProcess.kill();
    serverProcess.waitForFinished(3000);
    return 0;
}
