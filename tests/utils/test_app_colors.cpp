/*
 * Checks the app's colour schemes against reference values. For every theme in light and dark,
 * each ColorScheme role must be opaque and within 1 per channel of the reference JSON, and the
 * reference must list no role that ColorScheme lacks. HCT conversions are checked against known
 * hue, chroma and tone values, both ways. Out-of-gamut requests are checked too. Unknown, wrongly
 * cased or empty theme names must give the same seed and scheme as #2196f3.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "support/test_main.h"
#include "utils/app_colors.h"
#include "utils/hct.h"

namespace {

// Reference schemes made with the Material colour library (tools/material-colors/generate.mjs).
QJsonObject referenceSchemes() {
    // An unreadable file gives an empty object. matchesReference then fails at its QVERIFY2 with a
    // message naming the data file.
    QFile file(TestEnv::testDataPath("material_schemes.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("schemes").toObject();
}

// The largest of the three channel differences. For example, #102030 against #112233 gives max(1,
// 2, 3) = 3.
int channelDistance(const QColor &a, const QColor &b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

}  // namespace

class TestAppColors : public QObject {
    Q_OBJECT
private slots:
    void matchesReference_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dark");
        // Two rows per theme, one for light and one for dark.
        for (const QString &theme : AppColors::themeNames()) {
            QTest::newRow(qPrintable(theme + "-light")) << theme << false;
            QTest::newRow(qPrintable(theme + "-dark")) << theme << true;
        }
    }
    // Every role of every scheme within one step of 255 per channel of the reference.
    void matchesReference() {
        QFETCH(QString, theme);
        QFETCH(bool, dark);
        const QJsonObject reference = referenceSchemes().value(theme).toObject();
        QVERIFY2(!reference.isEmpty(), "tests/data/material_schemes.json is missing or lacks the theme");
        // The theme's seed must equal the seed the reference was generated from, or every role
        // would drift.
        QCOMPARE(QColor(reference.value("seed").toString()), AppColors::seedColor(theme));
        const QJsonObject expected = reference.value(dark ? "dark" : "light").toObject();

        const ColorScheme scheme = AppColors::getScheme(theme, dark);
        QCOMPARE(scheme.isDark, dark);
        QSet<QString> seen;
        QStringList mismatches;
        // ColorScheme::roles() pairs each role name with a member pointer, so one loop reads every
        // field.
        for (const ColorScheme::Role &role : ColorScheme::roles()) {
            const QString name = QString::fromLatin1(role.name);
            seen.insert(name);
            const QColor want(expected.value(name).toString());
            // A missing key gives an empty string, and so an invalid colour. It is reported rather
            // than compared.
            if (!want.isValid()) {
                mismatches << name + ": no reference value";
                continue;
            }
            const QColor got = scheme.*role.member;
            // A partly transparent role fails even when its RGB matches.
            if (got.alpha() != 255 || channelDistance(got, want) > 1)
                mismatches << QString("%1: %2 instead of %3").arg(name, got.name(), want.name());
        }
        // Reverse direction: reference roles that ColorScheme::roles() never named are reported.
        for (const QString &name : expected.keys()) {
            if (!seen.contains(name))
                mismatches << name + ": role missing from ColorScheme";
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join("; ")));
    }

    // The colour space itself, beyond the chroma the schemes use (values of the same library).
    void hct_data() {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::newRow("red") << "#ff0000" << 27.408 << 113.358 << 53.233;
        QTest::newRow("green") << "#00ff00" << 142.140 << 108.410 << 87.737;
        QTest::newRow("blue") << "#0000ff" << 282.788 << 87.231 << 32.303;
        QTest::newRow("amber") << "#ffc107" << 86.129 << 60.456 << 81.519;
        QTest::newRow("navy") << "#123456" << 255.347 << 29.909 << 21.043;
    }
    void hct() {
        QFETCH(QString, colour);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const QRgb argb = QColor(colour).rgb();
        const Hct::Color c = Hct::fromArgb(argb);
        // Each of hue, chroma and tone must be within 0.01 of the reference. The message prints
        // the computed triple.
        QVERIFY2(std::abs(c.hue - hue) < 0.01 && std::abs(c.chroma - chroma) < 0.01 && std::abs(c.tone - tone) < 0.01,
                 qPrintable(QString("%1 %2 %3").arg(c.hue).arg(c.chroma).arg(c.tone)));
        // Back again: an sRGB colour is inside the gamut, so it comes back unchanged.
        QCOMPARE(QColor(Hct::toArgb(c.hue, c.chroma, c.tone)).name(), colour);
    }
    // A chroma out of reach gives the most colourful colour of that hue and tone.
    void hctOutOfGamut() {
        // Chroma 200 is beyond any sRGB colour at hue 120 and tone 50. Tone 100 and tone 0
        // collapse to white and black whatever the hue and chroma.
        QCOMPARE(QColor(Hct::toArgb(120, 200, 50)).name(), QString("#6d7f00"));
        QCOMPARE(QColor(Hct::toArgb(300, 150, 30)).name(), QString("#5600ca"));
        QCOMPARE(QColor(Hct::toArgb(300, 150, 100)).name(), QString("#ffffff"));
        QCOMPARE(QColor(Hct::toArgb(300, 150, 0)).name(), QString("#000000"));
    }

    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("seed");
        QTest::newRow("purple-is-deep-purple") << "purple" << "#673ab7";
        QTest::newRow("amber") << "amber" << "#ffc107";
        // An unknown name falls back to the #2196f3 seed, as do "Purple" in capitals and the empty
        // string.
        QTest::newRow("unknown") << "orange" << "#2196f3";
        QTest::newRow("case-sensitive") << "Purple" << "#2196f3";
        QTest::newRow("empty") << "" << "#2196f3";
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(QString, seed);
        QCOMPARE(AppColors::seedColor(name).name(), seed);
        const ColorScheme got = AppColors::getScheme(name, true);
        // The named scheme must match, role for role, a scheme built directly from the expected
        // seed.
        const ColorScheme want = AppColors::schemeFromSeed(QColor(seed), true);
        for (const ColorScheme::Role &role : ColorScheme::roles())
            QCOMPARE(got.*role.member, want.*role.member);
    }
};

KELMORA_TEST_MAIN_CORE(TestAppColors)
#include "test_app_colors.moc"
