// Adding 20 picked 4000 x 3000 camera JPEGs to a find, with a 0 ms timer ticking on the UI
// thread (each round a new find; rounds of both ways alternate, medians reported).
//  photo-add-longest-stall: the longest gap between two ticks from the start of the add to its
//                           outcome on the UI thread, against the same add made there, one
//                           copyPhoto after the other (each file written and synced alone).
//  photo-add-total:         from the start of the add to its outcome, against that same loop.
#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "services/photo_add_task.h"
#include "services/photo_service.h"
#include "support/bench_app.h"
#include "support/bench_photos.h"
#include "widgets/desktop/app_context.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPhotos = 20;
constexpr int kRounds = 3;

double ms(qint64 nsecs) { return double(nsecs) / 1e6; }

void report(const char *name, double ours, double baseline) {
    std::printf("bench %s: ratio %.3f (ours %.2f ms, baseline %.2f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

struct Run {
    double longestStall = 0;
    double total = 0;
};

// Runs add (which calls done once the outcome is in) while a timer ticks; measures the gaps.
template <typename Add>
Run measure(Add add) {
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    ticker.start(0);
    bool finished = false;
    QTimer::singleShot(0, [&] {
        clock.start();
        lastTick = 0;
        longest = 0;
        add([&] {
            finished = true;
            loop.quit();
        });
    });
    loop.exec();
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - lastTick);
    if (!finished)
        std::fprintf(stderr, "add did not finish\n");
    return Run{ms(longest), ms(end)};
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);

    BenchPrefs prefs;
    AppContext context(&prefs);
    AppDatabase &db = *context.databaseProvider()->database();

    QTemporaryDir picked;
    std::fprintf(stderr, "writing %d camera pictures...\n", kPhotos);
    QStringList paths;
    for (int i = 0; i < kPhotos; ++i) {
        paths << picked.filePath(QStringLiteral("IMG_%1.jpg").arg(1000 + i));
        BenchPhotos::writePhoto(paths.last(), i);
    }

    auto newFind = [&db](int n) {
        return db.insertFind(FindsCompanion{.name = QStringLiteral("Find %1").arg(n),
                                            .material = QStringLiteral("Bronz"),
                                            .condition = QStringLiteral("good"),
                                            .latitude = 49.2,
                                            .longitude = 16.6,
                                            .discoveryDate = QDateTime::currentDateTime()});
    };

    std::vector<double> oursStall, oursTotal, baseStall, baseTotal;
    int n = 0;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 baseFind = newFind(++n);
        const Run base = measure([&](auto done) {
            PhotoService service(db);
            for (const QString &path : std::as_const(paths))
                service.copyPhoto(baseFind, path, QStringLiteral("field"));
            done();
        });
        baseStall.push_back(base.longestStall);
        baseTotal.push_back(base.total);

        const qint64 ourFind = newFind(++n);
        PhotoAddTask task(context.databaseProvider());
        const Run ours = measure([&](auto done) {
            QObject::connect(&task, &PhotoAddTask::finished, [done](const PhotoAddOutcome &o) {
                if (!o.ok)
                    std::fprintf(stderr, "add failed: %s\n", qPrintable(o.error));
                done();
            });
            task.start(ourFind, paths, QStringLiteral("field"));
        });
        oursStall.push_back(ours.longestStall);
        oursTotal.push_back(ours.total);
        if (db.getPhotosForFind(ourFind).size() != kPhotos || db.getPhotosForFind(baseFind).size() != kPhotos)
            std::fprintf(stderr, "not every photo was stored\n");
    }
    report("photo-add-longest-stall", median(oursStall), median(baseStall));
    report("photo-add-total", median(oursTotal), median(baseTotal));
    return 0;
}
