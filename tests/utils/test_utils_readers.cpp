/*
 * Checks three readers. PointList::read turns a JSON array of {lat, lon} objects into points, and
 * PointList::write is its inverse. isValidPosition bounds coordinates. ColorText::read parses a
 * hex colour or returns the fallback. Every malformed case must fail as a whole, with no partial
 * result.
 */
#include <limits>

#include "support/test_main.h"
#include "utils/color_text.h"
#include "utils/point_list.h"

// Registering the point vector as a metatype lets it serve as a test column holding the expected
// points.
Q_DECLARE_METATYPE(QVector<GeoPoint>)

class TestUtilsReaders : public QObject {
    Q_OBJECT
private slots:
    void pointList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QVector<GeoPoint>>("points");
        QTest::newRow("written form") << R"([{"lat":49.1951,"lon":16.6068},{"lat":49.196,"lon":16.607}])" << true
                                      << QVector<GeoPoint>{{49.1951, 16.6068}, {49.196, 16.607}};
        // Integers in the text read as doubles.
        QTest::newRow("whole numbers") << R"([{"lat":49,"lon":16}])" << true << QVector<GeoPoint>{{49.0, 16.0}};
        // Whitespace around the tokens is allowed and the key order is free. Keys other than lat
        // and lon are ignored.
        QTest::newRow("blanks and extra keys") << R"( [ {"lon": 16.5, "lat": -3, "ele": 200} ] )" << true
                                               << QVector<GeoPoint>{{-3.0, 16.5}};
        // An empty array reads successfully with no points, which is distinct from a failed read.
        QTest::newRow("empty list") << "[]" << true << QVector<GeoPoint>{};
        QTest::newRow("not JSON") << "lat=49" << false << QVector<GeoPoint>{};
        QTest::newRow("empty text") << "" << false << QVector<GeoPoint>{};
        QTest::newRow("an object") << R"({"lat":49.0,"lon":16.0})" << false << QVector<GeoPoint>{};
        // A coordinate given as a string is rejected, not converted.
        QTest::newRow("lat as text") << R"([{"lat":"49","lon":16.0}])" << false << QVector<GeoPoint>{};
        // One bad point fails the whole list, even after a good point, so the result holds no
        // partial list.
        QTest::newRow("missing lon, later point") << R"([{"lat":49.0,"lon":16.0},{"lat":49.1}])" << false
                                                  << QVector<GeoPoint>{};
        QTest::newRow("null coordinate") << R"([{"lat":null,"lon":16.0}])" << false << QVector<GeoPoint>{};
        QTest::newRow("element not an object") << R"([[49.0,16.0]])" << false << QVector<GeoPoint>{};
        // A number too large for a double is rejected, not turned into infinity.
        QTest::newRow("overflowing number") << R"([{"lat":1e999,"lon":16.0}])" << false << QVector<GeoPoint>{};
        QTest::newRow("trailing garbage") << R"([{"lat":49.0,"lon":16.0}] x)" << false << QVector<GeoPoint>{};
        // The written form, read without a document: the same rules as any other form.
        QTest::newRow("written signs and exponents")
            << R"([{"lat":-49.5,"lon":1e-7},{"lat":0.0,"lon":-1.5E+2}])" << true
            << QVector<GeoPoint>{{-49.5, 1e-7}, {0.0, -150.0}};
        // The expected latitude is written as 0.1 + 0.2, which is the very double that
        // 0.30000000000000004 denotes. The read must hit it exactly.
        QTest::newRow("shortest round trip") << R"([{"lat":0.30000000000000004,"lon":-179.99999999999997}])" << true
                                             << QVector<GeoPoint>{{0.1 + 0.2, -179.99999999999997}};
        // An integer beyond the 64-bit signed range is still read, as a double, and -0 is
        // accepted.
        QTest::newRow("long whole number") << R"([{"lat":12345678901234567890,"lon":-0}])" << true
                                           << QVector<GeoPoint>{{12345678901234567890.0, 0.0}};
        // The number grammar is strict JSON: no leading zero, no bare point, no plus sign and no
        // empty exponent. A trailing comma or a missing bracket also fails.
        QTest::newRow("leading zero") << R"([{"lat":049.0,"lon":16.0}])" << false << QVector<GeoPoint>{};
        QTest::newRow("no digit after the point") << R"([{"lat":49.,"lon":16.0}])" << false << QVector<GeoPoint>{};
        QTest::newRow("plus sign") << R"([{"lat":+49.0,"lon":16.0}])" << false << QVector<GeoPoint>{};
        QTest::newRow("bare exponent") << R"([{"lat":49.0e,"lon":16.0}])" << false << QVector<GeoPoint>{};
        QTest::newRow("trailing comma") << R"([{"lat":49.0,"lon":16.0},])" << false << QVector<GeoPoint>{};
        QTest::newRow("unclosed") << R"([{"lat":49.0,"lon":16.0})" << false << QVector<GeoPoint>{};
        QTest::newRow("second point overflows") << R"([{"lat":49.0,"lon":16.0},{"lat":49.0,"lon":-1e400}])" << false
                                                << QVector<GeoPoint>{};
        // Extra keys are skipped in any point, not only in the first.
        QTest::newRow("written form then an extra key")
            << R"([{"lat":49.0,"lon":16.0},{"lat":49.5,"lon":16.5,"ele":3}])" << true
            << QVector<GeoPoint>{{49.0, 16.0}, {49.5, 16.5}};
    }
    void pointList() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(QVector<GeoPoint>, points);
        // The optional's presence says whether the text was read. The points are compared only
        // then.
        const auto result = PointList::read(text);
        QCOMPARE(result.has_value(), reads);
        if (reads)
            QCOMPARE(*result, points);
    }

    void pointListRoundTrip() {
        const QVector<GeoPoint> points{{50.0, 14.0}, {-33.8688, 151.2093}, {0.1, -0.30000000000000004}};
        // Writing and reading back gives equal points, with full double precision kept. value()
        // would throw if the read failed.
        QCOMPARE(PointList::read(PointList::write(points)).value(), points);
    }

    // The corner row shows the bounds are inclusive: -90 to 90 for latitude and -180 to 180 for
    // longitude. Non-finite values are invalid.
    void position_data() {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Brno") << 49.19 << 16.61 << true;
        QTest::newRow("corners") << -90.0 << 180.0 << true;
        QTest::newRow("lat 95") << 95.0 << 16.0 << false;
        QTest::newRow("lon 200") << 49.0 << 200.0 << false;
        QTest::newRow("lon -180.5") << 49.0 << -180.5 << false;
        QTest::newRow("+inf") << inf << 16.0 << false;
        QTest::newRow("-inf") << 49.0 << -inf << false;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 16.0 << false;
    }
    void position() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, valid);
        QCOMPARE(isValidPosition(lat, lon), valid);
    }

    void colorText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("fallback");
        QTest::addColumn<QColor>("color");
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor deepOrange(0xFF, 0x57, 0x22);
        // Only "#" followed by six or eight hex digits is read. Anything else returns the fallback
        // unchanged.
        QTest::newRow("opaque") << "#2196F3" << green << QColor(0x21, 0x96, 0xF3);
        QTest::newRow("lower case") << "#f44336" << green << QColor(0xF4, 0x43, 0x36);
        // With eight digits the first pair is alpha, so the colour is red at alpha 0x80.
        QTest::newRow("alpha as written") << "#80FF0000" << green << QColor(0xFF, 0, 0, 0x80);
        // An all-zero colour still comes out fully opaque. The six-digit form always means alpha
        // 255.
        QTest::newRow("black opaque, not transparent") << "#000000" << green << QColor(0, 0, 0, 255);
        QTest::newRow("no hash") << "123456" << green << green;
        QTest::newRow("short form") << "#FFF" << deepOrange << deepOrange;
        QTest::newRow("0x prefix") << "0xFF0000" << green << green;
        QTest::newRow("name") << "green" << deepOrange << deepOrange;
        QTest::newRow("seven digits") << "#1234567" << green << green;
        QTest::newRow("not hex") << "#12345G" << green << green;
        QTest::newRow("sign inside") << "#+12345" << green << green;
        QTest::newRow("empty") << "" << deepOrange << deepOrange;
    }
    void colorText() {
        QFETCH(QString, text);
        QFETCH(QColor, fallback);
        QFETCH(QColor, color);
        const QColor got = ColorText::read(text, fallback);
        // Comparing rgba() includes alpha and ignores how each QColor stores its colour
        // internally.
        QCOMPARE(got.rgba(), color.rgba());
    }
};

KELMORA_TEST_MAIN_CORE(TestUtilsReaders)
#include "test_utils_readers.moc"
