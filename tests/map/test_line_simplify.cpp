// Simplifying a long line for drawing: corners, tolerance, the region's parts, the bound on points.
#include "map/line_simplify.h"
#include "support/test_main.h"

#include <QRandomGenerator>
#include <cmath>
#include <limits>

namespace {

using Points = QVector<QPointF>;
// A square two million units wide centred on the origin, large enough that no test line leaves it.
const QRectF kEverywhere(-1e6, -1e6, 2e6, 2e6);

// Projects p onto segment ab with t clamped to [0, 1], so points past an end measure to that end;
// a zero-length segment gives t = 0 and the plain distance to a; for p (5,3), a (0,0), b (10,0): t
// = 0.5, distance 3.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF e = a + t * d - p;
    return std::hypot(e.x(), e.y());
}

// The largest distance from a point of line to the nearest segment (or lone point) of path.
double worstDistance(const Points &line, const SimplifiedLine &path) {
    double worst = 0;
    for (const QPointF &p : line) {
        double best = std::numeric_limits<double>::infinity();
        // partStarts gives each part's first index into points, and partSize its number of points.
        for (int part = 0; part < path.partCount(); ++part) {
            const int from = path.partStarts[part], n = path.partSize(part);
            // A one-point part has no segment, so it is measured as a segment of length zero.
            if (n == 1)
                best = std::min(best, distanceToSegment(p, path.points[from], path.points[from]));
            for (int k = from; k + 1 < from + n; ++k)
                best = std::min(best, distanceToSegment(p, path.points[k], path.points[k + 1]));
        }
        // The result is the largest of the per-point nearest distances, the one-sided Hausdorff
        // distance from line to path.
        worst = std::max(worst, best);
    }
    return worst;
}

// A fixed seed gives the same walk on every run; each step moves at most step/2 along each axis.
Points randomWalk(int n, quint32 seed, double step) {
    QRandomGenerator rng(seed);
    Points out;
    QPointF at(0, 0);
    for (int i = 0; i < n; ++i) {
        at += QPointF((rng.generateDouble() - 0.5) * step, (rng.generateDouble() - 0.5) * step);
        out.push_back(at);
    }
    return out;
}

}  // namespace

class TestLineSimplify : public QObject {
    Q_OBJECT
private slots:
    void shapes_data() {
        QTest::addColumn<Points>("line");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<Points>("kept");
        Points straight, jitter, corner, back, zigzag, same;
        for (int i = 0; i < 1000; ++i)
            straight.push_back({double(i), 0});
        for (int i = 0; i < 1000; ++i)
            jitter.push_back({i * 2.0, i * 2.0 + (i % 2 ? 0.2 : -0.2)});
        for (int i = 0; i <= 100; ++i)
            corner.push_back({double(i), 0});
        for (int i = 1; i <= 100; ++i)
            corner.push_back({100, double(i)});
        for (int i = 0; i <= 100; ++i)
            back.push_back({double(i), 0});
        // Runs out to x 100 and back along the same line, so the turning point lies 100 from the
        // start-to-end segment and must be kept.
        for (int i = 99; i >= 0; --i)
            back.push_back({double(i), 0});
        // Teeth 5 high every 10 units: above tolerance 1 but below 12.
        for (int i = 0; i < 20; ++i)
            zigzag.push_back({i * 10.0, i % 2 ? 5.0 : 0.0});
        for (int i = 0; i < 500; ++i)
            same.push_back({5, 5});
        QTest::newRow("straight line collapses") << straight << 1.0 << Points{{0, 0}, {999, 0}};
        QTest::newRow("jitter under the tolerance collapses")
            << jitter << 1.0 << Points{jitter.first(), jitter.last()};
        QTest::newRow("corner kept") << corner << 1.0 << Points{{0, 0}, {100, 0}, {100, 100}};
        QTest::newRow("turning back keeps the turn") << back << 1.0 << Points{{0, 0}, {100, 0}, {0, 0}};
        QTest::newRow("zigzag over the tolerance kept") << zigzag << 1.0 << zigzag;
        QTest::newRow("zigzag under the tolerance collapses")
            << zigzag << 12.0 << Points{zigzag.first(), zigzag.last()};
        // 500 copies of one point collapse to a single point, not to two equal ends.
        QTest::newRow("standing still is one point") << same << 1.0 << Points{{5, 5}};
        QTest::newRow("one point") << Points{{3, 4}} << 1.0 << Points{{3, 4}};
        QTest::newRow("two points") << Points{{3, 4}, {3.1, 4}} << 1.0 << Points{{3, 4}, {3.1, 4}};
        QTest::newRow("empty") << Points{} << 1.0 << Points{};
    }
    void shapes() {
        QFETCH(Points, line);
        QFETCH(double, tolerance);
        QFETCH(Points, kept);
        // A bound of 100000 points is far above any input here, so it never forces a larger
        // tolerance.
        const SimplifiedLine path = LineSimplify::simplify(line, kEverywhere, tolerance, 100000);
        QCOMPARE(path.points, kept);
        // A non-empty line inside an all-covering region makes exactly one part; an empty line
        // makes none.
        QCOMPARE(path.partCount(), kept.isEmpty() ? 0 : 1);
        // With the bound never reached, the reported tolerance equals the requested one.
        QCOMPARE(path.tolerance, tolerance);
    }

