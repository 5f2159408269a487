// The finds list on the 100,000-find synthetic catalogue, offscreen.
//  list-after-map-100k: the provider holding every find as the map loads it, the list made and
//                  shown until its first page is painted, against the same with an empty
//                  provider, in the same run; and how far the resident memory peaks beyond what
//                  the map's list already took.
//  list-page-turn: from Shift+Right on the screen to the repainted window (the page query
//                  through FindsProvider, the five cards rebuilt with their photo lookups and
//                  thumbnails, layout and paint) against a repaint of the same window with no
//                  data change, in the same run: what the turn costs beyond painting the page.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "l10n/app_localizations.h"
#include "providers/preferences_store.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "support/bench_app.h"
#include "support/bench_memory.h"
#include "support/synthetic_catalogue.h"
#include "utils/icon_font.h"
#include "database/database_provider.h"
#include "providers/finds_provider.h"
#include "screens/desktop/finds_list/find_card.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QThreadPool>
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
            QThreadPool::globalInstance()->waitForDone();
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
    QWidget window;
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

    // Counts the paints of the card list, to be sure each turn ends repainted.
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

    const int turns = 60;
    auto pageTurn = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
        QApplication::sendEvent(screen, &press);
        // Layout requests, then the window's update request, which repaints what changed.
        const int before = counter.paints;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        if (counter.paints == before)
            window.repaint();
    };
    // Warm-up: a few turns there and back.
    for (int i = 0; i < 5; ++i)
        pageTurn();
    std::vector<double> ours;
    const int paintsBefore = counter.paints;
    for (int i = 0; i < turns; ++i) {
        QElapsedTimer t;
        t.start();
        pageTurn();
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (counter.paints - paintsBefore < turns)
        std::fprintf(stderr, "warning: %d paints for %d turns\n", counter.paints - paintsBefore, turns);
    if (qEnvironmentVariableIsSet("KELMORA_BENCH_SPLIT")) {
        std::vector<double> load, layout, update, paint;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
            QApplication::sendEvent(screen, &press);
            load.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            layout.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            update.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            window.repaint();
            paint.push_back(t.nsecsElapsed() / 1e6);
        }
        std::fprintf(stderr, "split: load+rebuild %.2f, layout %.2f, other posted %.2f, paint %.2f ms\n", median(load),
                     median(layout), median(update), median(paint));
        std::fflush(stderr);
        return 0;
    }
    const int lastPage = screen->currentPage();
    if (lastPage != 5 + turns)
        std::fprintf(stderr, "warning: ended on page %d, expected %d\n", lastPage, 5 + turns);

    // The same window repainted whole, nothing changed: the paint a turn cannot do without.
    for (int i = 0; i < 5; ++i)
        window.repaint();
    std::vector<double> baseline;
    for (int i = 0; i < turns; ++i) {
        QElapsedTimer t;
        t.start();
        window.repaint();
        baseline.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double o = median(ours);
    const double b = median(baseline);
    std::printf("bench list-page-turn: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", o / b, o, b);
    std::fflush(stdout);
    return 0;
}
