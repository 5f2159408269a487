// The find detail on the 100,000-find synthetic catalogue, offscreen at 1280 x 800, tiles from
// 127.0.0.1; a list of 10 finds with 20 photo files of 4000 x 3000 each (copies of 20 distinct
// pictures, so every find's thumbnails are cold).
//  detail-step-thumbnails:  from Right to every visible thumbnail of the new find painted,
//                           against getPhotosForFind plus decoding those files at width 600
//                           one after the other. Also prints peak resident memory.
//  detail-step-first-paint: from Right (or Left) to the end of the window's first repaint,
//                           against a repaint of every widget of the unchanged window: both
//                           timed to when the window's update request has been painted and
//                           flushed. What each painted (paint events, share of the window)
//                           goes to stderr.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "providers/preferences_store.h"
#include "screens/desktop/find_detail/detail_photos_pane.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_detail/photo_tile.h"
#include "support/bench_memory.h"
#include "support/bench_photos.h"
#include "support/synthetic_catalogue.h"
#include "support/tile_server.h"
#include "utils/icon_font.h"
#include "utils/image_decode.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "support/bench_app.h"
#include "support/screen_bench_session.h"
#include "support/window_repaint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void report(const char *name, double ours, double baseline) {
    std::printf("bench %s: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

// The tiles that intersect the visible part of the grid.
QList<PhotoTile *> visibleTiles(FindDetailDesktopScreen *screen) {
    QList<PhotoTile *> out;
    QScrollArea *grid = screen->photosPane()->grid();
    const QRect view(QPoint(0, 0), grid->viewport()->size());
    for (PhotoTile *t : screen->photosPane()->tiles())
        if (view.intersects(QRect(t->mapTo(grid->viewport(), QPoint(0, 0)), t->size())))
            out << t;
    return out;
}

void pressRight(QWidget *screen) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(screen, &press);
}

}  // namespace