    // A GPS-like walk: within the tolerance both ways round, ends and box kept, far fewer points.
    void toleranceRespected_data() {
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<double>("share");  // of the points kept, at most
        QTest::newRow("fine") << 0.05 << 0.99;
        QTest::newRow("half a step") << 0.5 << 0.6;
        QTest::newRow("coarse") << 5.0 << 0.2;
    }
    void toleranceRespected() {
        QFETCH(double, tolerance);
        QFETCH(double, share);
        // 5000 steps with seed 11, each up to half a unit along each axis.
        const Points line = randomWalk(5000, 11, 1.0);
        const SimplifiedLine path = LineSimplify::simplify(line, kEverywhere, tolerance, 100000);
        QCOMPARE(path.partCount(), 1);
        QCOMPARE(path.points.first(), line.first());
        QCOMPARE(path.points.last(), line.last());
        // A relative slack of 1e-9 absorbs floating-point rounding in distanceToSegment.
        QVERIFY2(worstDistance(line, path) <= tolerance * (1 + 1e-9), qPrintable(QString::number(worstDistance(line, path))));
        // The other way round: the drawn corners are points of the line.
        for (const QPointF &p : path.points)
            QVERIFY(line.contains(p));
        const QRectF box = QPolygonF(line).boundingRect(), drawn = QPolygonF(path.points).boundingRect();
        // Widening the drawn box by the tolerance on every side must cover the line's box, since
        // no line point may lie further than the tolerance from the path.
        QVERIFY(drawn.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(box));
        // At most share times 5000 points, for example 0.2 × 5000 = 1000 at tolerance 5.
        QVERIFY2(path.points.size() <= line.size() * share, qPrintable(QString::number(path.points.size())));
    }

