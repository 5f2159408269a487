/*
 * Checks image decoding. Decoding at a width scales down but never up, keeping the aspect ratio.
 * EXIF orientation 6 turns an 800 × 600 JPEG into 600 × 800 portrait. Missing, garbage, truncated
 * or folder paths must give null images. A 36-megapixel photo must decode both reduced and at full
 * size.
 */
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "support/image_files.h"
#include "support/test_main.h"
#include "utils/image_decode.h"

class TestImageDecode : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Writes the bytes into the temporary folder and returns the path. Data rows reuse one file
    // name, so each row overwrites the last.
    QString file(const QString &name, const QByteArray &bytes) {
        const QString path = dir_.filePath(name);
        ImageFiles::write(path, bytes);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Raised once before any test, so the large-photo case can decode at full size.
        ImageDecode::raiseAllocationLimit();
    }

    void atWidth_data() {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("decoded");
        // 800 × 600 at width 400 scales by 0.5 to 400 × 300. A narrower image keeps its size, so
        // nothing is enlarged.
        QTest::newRow("reduced") << QSize(800, 600) << 400 << QSize(400, 300);
        QTest::newRow("smaller kept") << QSize(300, 200) << 400 << QSize(300, 200);
        QTest::newRow("portrait") << QSize(600, 800) << 300 << QSize(300, 400);
    }
    void atWidth() {
        QFETCH(QSize, stored);
        QFETCH(int, width);
        QFETCH(QSize, decoded);
        const QString path = file(QStringLiteral("w.jpg"), ImageFiles::jpeg(stored));
        QCOMPARE(ImageDecode::decodeAtWidth(path, width).size(), decoded);
    }

    // A phone's portrait photo is stored landscape with orientation 6: shown, it is portrait.
    void exifOrientation() {
        const QString path =
            file(QStringLiteral("rot.jpg"), ImageFiles::withExifOrientation(ImageFiles::jpeg(QSize(800, 600)), 6));
        QCOMPARE(ImageDecode::displaySize(path), QSize(600, 800));
        const QImage image = ImageDecode::decodeAtWidth(path, 300);
        QCOMPARE(image.size(), QSize(300, 400));
        // Turned clockwise, the red left half becomes the top.
        QVERIFY(qRed(image.pixel(150, 20)) > 200);
        QVERIFY(qBlue(image.pixel(150, 380)) > 200);
        // The displayed 600 × 800 fits a 200 × 200 box at scale 200/800 = 0.25, giving 150 × 200.
        QCOMPARE(ImageDecode::decodeWithin(path, QSize(200, 200)).size(), QSize(150, 200));
    }

    void unreadable_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("directory") << "directory";
    }
    // For "missing" nothing is written, so the path does not exist at all.
    void unreadable() {
        QFETCH(QString, kind);
        QString path = dir_.filePath(kind + QStringLiteral(".jpg"));
        if (kind == QLatin1String("garbage"))
            ImageFiles::write(path, QByteArray(5000, 'x'));
        else if (kind == QLatin1String("truncated"))
            ImageFiles::write(path, ImageFiles::jpeg(QSize(400, 300)).left(200));
        else if (kind == QLatin1String("directory"))
            QDir().mkpath(path);
        QVERIFY(ImageDecode::decodeAtWidth(path, 200).isNull());
        QVERIFY(ImageDecode::decodeWithin(path, QSize(200, 200)).isNull());
    }

    // 36 megapixels is over Qt's default 128 MB limit as a whole decode.
    void largePhoto() {
        const QString path = file(QStringLiteral("big.jpg"), ImageFiles::jpeg(QSize(7360, 4912), true));
        // 4912 × 400 / 7360 = 266.96, which rounds to 267.
        QCOMPARE(ImageDecode::decodeAtWidth(path, 400).size(), QSize(400, 267));
        // A box equal to the stored size must give the full 7360 × 4912 image.
        QCOMPARE(ImageDecode::decodeWithin(path, QSize(7360, 4912)).size(), QSize(7360, 4912));
    }
};

KELMORA_TEST_MAIN_GUI(TestImageDecode)
#include "test_image_decode.moc"
