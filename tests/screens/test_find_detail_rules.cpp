// The find detail's value rules: the card texts, GPS accuracy and source texts, when the GPS
// section shows, the coordinates text, the save dialog's proposed name and the area drawn from a
// prospection.
#include <QApplication>

#include "database/tables/prospection.h"
#include "l10n/app_localizations.h"
#include "map/map_view.h"
#include "screens/desktop/find_detail/detail_map.h"
#include "screens/desktop/find_detail/find_detail_rules.h"
#include "support/test_main.h"

namespace Rules = FindDetailRules;
// Registering these types lets QTest::addColumn and QFETCH carry them through QVariant in the
// data-driven tests below.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Find)

class FindDetailRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Which card shows and what it reads; none: no card.
    void cardTexts_data() {
        // The card column picks the rule under test; depth and satellites read the whole column,
        // hdop reads the real column, and an empty text means the rule yields no card.
        QTest::addColumn<QString>("card");
        QTest::addColumn<std::optional<qint64>>("whole");
        QTest::addColumn<std::optional<double>>("real");
        QTest::addColumn<std::optional<QString>>("text");
        // These named empty optionals keep the rows short, since a bare std::optional would not
        // deduce its type in the stream.
        const std::optional<qint64> noWhole;
        const std::optional<double> noReal;
        const std::optional<QString> none;
        QTest::newRow("depth 35") << "depth" << std::optional<qint64>(35) << noReal << std::optional<QString>("35 cm");
        QTest::newRow("depth 0 is shown") << "depth" << std::optional<qint64>(0) << noReal
                                          << std::optional<QString>("0 cm");
        // Negative depths are neither clamped nor hidden; the stored value is printed as it is.
        QTest::newRow("negative depth as stored") << "depth" << std::optional<qint64>(-12) << noReal
                                                  << std::optional<QString>("-12 cm");
        QTest::newRow("no depth") << "depth" << noWhole << noReal << none;
        QTest::newRow("9 satellites") << "satellites" << std::optional<qint64>(9) << noReal
                                      << std::optional<QString>("9");
        QTest::newRow("1 satellite") << "satellites" << std::optional<qint64>(1) << noReal
                                     << std::optional<QString>("1");
        // Unlike depth, where 0 still shows "0 cm", a satellite count must be above zero to give a
        // card, so 0 and -1 both give nothing.
        QTest::newRow("0 satellites: no card") << "satellites" << std::optional<qint64>(0) << noReal << none;
        QTest::newRow("negative satellites: no card") << "satellites" << std::optional<qint64>(-1) << noReal << none;
        QTest::newRow("no satellites") << "satellites" << noWhole << noReal << none;
        QTest::newRow("hdop 0.8 two decimals") << "hdop" << noWhole << std::optional<double>(0.8)
                                               << std::optional<QString>("0.80");
        QTest::newRow("hdop 0") << "hdop" << noWhole << std::optional<double>(0) << std::optional<QString>("0.00");
        // Two decimals with rounding: 12.346 becomes 12.35, and 0.8 is padded to 0.80.
        QTest::newRow("hdop 12.346 rounded") << "hdop" << noWhole << std::optional<double>(12.346)
                                             << std::optional<QString>("12.35");
        QTest::newRow("no hdop") << "hdop" << noWhole << noReal << none;
    }
    void cardTexts() {
        QFETCH(QString, card);
        QFETCH(std::optional<qint64>, whole);
        QFETCH(std::optional<double>, real);
        QFETCH(std::optional<QString>, text);
        // Any card name other than depth or satellites falls through to the hdop rule.
        if (card == QLatin1String("depth"))
            QCOMPARE(Rules::depthText(whole), text);
        else if (card == QLatin1String("satellites"))
            QCOMPARE(Rules::satellitesText(whole), text);
        else
            QCOMPARE(Rules::hdopText(real), text);
    }

    // Both the 23:59 and 00:00 times map to their own calendar day, so no time zone shift is
    // expected from dateText.
    void date() {
        // Day and month keep their leading zero; the time of day is not shown.
        QCOMPARE(Rules::dateText(QDateTime(QDate(2024, 9, 7), QTime(23, 59))), QStringLiteral("07.09.2024"));
        QCOMPARE(Rules::dateText(QDateTime(QDate(1999, 12, 31), QTime(0, 0))), QStringLiteral("31.12.1999"));
    }

    void gpsAccuracy_data() {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<double>() << "-";
        QTest::newRow("zero") << std::optional<double>(0) << "0 cm";
        QTest::newRow("45") << std::optional<double>(45) << "45 cm";
        // The unit is chosen from the input: 99.6 is below 100 and stays in centimetres, even
        // though rounding prints 100 cm.
        QTest::newRow("99.6 rounds up to 100 cm") << std::optional<double>(99.6) << "100 cm";
        // From 100 up the value is shown in metres with one decimal: 125 cm is 1.25 m and prints
        // as 1.3 m.
        QTest::newRow("100 is metres") << std::optional<double>(100) << "1.0 m";
        QTest::newRow("125") << std::optional<double>(125) << "1.3 m";
        QTest::newRow("350") << std::optional<double>(350) << "3.5 m";
    }
    void gpsAccuracy() {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, text);
        QCOMPARE(Rules::formatGpsAccuracy(value), text);
    }

    void gpsSource_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        // INTERNAL and EXTERNAL are recognised in any letter case and translated; any other value,
        // empty included, is returned unchanged.
        QTest::newRow("INTERNAL any case") << "INTERNAL" << "Internal";
        QTest::newRow("external") << "eXternal" << "External";
        QTest::newRow("Bluetooth as stored") << "Bluetooth" << "Bluetooth";
        QTest::newRow("empty as stored") << "" << "";
    }
    void gpsSource() {
        QFETCH(QString, source);
        QFETCH(QString, text);
        // The English localizations are used so the translated words can be compared literally;
        // the lookup returns a pointer that is dereferenced for the call.
        auto l10n = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        QCOMPARE(Rules::gpsSourceText(source, *l10n), text);
    }

    void gpsSection_data() {
        QTest::addColumn<Find>("find");
        QTest::addColumn<bool>("shown");
        // A default Find has no GPS field set, which serves as the base that each later row
        // changes one field of.
        Find none;
        QTest::newRow("nothing") << none << false;
        Find zeroSatellites;
        zeroSatellites.gpsSatellites = 0;
        // A satellite count of 0 together with a null source counts as no GPS information.
        zeroSatellites.gpsSource = QString();
        QTest::newRow("0 satellites, empty source") << zeroSatellites << false;
        Find one = none;
        one.gpsSatellites = 1;
        QTest::newRow("one satellite") << one << true;
        Find hdop = none;
        hdop.gpsHdop = 0.8;
        QTest::newRow("hdop") << hdop << true;
        Find accuracy = none;
        accuracy.gpsAccuracy = 0;
        // Presence is what counts for accuracy: a value of 0 still makes the section show.
        QTest::newRow("accuracy 0") << accuracy << true;
        Find fix = none;
        fix.gpsFixQuality = QStringLiteral("3D");
        // Fix quality alone never opens the section, even though it is a GPS field.
        QTest::newRow("fix quality alone is never shown") << fix << false;
    }
    void gpsSection() {
        QFETCH(Find, find);
        QFETCH(bool, shown);
        QCOMPARE(Rules::hasGpsInfo(find), shown);
    }

    void coordinates() {
        QCOMPARE(Rules::formatCoordinates(50.087465, 14.421254), QStringLiteral("50.087465, 14.421254"));
        // Six decimals with rounding: -0.0000004 rounds to zero but keeps its minus sign, giving
        // -0.000000.
        QCOMPARE(Rules::formatCoordinates(-33.5, -0.0000004), QStringLiteral("-33.500000, -0.000000"));
        QCOMPARE(Rules::formatCoordinates(0, 180), QStringLiteral("0.000000, 180.000000"));
    }

    void exportName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Bronze fibula" << "csv" << "Bronze fibula.csv";
        QTest::newRow("refused characters") << "a/b\\c:d*e?f\"g<h>i|j" << "pdf" << "a_b_c_d_e_f_g_h_i_j.pdf";
        // Newline, tab and DEL are control characters, and each becomes an underscore.
        QTest::newRow("control characters") << QStringLiteral("x\ny\tz\x7F") << "csv" << "x_y_z_.csv";
        // Only the slashes are replaced, so the dots stay but no path separator is left.
        QTest::newRow("path escape") << "../../etc/passwd" << "csv" << ".._.._etc_passwd.csv";
        // The byte limit of 255 covers the whole name: 251 letters plus the four bytes of ".csv".
        QTest::newRow("long ascii cut to 255 bytes") << QString(300, u'a') << "csv" << QString(251, u'a') + ".csv";
        // Two bytes each: 125 of them fit with ".csv" (250 + 4 bytes).
        QTest::newRow("multi-byte never split") << QString(200, QChar(0x10D)) << "csv"
                                                << QString(125, QChar(0x10D)) + ".csv";
        // Four bytes each (surrogate pairs): 62 of them (248 + 4).
        QString emoji;
        // Each added character is a single code point stored as a surrogate pair, four bytes in
        // UTF-8, so 100 of them are far over the limit.
        for (int i = 0; i < 100; ++i)
            emoji += QString::fromUcs4(U"\U0001F3FA");
        QString emojiCut;
        // 62 characters are 248 bytes, and with ".pdf" that is 252; a 63rd would make 256.
        for (int i = 0; i < 62; ++i)
            emojiCut += QString::fromUcs4(U"\U0001F3FA");
        QTest::newRow("surrogate pairs kept whole") << emoji << "pdf" << emojiCut + ".pdf";
    }
    void exportName() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        const QString got = Rules::suggestedExportName(name, extension);
        QCOMPARE(got, expected);
        // The byte limit is checked on every row on its own, apart from the exact expected name.
        QVERIFY(got.toUtf8().size() <= 255);
    }

    void area_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("color");
        // The border column is only read when a polygon is expected.
        QTest::addColumn<int>("count");  // -1: no area
        QTest::addColumn<QColor>("border");
        // Three points, the fewest that enclose an area, with numeric lat and lon on each.
        const QString square = QStringLiteral(R"([{"lat":50,"lon":14},{"lat":50.1,"lon":14},{"lat":50.1,"lon":14.1}])");
        // Any colour text that is not accepted falls back to this green.
        const QColor green(0x4C, 0xAF, 0x50);
        QTest::newRow("opaque rgb") << square << "#3366CC" << 3 << QColor(0x33, 0x66, 0xCC);
        // Eight hex digits are read as alpha first, then red, green and blue: 0x80 is the alpha.
        QTest::newRow("argb as written") << square << "#803366CC" << 3 << QColor(0x33, 0x66, 0xCC, 0x80);
        // Without the leading "#" the text is not read as a colour, so the fallback green is used
        // instead of an invisible or black border.
        QTest::newRow("digits only: green, never invisible") << square << "123456" << 3 << green;
        QTest::newRow("short form: green") << square << "#FFF" << 3 << green;
        QTest::newRow("0x form: green") << square << "0xFF0000" << 3 << green;
        QTest::newRow("integer coordinates") << QStringLiteral(R"([{"lat":50,"lon":14},{"lat":51,"lon":14},{"lat":51,"lon":15},{"lat":50,"lon":15}])")
                                             << "#FF0000" << 4 << QColor(Qt::red);
        // One bad point, here a latitude given as a string, rejects the whole area, not just that
        // point.
        QTest::newRow("string latitude") << QStringLiteral(R"([{"lat":"50","lon":14},{"lat":51,"lon":14},{"lat":51,"lon":15}])")
                                         << "#FF0000" << -1 << QColor();
        QTest::newRow("missing longitude") << QStringLiteral(R"([{"lat":50},{"lat":51,"lon":14},{"lat":51,"lon":15}])")
                                           << "#FF0000" << -1 << QColor();
        QTest::newRow("garbage") << "not json" << "#FF0000" << -1 << QColor();
        // Fewer than three valid points give no polygon.
        QTest::newRow("two points enclose nothing") << QStringLiteral(R"([{"lat":50,"lon":14},{"lat":51,"lon":14}])")
                                                    << "#FF0000" << -1 << QColor();
    }
    void area() {
        QFETCH(QString, points);
        QFETCH(QString, color);
        QFETCH(int, count);
        QFETCH(QColor, border);
        Prospection p;
        p.pointsJson = points;
        p.color = color;
        // areaPolygon is static and returns an empty optional-like value when the prospection
        // gives no area.
        const auto polygon = DetailMap::areaPolygon(p);
        if (count < 0) {
            QVERIFY(!polygon);
            return;
        }
        QVERIFY(polygon);
        QCOMPARE(polygon->points.size(), count);
        QCOMPARE(polygon->borderColor, border);
        // The fill uses the border's RGB with an alpha of about 0.15, within 0.002 of it to allow
        // for 8-bit rounding of the alpha.
        QCOMPARE(polygon->fillColor.rgb(), border.rgb());
        QVERIFY(qAbs(polygon->fillColor.alphaF() - 0.15) < 0.002);
    }
};

// The test main creates a QApplication, since the rules draw on widget-side types such as QColor
// and the map polygon.
KELMORA_TEST_MAIN_IMPL(QApplication, FindDetailRulesTest)
#include "test_find_detail_rules.moc"
