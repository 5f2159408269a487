// The thumbnail cache on real files: what a tile gets for good and bad files, the byte cap and
// the requests a fast scroll leaves behind.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "support/image_files.h"
#include "support/test_main.h"
#include "widgets/desktop/thumbnail_cache.h"

// Every file the tests write goes into dir_, a temporary directory that is removed together with
// the test object.
class ThumbnailCacheTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Builds the full path of a file inside the temporary directory.
    QString file(const QString &name) const { return dir_.filePath(name); }

    // Waits until the cache has no decode queued or running for path.
    static ThumbnailCache::Entry await(ThumbnailCache &cache, const QString &path) {
        cache.request(path);
        // The spy is created after the request, so a decode that has already finished is caught by
        // the state check, not by the signal.
        QSignalSpy done(&cache, &ThumbnailCache::finished);
        // Any finished signal, including one for another path, wakes the wait, and the loop then
        // checks this path again. After 10 s with no signal the loop stops and returns whatever
        // state the path has.
        while (cache.lookup(path).state == ThumbnailCache::State::Pending)
            if (!done.wait(10000))
                break;
        return cache.lookup(path);
    }

private slots:
    void tileImages_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("expected");  // invalid: the tile shows the placeholder
        // 800x600 scaled to 400 wide keeps 4:3, giving 400x300. 300x200 is already under 400 and
        // stays as it is.
        QTest::newRow("reduced to 400") << "800x600" << QSize(400, 300);
        QTest::newRow("small kept") << "300x200" << QSize(300, 200);
        // Orientation 6 turns 800x600 into 600x800. Scaled to 400 wide, the height is 800*400/600
        // = 533.
        QTest::newRow("exif orientation 6") << "exif6" << QSize(400, 533);
        QTest::newRow("missing") << "missing" << QSize();
        QTest::newRow("garbage") << "garbage" << QSize();
        QTest::newRow("truncated") << "truncated" << QSize();
        QTest::newRow("directory") << "directory" << QSize();
        QTest::newRow("fifo") << "fifo" << QSize();
    }
    void tileImages() {
        QFETCH(QString, kind);
        QFETCH(QSize, expected);
        const QString path = file(kind + QStringLiteral(".jpg"));
        // "missing" matches no branch, so its path never exists. The fifo and the directory are
        // not regular files, and each must come back Failed.
        if (kind == QLatin1String("800x600"))
            QVERIFY(ImageFiles::write(path, ImageFiles::jpeg(QSize(800, 600))));
        else if (kind == QLatin1String("300x200"))
            QVERIFY(ImageFiles::write(path, ImageFiles::jpeg(QSize(300, 200))));
        else if (kind == QLatin1String("exif6"))
            QVERIFY(ImageFiles::write(path, ImageFiles::withExifOrientation(ImageFiles::jpeg(QSize(800, 600)), 6)));
        else if (kind == QLatin1String("garbage"))
            QVERIFY(ImageFiles::write(path, QByteArray("not an image at all")));
        else if (kind == QLatin1String("truncated"))
            QVERIFY(ImageFiles::write(path, ImageFiles::jpeg(QSize(800, 600)).left(200)));
        else if (kind == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);  // would block a reader

        // 400 matches the widths the expected sizes scale to.
        ThumbnailCache cache(400);
        const ThumbnailCache::Entry entry = await(cache, path);
        if (expected.isValid()) {
            QCOMPARE(entry.state, ThumbnailCache::State::Ready);
            QCOMPARE(entry.image.size(), expected);
        } else {
            QCOMPARE(entry.state, ThumbnailCache::State::Failed);
        }
        // Known now: asking again decodes nothing more.
        const int decodes = cache.decodeCount();
        cache.request(path);
        QCOMPARE(cache.lookup(path).state, entry.state);
        QCOMPARE(cache.decodeCount(), decodes);
    }

    void largeGrayscalePhotoDecodesForATile() {
        const QString path = file(QStringLiteral("36mp.jpg"));
        // A 7360x4912 JPEG must still come back Ready, scaled down to 400 wide.
        QVERIFY(ImageFiles::write(path, ImageFiles::jpeg(QSize(7360, 4912), true)));
        ThumbnailCache cache(400);
        const ThumbnailCache::Entry entry = await(cache, path);
        QCOMPARE(entry.state, ThumbnailCache::State::Ready);
        QCOMPARE(entry.image.width(), 400);
    }

    // A key other than the path: a file rewritten at the same path under a new key is decoded
    // anew, while the old key keeps what it showed.
    void aKeyOtherThanThePathTellsRewrittenFilesApart() {
        const QString path = file(QStringLiteral("reused.png"));
        QImage first(40, 30, QImage::Format_RGB32);
        first.fill(Qt::green);
        QVERIFY(first.save(path, "PNG"));
        ThumbnailCache cache(400);
        QSignalSpy done(&cache, &ThumbnailCache::finished);
        // request takes the cache key first and the file path second. finished carries the key,
        // and lookup goes by key, so the bare path was never stored.
        cache.request(QStringLiteral("1|") + path, path);
        QTRY_COMPARE(cache.lookup(QStringLiteral("1|") + path).state, ThumbnailCache::State::Ready);
        QCOMPARE(done.first().first().toString(), QStringLiteral("1|") + path);
        QCOMPARE(cache.lookup(path).state, ThumbnailCache::State::Absent);
        QImage second(40, 30, QImage::Format_RGB32);
        second.fill(Qt::red);
        // The same path now holds a red image. Key 2 decodes it afresh, while key 1 still returns
        // the green image it stored earlier.
        QVERIFY(second.save(path, "PNG"));
        cache.request(QStringLiteral("2|") + path, path);
        QTRY_COMPARE(cache.lookup(QStringLiteral("2|") + path).state, ThumbnailCache::State::Ready);
        QCOMPARE(cache.lookup(QStringLiteral("2|") + path).image.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(cache.lookup(QStringLiteral("1|") + path).image.pixelColor(5, 5), QColor(Qt::green));
    }

    void leastRecentlyUsedGoFirstUnderTheByteCap() {
        // Each thumbnail is 400 x 300 at 4 bytes: three fit under the cap, four do not.
        const qint64 one = 400 * 300 * 4;
        ThumbnailCache cache(400, 3 * one + one / 2);
        QStringList paths;
        for (int i = 0; i < 4; ++i) {
            paths << file(QStringLiteral("lru%1.jpg").arg(i));
            QVERIFY(ImageFiles::write(paths.last(), ImageFiles::jpeg(QSize(800, 600))));
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(await(cache, paths[i]).state, ThumbnailCache::State::Ready);
        // lookup counts as a use, so from oldest to newest the order becomes 1, 2, 0, and adding
        // path 3 drops path 1.
        cache.lookup(paths[0]);  // used again: now the newest
        QCOMPARE(await(cache, paths[3]).state, ThumbnailCache::State::Ready);
        QCOMPARE(cache.lookup(paths[1]).state, ThumbnailCache::State::Absent);
        for (int i : {0, 2, 3})
            QCOMPARE(cache.lookup(paths[i]).state, ThumbnailCache::State::Ready);
        QVERIFY(cache.bytes() <= cache.capBytes());
        // peakBytes shows the cap was never exceeded, not even for a moment while the fourth
        // thumbnail was added.
        QVERIFY(cache.peakBytes() <= cache.capBytes());
    }

    void requestsScrolledAwayBeforeTheyStartAreDropped() {
        // The third argument gives the pool one worker, so the blocking task below stops every
        // decode.
        ThumbnailCache cache(400, ThumbnailCache::kDefaultCapBytes, 1);
        const QByteArray jpeg = ImageFiles::jpeg(QSize(640, 480));
        QStringList paths;
        for (int i = 0; i < 100; ++i) {
            paths << file(QStringLiteral("scroll%1.jpg").arg(i));
            QVERIFY(ImageFiles::write(paths.last(), jpeg));
        }
        // Hold the only worker while the view asks for all of them, then scroll on.
        QSemaphore hold;
        // The task waits on the semaphore, so none of the 100 requests can start until release.
        cache.pool()->start([&hold] { hold.acquire(); });
        for (const QString &p : paths)
            cache.request(p);
        const QSet<QString> stillShown(paths.cend() - 10, paths.cend());
        // Only the last 10 paths stay wanted. The 90 others are dropped while still queued, which
        // leaves 10 pending.
        cache.setWanted(stillShown);
        QCOMPARE(cache.pendingCount(), 10);
        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(cache.pendingCount(), 0, 10000);
        QVERIFY(cache.pool()->waitForDone(10000));
        // Dropped requests never ran, so at most the 10 wanted paths were decoded.
        QVERIFY2(cache.decodeCount() <= 10, qPrintable(QString::number(cache.decodeCount())));
        for (const QString &p : stillShown)
            QCOMPARE(cache.lookup(p).state, ThumbnailCache::State::Ready);
        // The first path was dropped before it started, so the cache has no entry for it at all.
        QCOMPARE(cache.lookup(paths.first()).state, ThumbnailCache::State::Absent);
    }

    void coverCropTakesTheMiddle_data() {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QRectF>("source");
        // For a 100x100 target, the source is the centred square of the image's shorter side:
        // 400x300 gives 300x300 starting at x (400-300)/2 = 50.
        QTest::newRow("landscape") << QSizeF(400, 300) << QRectF(50, 0, 300, 300);
        QTest::newRow("portrait") << QSizeF(300, 400) << QRectF(0, 50, 300, 300);
        QTest::newRow("square") << QSizeF(200, 200) << QRectF(0, 0, 200, 200);
    }
    void coverCropTakesTheMiddle() {
        QFETCH(QSizeF, image);
        QFETCH(QRectF, source);
        QCOMPARE(ThumbnailCache::coverSource(image, QSizeF(100, 100)), source);
    }
};

KELMORA_TEST_MAIN_GUI(ThumbnailCacheTest)
#include "test_thumbnail_cache.moc"
