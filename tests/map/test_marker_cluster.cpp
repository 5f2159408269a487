// Cluster levels of the hierarchical marker index, checked against a brute-force greedy pass.
#include "map/marker_cluster.h"
#include "support/test_main.h"

#include <QRandomGenerator>
#include <cmath>

namespace {
// A point `px` pixels east of `base` at zoom `zoom`.
LatLng eastOf(LatLng base, double px, int zoom) {
    // Projects to world pixels at the given zoom, shifts x and unprojects, so the result is px
    // pixels east at that zoom; the test rows rely on this doubling per zoom step, for example 50
    // px at 12 is 100 px at 13 and 25 px at 11.
    QPointF w = MapGeometry::project(base, zoom);
    w.rx() += px;
    return MapGeometry::unproject(w, zoom);
}

// The same greedy rule, by comparing every pair: input order, radius in pixels at each zoom,
// weighted centres.
std::vector<int> bruteForceLevelSizes(const QVector<LatLng> &pts, double radius) {
    // One node of a level, in unit coordinates from toUnit, with the number of input points merged
    // into it.
    struct N {
        double x, y;
        int count;
    };
    std::vector<N> level;
    for (const LatLng &p : pts) {
        // Points failing isFinite are dropped before level 20, so sizes[20] counts only the kept
        // points.
        if (!p.isFinite())
            continue;
        const QPointF u = MapGeometry::toUnit(p);
        level.push_back({u.x(), u.y(), 1});
    }
    // Index z holds the node count at zoom z; level 20 is the unclustered points, and each lower
    // zoom is built from the nodes of the zoom above.
    std::vector<int> sizes(21, 0);
    sizes[20] = int(level.size());
    for (int z = 19; z >= 0; --z) {
        // Converts the pixel radius to unit coordinates, where the world is 256 * 2^z pixels wide:
        // 80 px is 0.3125 at zoom 0 and about 3.05e-4 at zoom 10.
        const double r = radius / (256.0 * std::exp2(z));
        std::vector<bool> taken(level.size(), false);
        std::vector<N> next;
        // Greedy in stored order: the first untaken node seeds a cluster and absorbs every untaken
        // node within r of the seed, so the result depends on input order.
        for (size_t i = 0; i < level.size(); ++i) {
            if (taken[i])
                continue;
            taken[i] = true;
            // Sums are weighted by count so the final division gives a count-weighted centre: a
            // seed at x 0 with count 2 and a neighbour at x 0.3 with count 1 give x 0.1.
            N c{level[i].x * level[i].count, level[i].y * level[i].count, level[i].count};
            for (size_t j = 0; j < level.size(); ++j) {
                // Distance is measured from the seed's own position, not from the running centre
                // c.
                if (taken[j] || std::hypot(level[j].x - level[i].x, level[j].y - level[i].y) > r)
                    continue;
                taken[j] = true;
                c.x += level[j].x * level[j].count;
                c.y += level[j].y * level[j].count;
                c.count += level[j].count;
            }
            next.push_back({c.x / c.count, c.y / c.count, c.count});
        }
        // The next zoom clusters these centres rather than the original points, so merges carry
        // down to zoom 0.
        level = next;
        sizes[z] = int(level.size());
    }
    return sizes;
}
}  // namespace

class TestMarkerCluster : public QObject {
    Q_OBJECT
private slots:
    // Expected sizes bound the clustering radius at zoom 12: the 50 and 60 px gaps merge there,
    // while the 90 and 120 px gaps do not.
    void levels_data() {
        QTest::addColumn<QVector<double>>("offsetsPx");  // east of a base point, pixels at zoom 12
        QTest::addColumn<QVector<int>>("sizesAt11to13");
        // 50 px at zoom 12 is 100 px at 13 and 25 px at 11.
        QTest::newRow("pair 50 px") << QVector<double>{0, 50} << QVector<int>{1, 1, 2};
        QTest::newRow("pair 90 px") << QVector<double>{0, 90} << QVector<int>{1, 2, 2};
        // Greedy from the first point: it takes the second (60 px) but not the third (120 px).
        QTest::newRow("row of three 60 px") << QVector<double>{0, 60, 120} << QVector<int>{1, 2, 3};
        // Three points at one spot are distance 0 apart, so they form one node at every zoom
        // checked.
        QTest::newRow("one spot") << QVector<double>{0, 0, 0} << QVector<int>{1, 1, 1};
    }
    void levels() {
        QFETCH(QVector<double>, offsetsPx);
        QFETCH(QVector<int>, sizesAt11to13);
        QVector<LatLng> pts;
        for (double px : offsetsPx)
            pts.push_back(eastOf({49.8, 15.5}, px, 12));
        ClusterIndex index;
        index.build(pts);
        QCOMPARE(index.pointCount(), offsetsPx.size());
        QCOMPARE(index.levelSize(11), sizesAt11to13[0]);
        QCOMPARE(index.levelSize(12), sizesAt11to13[1]);
        QCOMPARE(index.levelSize(13), sizesAt11to13[2]);
        // Zoom 0 must always collapse these points, which lie within a few hundred pixels of each
        // other at zoom 12, into one node; kPointLevel holds every point on its own.
        QCOMPARE(index.levelSize(0), 1);
        QCOMPARE(index.levelSize(ClusterIndex::kPointLevel), offsetsPx.size());
    }

