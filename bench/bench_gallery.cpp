// The photo gallery on the synthetic catalogue with 100,000 photos on 25,000 finds, offscreen
// at 1280 x 800; every photo row is a hard link to one of 16 distinct 4000 x 3000 JPEGs.
//  gallery-open-100k:   from the page's creation to every visible thumbnail painted, against
//                       decoding those same files at width 400 one after the other. Also prints
//                       the longest stall of the UI thread during the load (the longest gap
//                       between the ticks of a 5 ms UI timer, up to the last photo shown).
//  gallery-scroll-100k: p95 of a scroll (300 scroll-bar jumps, then 300 wheel notches) to the
//                       repainted viewport, against painting the same tiles from decoded images.
//                       Also prints peak resident memory, the cache's peak bytes against its cap
//                       and the decodes run during the jumps against the tiles shown.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "providers/preferences_store.h"
#include "screens/desktop/gallery/gallery_desktop_screen.h"
#include "support/bench_memory.h"
#include "support/bench_photos.h"
#include "support/synthetic_catalogue.h"
#include "utils/icon_font.h"
#include "utils/image_decode.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "support/bench_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void report(const char *name, double ours, double baseline) {
    std::printf("bench %s: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(v.size() * 0.95))];
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The visible tiles' rects and paths, as the grid painted them last.
struct Tile {
    QRect rect;
    QString path;
};
QList<Tile> visibleTiles(PhotoGridView *grid) {
    QList<Tile> out;
    PhotoGridModel *m = grid->gridModel();
    for (int row : grid->visibleRows())
        if (const Photo *p = m->photo(row))
            out << Tile{grid->visualRect(m->index(row)), p->localPath};
    return out;
}

// Every photo row is a link to one of the distinct files: the file's inode names its picture.
quint64 inodeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// The baseline's paint: the same tiles drawn cropped from already decoded images.
void paintDecoded(QImage &target, const QList<Tile> &tiles, QHash<quint64, QImage> &decoded) {
    QPainter p(&target);
    p.fillRect(target.rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Tile &t : tiles) {
        const quint64 inode = inodeOf(t.path);
        if (!decoded.contains(inode))
            decoded.insert(inode, ImageDecode::decodeAtWidth(t.path, GalleryDesktopScreen::kThumbnailWidth));
        const QImage &image = decoded[inode];
        QPainterPath clip;
        clip.addRoundedRect(QRectF(t.rect), 8, 8);
        p.save();
        p.setClipPath(clip);
        p.drawImage(QRectF(t.rect), image, ThumbnailCache::coverSource(image.size(), t.rect.size()));
        p.restore();
    }
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);
    ImageDecode::raiseAllocationLimit();

    const QString dbPath = DataFolder::databaseFilePath();
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    const QString photos = QFileInfo(dbPath).absolutePath() + QStringLiteral("/photos");
    QDir().mkpath(photos);
    std::fprintf(stderr, "writing 16 photos, generating 25000 finds and 100000 photos...\n");
    // The 16 pictures are kept between runs in the temporary folder (they take a while to make).
    const QString kept = QDir::tempPath() + QStringLiteral("/kelmora-bench-gallery");
    QDir().mkpath(kept);
    QStringList distinct;
    for (int i = 0; i < 16; ++i) {
        distinct << kept + QStringLiteral("/distinct%1.jpg").arg(i);
        if (!QFileInfo(distinct.last()).isFile() || QImageReader(distinct.last()).size() != QSize(4000, 3000))
            BenchPhotos::writePhoto(distinct.last(), i);
    }
    SyntheticCatalogue::Options options;
    options.finds = 25000;
    options.photos = 100000;
    options.photosFolder = photos;
    SyntheticCatalogue::generate(dbPath, options);
    {
        AppDatabase db(dbPath);
        int i = 0;
        for (const Row &row : db.querySql(QStringLiteral("SELECT local_path FROM photos")))
            ::link(QFile::encodeName(distinct[i++ % 16]).constData(), QFile::encodeName(row.readString(QStringLiteral("local_path"))).constData());
        db.close();
    }

    BenchPrefs prefs;
    AppContext context(&prefs);
    context.databaseProvider()->database()->countPhotos();  // the UI thread's connection is open
    QWidget window;
    window.resize(1280, 800);
    window.show();
    BenchMemory::resetPeak();

    // ---- open: page made -> every visible thumbnail painted
    double longestStall = 0;
    QElapsedTimer tick;
    QTimer stallProbe;
    stallProbe.setInterval(5);
    bool probing = false;  // counted from the first turn of the event loop, after the page is made
    QObject::connect(&stallProbe, &QTimer::timeout, [&] {
        if (probing)
            longestStall = std::max(longestStall, ms(tick));
        probing = true;
        tick.restart();
    });
    QElapsedTimer open;
    open.start();
    tick.start();
    stallProbe.start();
    auto *screen = new GalleryDesktopScreen(&context, &window);
    screen->setGeometry(window.rect());
    screen->show();
    PhotoGridView *grid = screen->grid();
    double openMs = -1;
    double loadedMs = -1;
    {
        // The stall is watched until the last photo is in, which may come after the first screen.
        QEventLoop loop;
        QObject::connect(screen, &GalleryDesktopScreen::photosLoaded, &loop, [&] {
            loadedMs = ms(open);
            if (openMs >= 0)
                loop.quit();
        });
        QObject::connect(grid, &PhotoGridView::painted, &loop, [&] {
            if (openMs < 0 && screen->bodyState() == QLatin1String("gallery") && !grid->visibleRows().isEmpty() &&
                grid->visibleTilesWithoutImage() == 0) {
                openMs = ms(open);
                if (loadedMs >= 0)
                    loop.quit();
            }
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    stallProbe.stop();
    const QList<Tile> firstTiles = visibleTiles(grid);
    QElapsedTimer serial;
    serial.start();
    for (const Tile &t : firstTiles)
        ImageDecode::decodeAtWidth(t.path, GalleryDesktopScreen::kThumbnailWidth);
    const double serialMs = ms(serial);
    std::fprintf(stderr, "open: visible thumbnails after %.0f ms, every photo in after %.0f ms, %d visible tiles, longest UI stall %.1f ms\n",
                 openMs, loadedMs, int(firstTiles.size()), longestStall);
    report("gallery-open-100k", openMs, serialMs);

    // ---- scroll: a jump or a notch -> the repainted viewport
    QHash<quint64, QImage> decoded;
    QImage baselineTarget(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ours, baseline, scrollOnly;
    QRandomGenerator rng(7);
    QScrollBar *bar = grid->verticalScrollBar();
    ThumbnailCache *cacheRef = screen->thumbnails();
    const int decodesBefore = cacheRef->decodeCount();
    int tilesShown = 0;
    auto measure = [&](const std::function<void()> &scroll) {
        QElapsedTimer t;
        t.start();
        scroll();
        scrollOnly.push_back(ms(t));
        grid->viewport()->repaint();
        ours.push_back(ms(t));
        const QList<Tile> tiles = visibleTiles(grid);
        paintDecoded(baselineTarget, tiles, decoded);  // every picture decoded before the timing
        QElapsedTimer b;
        b.start();
        paintDecoded(baselineTarget, tiles, decoded);
        baseline.push_back(ms(b));
        // A person looks for a moment; decodes land meanwhile.
        QElapsedTimer look;
        look.start();
        while (look.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return int(tiles.size());
    };
    for (int i = 0; i < 300; ++i)
        tilesShown += measure([&] { bar->setValue(int(rng.bounded(bar->maximum() + 1))); });
    const int jumpDecodes = cacheRef->decodeCount() - decodesBefore;
    bar->setValue(bar->maximum() / 3);
    for (int i = 0; i < 300; ++i)
        measure([&] {
            const QPointF at(400, 400);
            QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &e);
        });
    std::fprintf(stderr, "scroll: p95 of the scroll step alone %.2f ms\n", p95(scrollOnly));
    std::fprintf(stderr, "scroll: p95 %.2f ms; peak RSS %.0f MB; cache peak %.1f MB of %.1f MB; %d decodes for %d tiles shown in the jumps\n",
                 p95(ours), BenchMemory::peakMb(), cacheRef->peakBytes() / 1048576.0,
                 cacheRef->capBytes() / 1048576.0, jumpDecodes, tilesShown);
    report("gallery-scroll-100k", p95(ours), p95(baseline));
    delete screen;
    return 0;
}
