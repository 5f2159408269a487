// The statistics page's worker read holds a database lease: a restore is refused while the load
// runs and allowed once it is over.
#include <QApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "screens/desktop/statistics/statistics_desktop_screen.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "utils/errors.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"

class StatisticsLeaseTest : public QObject {
    Q_OBJECT

private slots:
    void restoreRefusedWhileTheLoadRunsAndAllowedAfter() {
        {
            AppDatabase db;
            db.executeSql(QStringLiteral("INSERT INTO finds (nazev, material, stav, latitude, longitude, datum_nalezeni) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {QStringLiteral("F"), QStringLiteral("Bronz"), QStringLiteral("dobrý"), 49.2, 16.6,
                           qint64(1714557600)});
        }
        ScreenHost host(ScreenHost::Options{.size = {1000, 800}});
        DatabaseProvider *provider = host.context()->databaseProvider();

        // Every pool thread busy: the page's read waits in the queue, as a long read would run.
        QThreadPool *pool = WorkerPool::instance();
        QSemaphore gate;
        const int busy = pool->maxThreadCount();
        for (int i = 0; i < busy; ++i)
            pool->start([&gate] { gate.acquire(); });

        auto *screen = new StatisticsDesktopScreen(host.context(), host.window());
        host.layout()->addWidget(screen);
        QSignalSpy loaded(screen, &StatisticsDesktopScreen::loaded);
        host.window()->show();
        QTRY_VERIFY(provider->hasWorkerLeases());
        QVERIFY(screen->isLoading());
        bool refused = false;
        try {
            provider->beginRestore();
            provider->endRestore(false);
        } catch (const StateError &) {
            refused = true;
        }
        gate.release(busy);
        QVERIFY(refused);
        QVERIFY(!provider->isRestoring());

        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(!provider->hasWorkerLeases());
        provider->beginRestore();  // would throw if the lease were still held
        QVERIFY(provider->isRestoring());
        provider->endRestore(false);
        pool->waitForDone();
    }
};

KELMORA_TEST_MAIN_WIDGETS(StatisticsLeaseTest)
#include "test_statistics_lease_ui.moc"
