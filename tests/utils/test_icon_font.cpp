/*
 * Checks the icon font helpers. Pixmaps must hold a real glyph of the requested size, colour and
 * device pixel ratio, and icons must draw a different disabled state. Names ending in _outlined
 * must resolve to the outlined face and draw a glyph unlike the filled one. Unknown or empty names
 * must be reported as absent. Registering the app fonts must make Roboto available.
 */
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>

#include "support/test_main.h"
#include "utils/icon_font.h"

namespace {
// Any alpha above zero counts, so anti-aliased edge pixels count as ink.
int opaquePixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}
}  // namespace

class TestIconFont : public QObject {
    Q_OBJECT
private slots:
    // Without a loaded icon family, every later test would draw nothing, so the whole run fails
    // here first.
    void initTestCase() { QVERIFY(!IconFont::family().isEmpty()); }

    void rendersGlyph() {
        const QImage home = IconFont::pixmap("home", 24, Qt::black).toImage();
        QCOMPARE(home.size(), QSize(24, 24));
        const int inked = opaquePixels(home);
        // A glyph, not an empty square and not a filled box.
        QVERIFY2(inked > 24 && inked < 24 * 24 * 9 / 10, qPrintable(QString::number(inked)));

        const QImage search = IconFont::pixmap("search", 24, Qt::black).toImage();
        QVERIFY(opaquePixels(search) > 24);
        // Two different names must draw different images, so a name is not mapped to one fallback
        // glyph.
        QVERIFY(home != search);
    }

    void colourAndPixelRatio() {
        const QPixmap sharp = IconFont::pixmap("explore", 28, QColor("#36618e"), 2.0);
        // A ratio of 2.0 doubles the device pixels, 28 to 56, while the logical size stays 28.
        QCOMPARE(sharp.size(), QSize(56, 56));
        QCOMPARE(sharp.deviceIndependentSize(), QSizeF(28, 28));
        const QImage image = sharp.toImage().convertToFormat(QImage::Format_ARGB32);
        bool foundSolid = false;
        // At least one pixel must be exactly the requested colour at full opacity, so the glyph is
        // not tinted or faded everywhere.
        for (int y = 0; y < image.height() && !foundSolid; ++y)
            for (int x = 0; x < image.width() && !foundSolid; ++x)
                foundSolid = image.pixel(x, y) == QColor("#36618e").rgba();
        QVERIFY(foundSolid);
    }

    void icon() {
        const QIcon icon = IconFont::icon("settings", 24, Qt::black);
        QVERIFY(!icon.isNull());
        // The pixmap is asked for at 24 × 24 logical with ratio 2.0, so 48 × 48 device pixels.
        const QImage normal = icon.pixmap(QSize(24, 24), 2.0).toImage();
        QCOMPARE(normal.size(), QSize(48, 48));
        QVERIFY(opaquePixels(normal) > 48);
        // Disabled draws the same shape, fainter.
        const QImage disabled = icon.pixmap(QSize(24, 24), 2.0, QIcon::Disabled).toImage();
        // Only inequality is checked, so any change in the disabled drawing passes.
        QVERIFY(disabled != normal);
    }

    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<bool>("has");
        // Only the "_outlined" suffix marks the outlined face, and it is stripped for lookup.
        // "info_outline" lacks it and stays a filled-face name. An unknown name keeps its suffix
        // and is neither outlined nor present.
        QTest::newRow("filled") << "home" << "home" << false << true;
        QTest::newRow("outlined face") << "home_outlined" << "home" << true << true;
        QTest::newRow("own outline glyph of the filled face") << "info_outline" << "info_outline" << false << true;
        QTest::newRow("unknown outlined") << "no_such_icon_outlined" << "no_such_icon_outlined" << false << false;
        QTest::newRow("unknown") << "no_such_icon_here" << "no_such_icon_here" << false << false;
        QTest::newRow("empty") << "" << "" << false << false;
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(QString, resolved);
        QFETCH(bool, outlined);
        QFETCH(bool, has);
        QCOMPARE(IconFont::resolvedName(name), resolved);
        QCOMPARE(IconFont::isOutlined(name), outlined);
        QCOMPARE(IconFont::hasIcon(name), has);
    }

    // The outlined names the screens use draw the outlined face's own glyph, not the filled one.
    void outlinedDiffersFromFilled_data() {
        QTest::addColumn<QString>("base");
        for (const char *base : {"list", "map", "photo_library", "upload_file", "settings", "category",
                                 "bar_chart", "admin_panel_settings", "email", "edit", "account_tree"})
            QTest::newRow(base) << QString::fromLatin1(base);
    }
    void outlinedDiffersFromFilled() {
        QFETCH(QString, base);
        const QString outlined = base + QStringLiteral("_outlined");
        QVERIFY(IconFont::isOutlined(outlined));
        const QImage drawn = IconFont::pixmap(outlined, 24, Qt::black).toImage();
        const QImage filled = IconFont::pixmap(base, 24, Qt::black).toImage();
        // More than 24 inked pixels rules out an empty glyph before the two drawings are compared.
        QVERIFY(opaquePixels(drawn) > 24);
        QVERIFY(drawn != filled);
    }

    void registersRoboto() {
        QVERIFY(registerAppFonts());
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Roboto")));
        // The outlined family name is compared exactly.
        QCOMPARE(IconFont::outlinedFamily(), QStringLiteral("Material Icons Outlined"));
    }
};

KELMORA_TEST_MAIN_GUI(TestIconFont)
#include "test_icon_font.moc"