    void ancestorsAndUnchangedGroups() {
        // Two close points (50 px at 12) and one far away (1000 px at 12).
        const LatLng base{49.8, 15.5};
        ClusterIndex index;
        index.build({base, eastOf(base, 50, 12), eastOf(base, 1000, 12)});
        std::vector<ClusterIndex::Ref> refs;
        // QRectF(0, 0, 1, 1) covers the whole world in unit coordinates, so every node of the
        // level is returned.
        index.query(13, QRectF(0, 0, 1, 1), refs);
        QCOMPARE(int(refs.size()), 3);
        for (const auto &r : refs) {
            const ClusterIndex::Ref up = index.ancestor(r, 12);
            QCOMPARE(up.level, 12);
            const bool far = index.node(r).pointIndex == 2;
            QCOMPARE(index.node(up).count, far ? 1 : 2);  // the pair merges at 12, the far one stays
            // The far point is the same single node from 12 up to 13 and 20; the pair's node at 12
            // splits at 13, so the result is false for it.
            QCOMPARE(index.unchangedUpTo(up, 13), far);
            QCOMPARE(index.unchangedUpTo(up, 20), far);
        }
        // At zoom 0 all three points share one ancestor.
        QCOMPARE(index.node(index.ancestor(refs[0], 0)).count, 3);
    }

    void samePlaceStaysClusteredAtMaxZoom() {
        ClusterIndex index;
        // Identical points stay one node even at zoom 19, because distance 0 is within any radius.
        index.build({{50, 14}, {50, 14}});
        QCOMPARE(index.levelSize(19), 1);
        std::vector<ClusterIndex::Ref> refs;
        index.query(19, QRectF(0, 0, 1, 1), refs);
        QCOMPARE(int(refs.size()), 1);
        QCOMPARE(index.node(refs[0]).count, 2);
    }

    void nonFinitePointsLeftOut() {
        ClusterIndex index;
        // Out-of-range positions too: longitude 1e300 used to overflow the grid's cell numbers.
        index.build({{50, 14}, {qQNaN(), 14}, {50, qInf()}, {49, 15}, {95, 14}, {50, 1e300}, {-50, -200}});
        // Of the seven inputs only indices 0 and 3 are finite and in range.
        QCOMPARE(index.pointCount(), 2);
        std::vector<ClusterIndex::Ref> refs;
        index.query(0, QRectF(0, 0, 1, 1), refs);
        std::vector<int> leaves;
        for (const auto &r : refs)
            index.leaves(r, leaves);
        std::sort(leaves.begin(), leaves.end());
        QCOMPARE(leaves, (std::vector<int>{0, 3}));
    }

    void matchesBruteForceAndKeepsEveryPoint_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("spreadDeg");
        QTest::newRow("400 over the country") << 400 << 4.0;
        QTest::newRow("400 in a village") << 400 << 0.01;
    }
    void matchesBruteForceAndKeepsEveryPoint() {
        QFETCH(int, count);
        QFETCH(double, spreadDeg);
        // A fixed seed gives the same points on every run.
        QRandomGenerator rng(7);
        QVector<LatLng> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back({49.8 + (rng.generateDouble() - 0.5) * spreadDeg, 15.5 + (rng.generateDouble() - 0.5) * 2 * spreadDeg});
        ClusterIndex index;
        index.build(pts);
        // The brute-force pass uses an 80 px radius, so the index is checked against that radius
        // at every zoom.
        const std::vector<int> expected = bruteForceLevelSizes(pts, 80);
        for (int z = 0; z <= 20; ++z) {
            QCOMPARE(index.levelSize(z), expected[z]);
            // Every level holds every point exactly once.
            std::vector<ClusterIndex::Ref> refs;
            index.query(z, QRectF(0, 0, 1, 1), refs);
            QCOMPARE(int(refs.size()), index.levelSize(z));
            std::vector<int> leaves;
            int total = 0;
            for (const auto &r : refs) {
                index.leaves(r, leaves);
                // Summed counts must equal the input size, and after sorting, the distinct leaf
                // indices must number count too, so no point is lost or repeated.
                total += index.node(r).count;
            }
            QCOMPARE(total, count);
            std::sort(leaves.begin(), leaves.end());
            QCOMPARE(int(std::unique(leaves.begin(), leaves.end()) - leaves.begin()), count);
        }
    }

    void queryReturnsOnlyTheBox() {
        QVector<LatLng> pts;
        for (int i = 0; i < 50; ++i)
            pts.push_back(eastOf({50, 14}, i * 300, 14));  // 300 px apart at zoom 14: no clusters
        ClusterIndex index;
        index.build(pts);
        const QPointF a = MapGeometry::toUnit(pts[10]), b = MapGeometry::toUnit(pts[19]);
        std::vector<ClusterIndex::Ref> refs;
        // The x margin of 1e-9 is far below the 7.15e-5 spacing, so points 9 and 20 stay outside;
        // the y margin gives the box height, since all points share one latitude.
        index.query(14, QRectF(a - QPointF(1e-9, 1e-6), b + QPointF(1e-9, 1e-6)), refs);
        QCOMPARE(int(refs.size()), 10);
        for (const auto &r : refs) {
            const int i = index.node(r).pointIndex;
            QVERIFY(i >= 10 && i <= 19);
        }
    }
};

KELMORA_TEST_MAIN_CORE(TestMarkerCluster)
#include "test_marker_cluster.moc"