    // Only the segments that touch the region, one part per visit.
    void regionParts_data() {
        QTest::addColumn<Points>("line");
        QTest::addColumn<QRectF>("region");
        QTest::addColumn<Points>("kept");
        QTest::addColumn<QVector<int>>("starts");
        Points row, loop;
        for (int i = 0; i <= 100; ++i)
            row.push_back({double(i), 0});
        loop = row;
        loop.push_back({100, 50});
        for (int i = 100; i >= 0; --i)
            loop.push_back({double(i), 50});
        // The region spans x 40.5 to 60.5, so points 41 to 60 lie inside and the touching segments
        // reach back to 40 and on to 61; the straight run then simplifies to those two ends.
        QTest::newRow("the part inside, up to the points just outside")
            << row << QRectF(40.5, -1, 20, 2) << Points{{40, 0}, {61, 0}} << QVector<int>{0};
        // Neither end lies inside, but the segment crosses the region, so both ends are kept.
        QTest::newRow("a segment crossing the region")
            << Points{{0, 0}, {100, 0}} << QRectF(40, -1, 20, 2) << Points{{0, 0}, {100, 0}} << QVector<int>{0};
        QTest::newRow("out of the region") << row << QRectF(40, 10, 20, 2) << Points{} << QVector<int>{};
        // The loop returns along y 50, outside a region spanning y −1 to 1, so only the first pass
        // makes a part.
        QTest::newRow("only the first pass") << loop << QRectF(40.5, -1, 20, 2) << Points{{40, 0}, {61, 0}}
                                             << QVector<int>{0};
        // With height 52 the region reaches y 51, so the return pass enters again and forms a
        // second part starting at index 2 of points.
        QTest::newRow("leaves and comes back: two parts")
            << loop << QRectF(40.5, -1, 20, 52) << Points{{40, 0}, {61, 0}, {61, 50}, {40, 50}} << QVector<int>{0, 2};
        QTest::newRow("a lone point inside") << Points{{5, 5}} << QRectF(0, 0, 10, 10) << Points{{5, 5}}
                                             << QVector<int>{0};
        QTest::newRow("a lone point outside") << Points{{5, 5}} << QRectF(6, 0, 10, 10) << Points{} << QVector<int>{};
    }
    void regionParts() {
        QFETCH(Points, line);
        QFETCH(QRectF, region);
        QFETCH(Points, kept);
        QFETCH(QVector<int>, starts);
        const SimplifiedLine path = LineSimplify::simplify(line, region, 0.5, 100000);
        QCOMPARE(path.points, kept);
        QCOMPARE(path.partStarts, starts);
    }

    // However the line scribbles, the copy stays within its bound; the tolerance grows instead,
    // and the result still keeps to the tolerance it reports.
    void hugeInputBoundedOutput_data() {
        QTest::addColumn<QRectF>("region");
        QTest::newRow("whole line") << kEverywhere;
        // Random segments cross the strip x 400 to 600 at almost every step, making very many
        // short visits.
        QTest::newRow("region cut by the scribble at every step") << QRectF(400, 0, 200, 1000);
    }
    void hugeInputBoundedOutput() {
        QFETCH(QRectF, region);
        QRandomGenerator rng(5);
        Points line;
        // A million uniformly random points in a 1000-unit square, so nearly every segment turns
        // sharply.
        line.reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            line.push_back({rng.generateDouble() * 1000, rng.generateDouble() * 1000});
        // Tolerance 0.01 with a bound of 5000 points; the tolerance has to grow until the bound is
        // met.
        const SimplifiedLine path = LineSimplify::simplify(line, region, 0.01, 5000);
        QVERIFY2(path.points.size() <= 5000, qPrintable(QString::number(path.points.size())));
        QVERIFY(path.points.size() >= 2);
        // The reported tolerance must exceed the requested 0.01, showing that the bound raised it.
        QVERIFY(path.tolerance > 0.01);
        QCOMPARE(path.points.first(), line.first());
        QCOMPARE(path.points.last(), line.last());
        // Only the first 3000 points are checked, keeping the points-by-segments distance loop
        // short.
        const Points sample(line.begin(), line.begin() + 3000);
        // Measured against the tolerance the path reports, not the one requested.
        QVERIFY(worstDistance(sample, path) <= path.tolerance * (1 + 1e-9));
    }

    void unitTolerance() {
        // Half a pixel at level 0 (a 256 px world) and at level 19.
        QCOMPARE(LineSimplify::unitTolerance(0.5, 0), 0.5 / 256);
        // Each level doubles the width, and 2 to the power 19 is 524288.
        QCOMPARE(LineSimplify::unitTolerance(0.5, 19), 0.5 / (256.0 * 524288.0));
    }
};

KELMORA_TEST_MAIN_CORE(TestLineSimplify)
#include "test_line_simplify.moc"
