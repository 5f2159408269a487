/*
 * Builds AppTheme from a ColorScheme and checks its output. The style sheet must have no leftover
 * placeholders and balanced braces, and every url() must load as an image. The variant rules must
 * carry the scheme's colours, font sizes must be in points, and state layers must be rgba()
 * values. The palette must map surface, onSurface and primary to its roles and fade disabled text.
 * Light and dark sheets must differ, and the font must be Roboto at 10.5 pt.
 */
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

#include "support/test_main.h"
#include "utils/app_colors.h"
#include "utils/app_theme.h"

class TestAppTheme : public QObject {
    Q_OBJECT
private slots:
    void styleSheet_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void styleSheet() {
        QFETCH(bool, dark);
        const ColorScheme scheme = AppColors::getScheme("teal", dark);
        const AppTheme theme = AppTheme::build(scheme);
        const QString sheet = theme.styleSheet;

        // Every colour placeholder was replaced, and the blocks are balanced.
        const QRegularExpression leftover(R"(\{\w+[@+}])");
        QVERIFY2(!leftover.match(sheet).hasMatch(), qPrintable(leftover.match(sheet).captured()));
        // Equal counts of { and } are a cheap check that no rule block was left open.
        QCOMPARE(sheet.count('{'), sheet.count('}'));
        QVERIFY(!sheet.contains("{img:"));

        // Indicator and arrow images are drawn into files the sheet names.
        const QRegularExpression url(R"(url\(([^)]*)\))");
        int images = 0;
        // images counts every url() found, and each path must load as a non-null QImage.
        for (auto it = url.globalMatch(sheet); it.hasNext(); ++images) {
            const QString path = it.next().captured(1);
            QVERIFY2(!QImage(path).isNull(), qPrintable("no image at '" + path + "'"));
        }
        // At least five images: the indicator and arrow images the sheet draws.
        QVERIFY(images >= 5);

        // The variants the screens use, with their scheme colours.
        const auto rule = [&sheet](const QString &selector) {
            const qsizetype at = sheet.indexOf(selector + " {");
            return at < 0 ? QString() : sheet.mid(at, sheet.indexOf('}', at) - at);
        };
        QVERIFY(rule(R"(QPushButton[variant="filled"])").contains("background-color: " + scheme.primary.name()));
        QVERIFY(rule(R"(QPushButton[variant="filled"])").contains("color: " + scheme.onPrimary.name()));
        QVERIFY(rule(R"(QPushButton[variant="tonal"])").contains(scheme.secondaryContainer.name()));
        QVERIFY(rule(R"(QPushButton[variant="danger"])").contains(scheme.error.name()));
        QVERIFY(!rule(R"(QToolButton[variant="icon"])").isEmpty());
        QVERIFY(rule("QToolTip").contains(scheme.inverseSurface.name()));
        QVERIFY(rule("QHeaderView::section").contains(scheme.surfaceContainerHighest.name()));
        // Text sizes are points on the body's scale (24 and 22 px at 96 DPI), none in pixels, so
        // the desktop's font DPI scales them.
        QVERIFY(rule(R"(QLabel[role="headline"])").contains("font-size: 18pt;"));
        QVERIFY(rule(R"(QLabel[role="title"])").contains("font-size: 16.5pt;"));
        // Any font-size in px anywhere in the sheet fails the test, and the first one found is
        // printed.
        const QRegularExpression pixelText(R"(font-size:\s*[0-9.]+px)");
        QVERIFY2(!pixelText.match(sheet).hasMatch(), qPrintable(pixelText.match(sheet).captured()));
        // State layers are written as rgba() with an alpha byte.
        const QColor p = scheme.primary;
        // An alpha of 20 out of 255 is about 8 % opacity of the primary colour.
        QVERIFY(sheet.contains(QString("rgba(%1, %2, %3, 20)").arg(p.red()).arg(p.green()).arg(p.blue())));
    }

    void palette() {
        const ColorScheme light = AppColors::getScheme("blue", false);
        const ColorScheme dark = AppColors::getScheme("blue", true);
        const AppTheme lightTheme = AppTheme::build(light);
        const AppTheme darkTheme = AppTheme::build(dark);
        QCOMPARE(lightTheme.palette.color(QPalette::Window), light.surface);
        QCOMPARE(lightTheme.palette.color(QPalette::WindowText), light.onSurface);
        QCOMPARE(lightTheme.palette.color(QPalette::Highlight), light.primary);
        QCOMPARE(darkTheme.palette.color(QPalette::Window), dark.surface);
        QCOMPARE(darkTheme.palette.color(QPalette::Inactive, QPalette::Text), dark.onSurface);
        // Disabled text must be less than half opaque.
        QVERIFY(darkTheme.palette.color(QPalette::Disabled, QPalette::Text).alphaF() < 0.5);
        // The two builds must give different sheets, so the sheet depends on the scheme.
        QVERIFY(lightTheme.styleSheet != darkTheme.styleSheet);
        QCOMPARE(lightTheme.font.family(), QString("Roboto"));
        QCOMPARE(lightTheme.font.pointSizeF(), 10.5);  // 14 px at 96 DPI
    }
};

KELMORA_TEST_MAIN_GUI(TestAppTheme)
#include "test_app_theme.moc"
