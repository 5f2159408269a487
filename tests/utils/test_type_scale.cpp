#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>

#include "support/test_main.h"
#include "utils/type_scale.h"

class TestTypeScale : public QObject {
    Q_OBJECT
private slots:
    // Sizes follow the application font: a larger desktop font makes every step larger, in
    // the same ratio to the body.
    void followsApplicationFont_data() {
        QTest::addColumn<qreal>("bodyPoints");
        QTest::addColumn<qreal>("px");
        QTest::addColumn<qreal>("points");
        QTest::newRow("body") << 10.5 << 14.0 << 10.5;
        QTest::newRow("headline") << 10.5 << 24.0 << 18.0;
        QTest::newRow("caption") << 10.5 << 11.0 << 8.25;
        QTest::newRow("larger body") << 15.75 << 14.0 << 15.75;
        QTest::newRow("larger headline") << 15.75 << 24.0 << 27.0;
    }
    void followsApplicationFont() {
        QFETCH(qreal, bodyPoints);
        QFETCH(qreal, px);
        QFETCH(qreal, points);
        const QFont saved = QGuiApplication::font();
        QFont app = saved;
        app.setPointSizeF(bodyPoints);
        QGuiApplication::setFont(app);
        const qreal got = TypeScale::points(px);
        const QFont f = TypeScale::font(QFont(QStringLiteral("Sans")), px, QFont::Bold);
        const QString css = TypeScale::css(px);
        QGuiApplication::setFont(saved);
        QCOMPARE(got, points);
        QCOMPARE(f.pointSizeF(), points);
        QCOMPARE(f.pixelSize(), -1);  // in points, so the font DPI scales it
        QCOMPARE(f.weight(), QFont::Bold);
        QCOMPARE(css, QString::number(points) + QStringLiteral("pt"));
    }
    // At 96 DPI a step is as many pixels high as it is named, so pages look as they did in pixels.
    void pixelsAt96Dpi() {
        QImage device(4, 4, QImage::Format_RGB32);
        device.setDotsPerMeterX(3780);  // 96 DPI
        device.setDotsPerMeterY(3780);
        const QFont saved = QGuiApplication::font();
        QFont app = saved;
        app.setPointSizeF(10.5);
        QGuiApplication::setFont(app);
        for (int px : {10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24}) {
            const QFont f(TypeScale::font(QGuiApplication::font(), px), &device);
            QCOMPARE(QFontInfo(f).pixelSize(), px);
        }
        QGuiApplication::setFont(saved);
    }
    // Room for painted text grows with the device's DPI and the body size, never below 1.
    void growth_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<qreal>("bodyPoints");
        QTest::addColumn<qreal>("growth");
        QTest::newRow("96 DPI") << 96 << 10.5 << 1.0;
        QTest::newRow("144 DPI") << 144 << 10.5 << 1.5;
        QTest::newRow("larger body") << 96 << 21.0 << 2.0;
        QTest::newRow("both") << 144 << 21.0 << 3.0;
        QTest::newRow("smaller") << 72 << 10.5 << 1.0;
    }
    void growth() {
        QFETCH(int, dpi);
        QFETCH(qreal, bodyPoints);
        QFETCH(qreal, growth);
        QImage device(4, 4, QImage::Format_RGB32);
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        const QFont saved = QGuiApplication::font();
        QFont app = saved;
        app.setPointSizeF(bodyPoints);
        QGuiApplication::setFont(app);
        const qreal got = TypeScale::growth(&device);
        QGuiApplication::setFont(saved);
        QCOMPARE(got, growth);
    }
};

KELMORA_TEST_MAIN_GUI(TestTypeScale)
#include "test_type_scale.moc"
