// The statistics page's derived figures: average depth, area surface and density, track length,
// duration and speed, and the two tables' order.
#include "screens/desktop/statistics/statistics_figures.h"
#include "support/test_main.h"

#include <cmath>

using namespace StatisticsFigures;

namespace {
// Sphere radius in metres that rectangle() inverts the surface formula with; track lengths use a
// 6371000 m sphere instead, see meridian().
constexpr double kR = 6378137.0;
// Degrees-to-radians factor (pi / 180); multiplying an angle in degrees by it gives radians.
constexpr double kDeg = 0.017453292519943295;

// Builds a depth histogram from band label and count pairs in the given order, so a data row can
// spell its bands inline.
TextCounts bands(std::initializer_list<std::pair<const char *, qint64>> entries) {
    TextCounts out;
    for (const auto &[key, count] : entries)
        out.add(QString::fromUtf8(key), count);
    return out;
}

// A lat/lon rectangle at latitude 49 degrees, 0.001 degrees wide, whose spherical surface
// R^2 * dLambda * (sin phi2 - sin phi1) is the given number of square metres.
QVector<GeoPoint> rectangle(double squareMetres) {
    // Solves the surface formula for the north edge: sin phi2 = sin phi1 + A / (R^2 * dLambda).
    // For 5000 m² the added term is about 7.04e-6, so phi2 is about 49.000615 degrees: a box about
    // 73 m wide and 68.5 m tall.
    const double phi1 = 49.0;
    const double dLon = 0.001;
    const double phi2 = std::asin(std::sin(phi1 * kDeg) + squareMetres / (kR * kR * dLon * kDeg)) / kDeg;
    // The corners run east, then north, then back west, so reversing the list gives the other
    // orientation.
    return {{phi1, 16.0}, {phi1, 16.0 + dLon}, {phi2, 16.0 + dLon}, {phi2, 16.0}};
}

// Only id, name and pointsJson are set; the id is the key that areaRows() looks up in the IdCounts
// of finds.
Prospection makeArea(const QString &name, qint64 id, const QString &pointsJson) {
    Prospection p;
    p.id = id;
    p.name = name;
    p.pointsJson = pointsJson;
    return p;
}

// Points along the meridian 16 E from 49 N, metres apart on the 6371 km sphere of the length rule.
QString meridian(double metres) {
    // metres / 6371000 is the arc in radians, and dividing by kDeg turns it into degrees of
    // latitude: 10000 m is about 0.0899 degrees. One whole degree is 6371000 * kDeg, or about
    // 111194.9 m, which is the "111.19 km" expected below.
    return PointList::write({{49.0, 16.0}, {49.0 + metres / 6371000.0 / kDeg, 16.0}});
}

// Times are second offsets from one fixed base, so only their difference matters; a nullopt leaves
// that time as a default-built Track has it.
Track track(const QString &name, const QString &pointsJson, std::optional<qint64> startSecs, std::optional<qint64> endSecs) {
    Track t;
    t.name = name;
    t.pointsJson = pointsJson;
    const QDateTime base(QDate(2026, 3, 28), QTime(10, 0));
    if (startSecs)
        t.startTime = base.addSecs(*startSecs);
    if (endSecs)
        t.endTime = base.addSecs(*endSecs);
    return t;
}
}  // namespace