int main(int argc, char **argv) {
    BenchMemory::resetPeak();
    ScreenBenchSession session(argc, argv);
    const QTemporaryDir &home = session.home();
    const QString dbPath = session.databasePath();
    AppContext &context = session.context();
    AppDatabase &db = session.db();

    // Ten finds, each with its own 20 files.
    std::fprintf(stderr, "writing photos...\n");
    const QString pictures = home.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    QStringList originals;
    for (int i = 0; i < 20; ++i) {
        originals << pictures + QStringLiteral("/p%1.jpg").arg(i);
        BenchPhotos::writePhoto(originals.last(), i);
    }
    const QList<Find> list = db.getAllFinds(10);
    for (const Find &f : list) {
        db.executeSql(QStringLiteral("DELETE FROM photos WHERE find_id = ?"), {f.id});
        for (int i = 0; i < 20; ++i) {
            const QString path = pictures + QStringLiteral("/f%1_%2.jpg").arg(f.id).arg(i);
            QFile::copy(originals.at(i), path);
            db.insertPhoto(PhotosCompanion::insert(f.id, QFileInfo(path).fileName(), path, {}, QStringLiteral("field")));
        }
    }

    RepaintTimedWindow<PageStack> window;
    window.setHome(new QWidget);
    window.resize(1280, 800);
    context.setPageStack(&window);
    window.show();
    auto *screen = new FindDetailDesktopScreen(&context, list.first(), list, 0);
    window.push(screen);
    {
        QEventLoop loop;
        QObject::connect(screen, &FindDetailDesktopScreen::photosLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Let the push transition end.
    {
        QEventLoop loop;
        QTimer::singleShot(600, &loop, &QEventLoop::quit);
        loop.exec();
    }
    WindowPaintCounter counter;
    counter.window = &window;
    qApp->installEventFilter(&counter);

    auto settle = [&] {
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (screen->isLoadingPhotos())
                continue;
            const QList<PhotoTile *> shown = visibleTiles(screen);
            if (std::all_of(shown.begin(), shown.end(), [](PhotoTile *p) { return p->showsImage(); }))
                break;
        }
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 50)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // detail-step-thumbnails: nine steps, each cold.
    std::vector<double> ours, baseline;
    for (int step = 1; step < list.size(); ++step) {
        QElapsedTimer t;
        t.start();
        pressRight(screen);
        QList<PhotoTile *> shown;
        while (true) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!screen->isLoadingPhotos() && !screen->photos().isEmpty()) {
                shown = visibleTiles(screen);
                if (!shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](PhotoTile *p) {
                        return p->showsImage();
                    }))
                    break;
            }
            if (t.elapsed() > 60000) {
                std::fprintf(stderr, "warning: step %d timed out\n", step);
                break;
            }
        }
        // Until the shown tiles have been painted with their photos.
        const int before = window.repaints;
        for (PhotoTile *tile : shown)
            tile->update();
        window.waitRepaint(before);
        ours.push_back(ms(t));

        AppDatabase bare(dbPath);
        QElapsedTimer b;
        b.start();
        const QList<Photo> photos = bare.getPhotosForFind(list.at(step).id);
        for (int i = 0; i < shown.size() && i < photos.size(); ++i)
            ImageDecode::decodeAtWidth(photos.at(i).localPath + QString(), 600);
        baseline.push_back(ms(b));
        if (shown.size() < 4)
            std::fprintf(stderr, "warning: only %d visible tiles\n", int(shown.size()));
    }
    report("detail-step-thumbnails", median(ours), median(baseline));
    std::printf("bench detail-step-thumbnails: peak RSS %.0f MB\n", BenchMemory::peakMb());
    std::fflush(stdout);

    // detail-step-first-paint: the page walked to its ends and back, key to the end of the first
    // repaint; then, once that find's loads and thumbnails have settled, the whole window
    // repainted unchanged.
    int loadedBeforePaint = 0;
    qint64 stepPaints = 0, stepArea = 0, fullPaints = 0, fullArea = 0;
    qint64 photosLoadedNs = 0;
    QObject::connect(screen, &FindDetailDesktopScreen::photosLoaded, screen,
                     [&] { photosLoadedNs = window.clock.nsecsElapsed(); });
    std::vector<double> first, unchanged;
    int direction = 1;
    settle();
    for (int i = 0; i < 40; ++i) {
        if (screen->currentIndex() + direction < 0 || screen->currentIndex() + direction >= list.size())
            direction = -direction;
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen;
        counter.reset();
        photosLoadedNs = 0;
        int before = window.repaints;
        qint64 start = window.clock.nsecsElapsed();
        QKeyEvent press(QEvent::KeyPress, direction > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        window.waitRepaint(before);
        first.push_back(double(window.lastRepaintNs - start) / 1e6);
        if (photosLoadedNs && photosLoadedNs < window.lastRepaintNs)
            ++loadedBeforePaint;
        stepPaints += counter.paints;
        stepArea += counter.area();

        settle();
        counter.reset();
        before = window.repaints;
        start = window.clock.nsecsElapsed();
        window.markWhole();
        window.waitRepaint(before);
        unchanged.push_back(double(window.lastRepaintNs - start) / 1e6);
        fullPaints += counter.paints;
        fullArea += counter.area();
    }
    const double windowArea = double(window.width()) * window.height();
    std::fprintf(stderr,
                 "first paint: %.0f paint events, %.0f %% of the window on average; unchanged repaint: %.0f paint "
                 "events, %.0f %%; photos loaded before the first paint: %d of 40\n",
                 stepPaints / 40.0, 100.0 * stepArea / 40.0 / windowArea, fullPaints / 40.0,
                 100.0 * fullArea / 40.0 / windowArea, loadedBeforePaint);
    report("detail-step-first-paint", median(first), median(unchanged));
    std::printf("bench detail-step-first-paint: peak RSS %.0f MB\n", BenchMemory::peakMb());
    std::fflush(stdout);
    return 0;
}
