// The first start after a large restore: the program's window over a data folder whose replaced
// catalogue (100,000 photo files) is still to be deleted, against the same start without it;
// time from making the window to the first paint of the finds page showing its cards.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "app/desktop_app.h"
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "support/bench_app.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"

namespace {

constexpr int kLeftoverFiles = 100000;

// Tops the leftover up to its full count (a start deletes part of it before it is closed).
int fillLeftover(const QString &trash) {
    int written = 0;
    const QByteArray bytes(1024, 'p');
    for (int i = 0; i < kLeftoverFiles; ++i) {
        const QString folder = trash + QStringLiteral("/photos/%1").arg(i % 200);
        const QString path = folder + QStringLiteral("/photo_%1.jpg").arg(i);
        if (QFileInfo::exists(path))
            continue;
        QDir().mkpath(folder);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
            ++written;
    }
    return written;
}

double firstPaintedPage() {
    WorkerPool::instance()->waitForDone();
    BenchPrefs prefs;
    QElapsedTimer t;
    t.start();
    DesktopApp desktop(&prefs);
    QEventLoop loop;
    struct PagePainted : QObject {
        QWidget *window;
        QEventLoop *loop;
        bool eventFilter(QObject *o, QEvent *e) override {
            if (e->type() != QEvent::Paint || o->objectName() != QLatin1String("findsCardBox"))
                return false;
            auto *screen = window->findChild<FindsListDesktopScreen *>();
            if (screen && screen->bodyState() == QLatin1String("list") && !screen->visibleCards().isEmpty())
                QTimer::singleShot(0, loop, &QEventLoop::quit);  // after this paint
            return false;
        }
    } painted;
    painted.window = desktop.window();
    painted.loop = &loop;
    qApp->installEventFilter(&painted);
    desktop.show();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    qApp->removeEventFilter(&painted);
    return ms;  // the window goes here, and with it the deletion it started
}

}  // namespace

int main(int argc, char *argv[]) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);
    {
        AppDatabase db(DataFolder::databaseFilePath());
        db.transaction([&] {
            for (int i = 0; i < 200; ++i)
                db.insertFind(FindsCompanion{.name = QStringLiteral("Find %1").arg(i), .material = QString("Bronz"),
                                             .condition = QString("ok"), .latitude = 50.0, .longitude = 14.0,
                                             .discoveryDate = QDateTime::fromSecsSinceEpoch(86400 * (i + 1))});
        });
        db.close();
    }
    // The leftover waits outside the data folder for the starts without it: moving it in and
    // out is one rename, so both kinds of start find the disk equally quiet.
    const QString trash = DataFolder::path() + QStringLiteral("/.restore-trash-bench");
    const QString parked = home.path() + QStringLiteral("/parked-leftover");
    std::vector<double> ours, baseline;
    for (int round = 0; round < 5; ++round) {
        fillLeftover(parked);
        ::sync();
        baseline.push_back(firstPaintedPage());
        QDir().rename(parked, trash);
        ours.push_back(firstPaintedPage());
        QDir().rename(trash, parked);
    }
    // The leftover does go: one more start, left running until it is gone.
    QDir().rename(parked, trash);
    {
        BenchPrefs prefs;
        AppContext context(&prefs);
        context.databaseProvider()->database();
        context.databaseProvider()->waitForTrashRemoval();
    }
    if (QFileInfo::exists(trash))
        std::fprintf(stderr, "warning: the leftover was not deleted\n");
    const double o = median(ours), b = median(baseline);
    std::printf("bench first-start-after-restore: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", o / b, o, b);
    return 0;
}