// Declared so that QTest::addColumn and QFETCH can carry these types in data rows.
Q_DECLARE_METATYPE(TextCounts)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestStatisticsFigures : public QObject {
    Q_OBJECT

private slots:
    void averageDepth_data() {
        QTest::addColumn<TextCounts>("depths");
        QTest::addColumn<QString>("expected");
        // The expected values show "<10" counting as 5 cm and ">50" as 60 cm: (2 * 5 + 60) / 3 =
        // 23.3, which shows as 23.
        QTest::newRow("2 x 5 + 60 over 3") << bands({{"<10", 2}, {">50", 1}}) << "23 cm";
        // (5 + 60) / 2 = 32.5, which rounds up to 33.
        QTest::newRow("a half rounds up") << bands({{"<10", 1}, {">50", 1}}) << "33 cm";
        // All counts are zero, so there is nothing to divide by and the text is a plain hyphen,
        // not the en dash that the track table uses.
        QTest::newRow("every band at 0") << bands({{"<10", 0}, {"10\u201320", 0}, {">50", 0}}) << "-";
        QTest::newRow("no bands") << TextCounts() << "-";
        // A band label it does not know adds its count at 0 cm: (0 + 60) / 2 = 30.
        QTest::newRow("an unknown band counts 0 cm") << bands({{"??", 1}, {">50", 1}}) << "30 cm";
    }
    void averageDepth() {
        QFETCH(TextCounts, depths);
        QFETCH(QString, expected);
        QCOMPARE(avgDepth(depths), expected);
    }

    // Each row's area gets 3 finds (see areaRow), so the density is finds per hectare: 3 / 0.5 ha
    // = 6.0 and 3 / 2 ha = 1.5.
    void areaRow_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("density");
        const QVector<GeoPoint> half = rectangle(5000);
        // Repeating the first point as the last must not add a side or change the surface.
        QVector<GeoPoint> closed = half;
        closed.append(half.first());
        // Reversing the corners flips the ring's orientation, and the area must still come out
        // positive and equal.
        QVector<GeoPoint> reversed(half.rbegin(), half.rend());
        QTest::newRow("5000 m2, open ring") << PointList::write(half) << QStringLiteral("5000 m²") << "6.0";
        QTest::newRow("closed ring") << PointList::write(closed) << QStringLiteral("5000 m²") << "6.0";
        QTest::newRow("other orientation") << PointList::write(reversed) << QStringLiteral("5000 m²") << "6.0";
        QTest::newRow("2 ha") << PointList::write(rectangle(20000)) << "2.00 ha" << "1.5";
        // Two points enclose no surface, so both the area and the density are shown as "-".
        QTest::newRow("two points") << PointList::write({{49.0, 16.0}, {49.1, 16.1}}) << "-" << "-";
        // This is valid JSON, but the entry has no lon, so it is not taken as a point list.
        QTest::newRow("not a point list") << "[{\"lat\":49.0}]" << "-" << "-";
        QTest::newRow("not JSON") << "garbage" << "-" << "-";
    }
    void areaRow() {
        QFETCH(QString, points);
        QFETCH(QString, area);
        QFETCH(QString, density);
        IdCounts finds;
        // Key 4 is the id given to the single area below, with 3 finds.
        finds.add(4, 3);
        const QList<AreaRow> rows = areaRows({makeArea(QStringLiteral("A"), 4, points)}, finds);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].area, area);
        QCOMPARE(rows[0].finds, 3);
        QCOMPARE(rows[0].density, density);
    }

    void areasMostFindsFirst() {
        IdCounts finds;
        finds.add(1, 2);
        finds.add(3, 9);
        const QString pts = PointList::write(rectangle(5000));
        // Area 2 has no entry in finds.
        const QList<AreaRow> rows = areaRows({makeArea("one", 1, pts), makeArea("two", 2, pts), makeArea("three", 3, pts)}, finds);
        // Rows are sorted by find count, highest first: three has 9, one has 2 and two has 0.
        QCOMPARE(rows[0].name, QStringLiteral("three"));
        QCOMPARE(rows[1].name, QStringLiteral("one"));
        QCOMPARE(rows[2].name, QStringLiteral("two"));
        QCOMPARE(rows[2].finds, 0);
        // A missing id counts as 0 finds, and over a non-zero area that gives a density of 0.0,
        // not "-".
        QCOMPARE(rows[2].density, QStringLiteral("0.0"));
    }

    void trackRow_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<std::optional<qint64>>("start");
        QTest::addColumn<std::optional<qint64>>("end");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("speed");
        const std::optional<qint64> none;
        const QString degree = PointList::write({{49.0, 16.0}, {50.0, 16.0}});
        QTest::newRow("1 degree of meridian, untimed") << degree << none << none << "111.19 km" << "\u2013" << "\u2013";
        // One point makes a 0 km path; the 600 s still give "0:10", but the speed stays a dash.
        QTest::newRow("one point") << PointList::write({{49.0, 16.0}}) << std::optional<qint64>(0)
                                   << std::optional<qint64>(600) << "0.00 km" << "0:10" << "\u2013";
        // A zero duration is still shown as 0:00, but no speed is computed from it.
        QTest::newRow("start equals end") << degree << std::optional<qint64>(0) << std::optional<qint64>(0)
                                          << "111.19 km" << "0:00" << "\u2013";
        QTest::newRow("no end") << degree << std::optional<qint64>(0) << none << "111.19 km" << "\u2013" << "\u2013";
        // An end before the start gives no duration at all, not a negative one.
        QTest::newRow("end before start") << degree << std::optional<qint64>(5400) << std::optional<qint64>(0)
                                          << "111.19 km" << "\u2013" << "\u2013";
        // 10 km / 2 h = 5.0 km/h.
        QTest::newRow("10 km in 2 h") << meridian(10000) << std::optional<qint64>(0) << std::optional<qint64>(7200)
                                      << "10.00 km" << "2:00" << "5.0 km/h";
        // 94259 s is 26 h 5 min 59 s: the hours go past 24 without wrapping, and the leftover
        // seconds are dropped, not rounded up to 26:06. 10 km / 26.18 h is about 0.38, which shows
        // as 0.4 km/h.
        QTest::newRow("hours not capped") << meridian(10000) << std::optional<qint64>(0)
                                          << std::optional<qint64>(26 * 3600 + 5 * 60 + 59) << "10.00 km" << "26:05"
                                          << "0.4 km/h";
        // A JSON object is not a list, so the distance falls back to 0.00 km while the times still
        // give a duration.
        QTest::newRow("a bad point list") << "{\"lat\":1}" << std::optional<qint64>(0) << std::optional<qint64>(60)
                                          << "0.00 km" << "0:01" << "\u2013";
    }
    void trackRow() {
        QFETCH(QString, points);
        QFETCH(std::optional<qint64>, start);
        QFETCH(std::optional<qint64>, end);
        const TrackTable table = trackTable({track("T", points, start, end)});
        QCOMPARE(table.rows.size(), 1);
        // QTEST compares against the current row's column of the same name.
        QTEST(table.rows[0].distanceText(), "distance");
        QTEST(table.rows[0].durationText(), "duration");
        QTEST(table.rows[0].speedText(), "speed");
    }

    void trackTotals() {
        const QString degree = PointList::write({{49.0, 16.0}, {50.0, 16.0}});
        // The plain integers convert to std::optional<qint64> for track().
        const TrackTable table = trackTable({track("short", meridian(10000), 0, 7200),
                                             track("long untimed", degree, 0, std::nullopt),
                                             track("backwards", meridian(5000), 600, 0),
                                             track("timed", meridian(20000), 0, 1800)});
        // Rows are ordered by distance, longest first: 111.19, 20, 10 and 5 km.
        QCOMPARE(table.rows[0].name, QStringLiteral("long untimed"));
        QCOMPARE(table.rows[1].name, QStringLiteral("timed"));
        QCOMPARE(table.rows[2].name, QStringLiteral("short"));
        QCOMPARE(table.rows[3].name, QStringLiteral("backwards"));
        // Every distance; only the two durations that exist (2:00 + 0:30).
        QCOMPARE(table.totalDistanceText(), QStringLiteral("146.19 km"));
        // 111194.9 + 10000 + 20000 + 5000 m = 146.19 km. The untimed track and the backwards one
        // add no time.
        QCOMPARE(table.totalDurationText(), QStringLiteral("2:30"));
        // With no track that has a duration, the total is a dash rather than 0:00.
        QCOMPARE(trackTable({track("x", degree, std::nullopt, std::nullopt)}).totalDurationText(), QStringLiteral("\u2013"));
    }
};

KELMORA_TEST_MAIN_CORE(TestStatisticsFigures)
#include "test_statistics_figures.moc"
