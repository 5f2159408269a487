#include "support/test_main.h"
#include "utils/worker_pool.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <thread>

// The UI thread's painting splits large fills and smooth scaling across Qt's global pool and
// waits for the stripes. The program's own jobs must therefore never hold that pool: a repaint
// would wait for a catalogue load.
class TestWorkerPool : public QObject {
    Q_OBJECT
private slots:
    void paintingRunsWhileEveryWorkerIsBusy() {
        QThreadPool *pool = WorkerPool::instance();
        QVERIFY(pool != QThreadPool::globalInstance());
        QSemaphore gate;
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            pool->start([&gate] { gate.acquire(); });
        // Should painting wait for these jobs, the gates open after 20 s and the time shows it.
        std::thread watchdog([&gate, threads] {
            if (!gate.tryAcquire(1, 20000))
                gate.release(threads);
        });

        QElapsedTimer t;
        t.start();
        QImage canvas(3000, 2000, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&canvas);
            p.fillRect(canvas.rect(), QColor(30, 90, 160));
            p.fillRect(QRect(10, 10, 2900, 1900), QColor(200, 60, 20, 128));
        }
        const QImage scaled = canvas.scaled(1500, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const qint64 ms = t.elapsed();

        gate.release(threads + 1);  // the jobs, and the watchdog's wait
        watchdog.join();
        pool->waitForDone();
        QCOMPARE(scaled.size(), QSize(1500, 1000));
        QVERIFY2(ms < 10000, qPrintable(QStringLiteral("painting waited %1 ms for the workers").arg(ms)));
    }

    // Every background job of the program goes to its own pool: a job started on Qt's global
    // pool (QtConcurrent::run without a pool, globalInstance()) is a repaint waiting to happen.
    void noJobStartsOnTheGlobalPool() {
        const QString src = QFileInfo(qEnvironmentVariable("KELMORA_TEST_DATA") + QStringLiteral("/../../src")).canonicalFilePath();
        QVERIFY2(QFileInfo(src).isDir(), qPrintable(src));
        const QRegularExpression bareRun(QStringLiteral(R"(QtConcurrent::run\((?!\s*WorkerPool::instance\(\)))"));
        QStringList offenders;
        int files = 0;
        for (QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            ++files;
            if (bareRun.match(text).hasMatch() || text.contains(QLatin1String("QThreadPool::globalInstance()")))
                offenders.append(QDir(src).relativeFilePath(f.fileName()));
        }
        QVERIFY(files > 100);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QLatin1Char(' '))));
    }
};

KELMORA_TEST_MAIN_GUI(TestWorkerPool)
#include "test_worker_pool.moc"
