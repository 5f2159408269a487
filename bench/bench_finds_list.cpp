// The finds list on the 100,000-find synthetic catalogue, offscreen.
//  list-after-map-100k: the provider holding every find as the map loads it, the list made and
//                  shown until its first page is painted, against the same with an empty
//                  provider, in the same run; and how far the resident memory peaks beyond what
//                  the map's list already took.
//  list-page-turn: from Shift+Right on the screen to the end of the window's repaint (the page
//                  query through FindsProvider, the five cards refilled with their photo lookups
//                  and thumbnails, layout, paint and flush) against every shown widget of the
//                  unchanged window repainted and flushed, in the same run: what the turn costs
//                  beyond painting the page. What each painted goes to stderr.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "l10n/app_localizations.h"
#include "providers/preferences_store.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "support/bench_app.h"
#include "support/bench_memory.h"
#include "support/synthetic_catalogue.h"
#include "support/window_repaint.h"
#include "utils/icon_font.h"
#include "database/database_provider.h"
#include "providers/finds_provider.h"
#include "screens/desktop/finds_list/find_card.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);

    const QString dbPath = SyntheticCatalogue::generateCatalogueFile();

    {
        QWidget host;
        host.resize(1280, 800);
        host.show();
        // From making the screen to the first paint of its card list showing the first page.
        auto firstPaintedPage = [&host](AppContext &ctx) {
            // Nothing of the round before still running (a replaced list freed on a worker).
            WorkerPool::instance()->waitForDone();
            QElapsedTimer t;
            t.start();
            auto *screen = new FindsListDesktopScreen(&ctx, &host);
            screen->setGeometry(host.rect());
            QEventLoop loop;
            struct PagePainted : QObject {
                FindsListDesktopScreen *screen;
                QEventLoop *loop;
                bool eventFilter(QObject *, QEvent *e) override {
                    if (e->type() == QEvent::Paint && screen->bodyState() == QLatin1String("list") &&
                        !screen->visibleCards().isEmpty())
                        QTimer::singleShot(0, loop, &QEventLoop::quit);  // after this paint
                    return false;
                }
            } painted;
            painted.screen = screen;
            painted.loop = &loop;
            screen->findChild<QWidget *>(QStringLiteral("findsCardBox"))->installEventFilter(&painted);
            screen->show();
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            const int cards = int(screen->findChildren<FindCard *>().size());
            if (cards > FindsListDesktopScreen::kPageSize)
                std::fprintf(stderr, "warning: %d cards made\n", cards);
            delete screen;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ms;
        };
        BenchPrefs mapPrefs;
        AppContext mapContext(&mapPrefs);
        std::shared_ptr<AppDatabase> mapDb = mapContext.databaseProvider()->database();
        std::vector<double> ours, baseline;
        double grewMb = -1, peakMb = -1;
        const int rounds = 5;
        for (int i = 0; i < rounds; ++i) {
            {
                BenchPrefs emptyPrefs;
                AppContext empty(&emptyPrefs);
                empty.databaseProvider()->database();  // opened, as the map's context has it
                baseline.push_back(firstPaintedPage(empty));
            }
            mapContext.findsProvider()->loadAllForMap(*mapDb);
            if (mapContext.findsProvider()->finds().size() != 100000)
                std::fprintf(stderr, "warning: the map's list holds %d finds\n",
                             int(mapContext.findsProvider()->finds().size()));
            if (i == 0) {
                BenchMemory::resetPeak();
                const double before = BenchMemory::peakMb();
                ours.push_back(firstPaintedPage(mapContext));
                peakMb = BenchMemory::peakMb();
                grewMb = peakMb - before;
            } else {
                ours.push_back(firstPaintedPage(mapContext));
            }
        }
        const double o = median(ours);
        const double b = median(baseline);
        std::printf("bench list-after-map-100k: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", o / b, o, b);
        std::printf("bench list-after-map-100k: peak RSS %.0f MB (%.1f MB above the map's list)\n", peakMb, grewMb);
        std::fflush(stdout);
    }

    BenchPrefs prefs;
    AppContext context(&prefs);
    RepaintTimedWindow<QWidget> window;
    window.resize(1280, 800);
    auto *screen = new FindsListDesktopScreen(&context, &window);
    screen->setGeometry(window.rect());
    window.show();
    {
        QEventLoop loop;
        QObject::connect(screen, &FindsListDesktopScreen::filterValuesLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents();

    // Counts the paints of the card list, to be sure each turn and each baseline repaint paint it.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    QWidget *cardList = screen->findChild<QWidget *>(QStringLiteral("findsCardBox"));
    cardList->installEventFilter(&counter);
    WindowPaintCounter windowPaints;
    windowPaints.window = &window;
    qApp->installEventFilter(&windowPaints);

    // What a turn leaves behind (a thumbnail decoded late and its repaint) ends before the next
    // round starts.
    auto settle = [] {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    auto pressShiftRight = [&] {
        QWidget *focus = QApplication::focusWidget();
        QWidget *target = focus && screen->isAncestorOf(focus) ? focus : screen;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
        QApplication::sendEvent(target, &press);
    };
    // From the key to the end of the window's first repaint after it.
    auto pageTurn = [&] {
        const int before = window.repaints;
        const qint64 start = window.clock.nsecsElapsed();
        pressShiftRight();
        window.waitRepaint(before);
        return double(window.lastRepaintNs - start) / 1e6;
    };
    // Warm-up: a few turns.
    for (int i = 0; i < 5; ++i) {
        pageTurn();
        settle();
    }
    if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT")) {
        // Where a turn's time goes: the key (page query, cards refilled), the layout requests it
        // posted, then the window's repaint.
        std::vector<double> load, layout, paint;
        for (int i = 0; i < 20; ++i) {
            const int before = window.repaints;
            QElapsedTimer t;
            t.start();
            pressShiftRight();
            load.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            layout.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            window.waitRepaint(before);
            paint.push_back(t.nsecsElapsed() / 1e6);
            settle();
        }
        std::fprintf(stderr, "split: load+rebuild %.2f, layout %.2f, paint %.2f ms\n", median(load), median(layout),
                     median(paint));
        std::fflush(stderr);
        return 0;
    }
    const int turns = 60;
    const int firstPage = screen->currentPage();
    std::vector<double> ours, baseline;
    qint64 turnPaints = 0, turnArea = 0, fullPaints = 0, fullArea = 0;
    int turnsListPainted = 0, fullListPainted = 0;
    for (int i = 0; i < turns; ++i) {
        windowPaints.reset();
        int listBefore = counter.paints;
        ours.push_back(pageTurn());
        turnPaints += windowPaints.paints;
        turnArea += windowPaints.area();
        turnsListPainted += counter.paints > listBefore;
        settle();

        // The same window, nothing changed, every shown widget repainted: the paint a turn
        // cannot do without.
        windowPaints.reset();
        listBefore = counter.paints;
        const int before = window.repaints;
        const qint64 start = window.clock.nsecsElapsed();
        window.markWhole();
        window.waitRepaint(before);
        baseline.push_back(double(window.lastRepaintNs - start) / 1e6);
        fullPaints += windowPaints.paints;
        fullArea += windowPaints.area();
        fullListPainted += counter.paints > listBefore;
        settle();
    }
    const double windowArea = double(window.width()) * window.height();
    std::fprintf(stderr,
                 "page turn: %.0f paint events, %.0f %% of the window on average, card list painted in %d of %d; "
                 "unchanged repaint: %.0f paint events, %.0f %%, card list painted in %d of %d\n",
                 double(turnPaints) / turns, 100.0 * turnArea / turns / windowArea, turnsListPainted, turns,
                 double(fullPaints) / turns, 100.0 * fullArea / turns / windowArea, fullListPainted, turns);
    if (screen->currentPage() != firstPage + turns)
        std::fprintf(stderr, "warning: ended on page %d, expected %d\n", screen->currentPage(), firstPage + turns);
    const double o = median(ours);
    const double b = median(baseline);
    std::printf("bench list-page-turn: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", o / b, o, b);
    std::fflush(stdout);
    return 0;
}
