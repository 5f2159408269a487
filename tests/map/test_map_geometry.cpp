// Projection, tile numbers, tile addresses, camera fits and spread layouts.
#include "map/map_geometry.h"
#include "map/marker_painter.h"
#include "map/tile_layer.h"
#include "map/tile_provider.h"
#include "support/test_main.h"

#include <cmath>

// Qt data-driven tests for the map maths: each `_data` slot fills a table of rows, and QTest runs
// the slot of the same name once per row, with QFETCH reading that row's columns.
class TestMapGeometry : public QObject {
    Q_OBJECT
private slots:
    void tileNumbers_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Worked rows: at zoom 0 one tile covers the world, so any point is tile (0,0). At zoom 1
        // the grid is 2 by 2, so the equator and prime meridian fall on the lower-right tile,
        // (1,1).
        QTest::newRow("prague z13") << 50.0755 << 14.4378 << 13 << 4424 << 2775;
        QTest::newRow("prague z0") << 50.0755 << 14.4378 << 0 << 0 << 0;
        QTest::newRow("null island z1") << 0.0 << 0.0 << 1 << 1 << 1;
        QTest::newRow("brno z15") << 49.1951 << 16.6068 << 15 << 17895 << 11226;
        // Near-polar latitudes must still land in the grid's edge rows rather than off it: at zoom
        // 3 the grid is 8 by 8, so the corners expect 0 and 7.
        QTest::newRow("north pole clamped") << 89.9 << -180.0 << 3 << 0 << 0;
        QTest::newRow("south-east corner") << -89.9 << 179.999 << 3 << 7 << 7;
    }
    void tileNumbers() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(int, zoom);
        QFETCH(int, x);
        QFETCH(int, y);
        // Expects tileAt to return whole tile column and row as a QPoint, x before y.
        QCOMPARE(MapGeometry::tileAt({lat, lon}, zoom), QPoint(x, y));
    }

    void projectionRoundTrip_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("zoom");
        QTest::newRow("prague") << 50.0755 << 14.4378 << 13.0;
        // A fractional zoom is included so project and unproject are checked between whole zoom
        // levels too.
        QTest::newRow("fractional zoom") << 48.5 << 12.1 << 7.37;
        QTest::newRow("southern west") << -33.86 << -70.65 << 19.0;
    }
    void projectionRoundTrip() {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, zoom);
        const LatLng back = MapGeometry::unproject(MapGeometry::project({lat, lon}, zoom), zoom);
        // Going to pixels and back must return the input within 1e-9 degrees in both latitude and
        // longitude.
        QVERIFY(std::abs(back.lat - lat) < 1e-9);
        QVERIFY(std::abs(back.lon - lon) < 1e-9);
    }

    void latitudesClamped() {
        const QPointF top = MapGeometry::toUnit({90.0, 0});
        // Latitude 90 must not give an infinite y. It must map to the unit square's top edge, y 0.
        QVERIFY(std::isfinite(top.y()));
        QCOMPARE(top.y(), 0.0);
        // The reverse holds too: the top edge comes back as kMaxLatitude, not 90.
        QCOMPARE(MapGeometry::fromUnit({0.5, 0}).lat, MapGeometry::kMaxLatitude);
    }

    void tileAddresses_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("maxNative");
        QTest::newRow("osm") << int(MapTileStyle::osm) << "https://tile.openstreetmap.org/13/4424/2775.png" << 19;
        QTest::newRow("topo") << int(MapTileStyle::openTopo) << "https://tile.opentopomap.org/13/4424/2775.png" << 17;
        // The satellite address puts the tile row before the column, so tile (4424, 2775) at zoom
        // 13 appears as 13/2775/4424.
        QTest::newRow("satellite: row before column")
            << int(MapTileStyle::esriSatellite)
            << "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/13/2775/4424" << 18;
    }
    void tileAddresses() {
        QFETCH(int, style);
        QFETCH(QString, url);
        QFETCH(int, maxNative);
        const auto s = MapTileStyle(style);
        QCOMPARE(MapTileStyles::tileUrl(MapTileServices::defaults().urlTemplate(s), 13, 4424, 2775), url);
        QCOMPARE(MapTileStyles::maxNativeZoom(s), maxNative);
        // A server at a given address keeps each style's path and only swaps the part in front of
        // it.
        const QString local = MapTileServices::atAddress("http://127.0.0.1:1").urlTemplate(s);
        QCOMPARE(local, "http://127.0.0.1:1" + MapTileStyles::pathTemplate(s));
    }

    void tileZoomScaledAboveNative_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("tileZoom");
        QTest::newRow("osm 19") << int(MapTileStyle::osm) << 19.0 << 19;
        QTest::newRow("satellite 19 uses 18") << int(MapTileStyle::esriSatellite) << 19.0 << 18;
        // Above a style's maximum native zoom, the layer keeps asking for tiles at that maximum.
        // Topo stops at 17, so view zooms 18 and 19 both use 17.
        QTest::newRow("topo 18 uses 17") << int(MapTileStyle::openTopo) << 18.0 << 17;
        QTest::newRow("topo 19 uses 17") << int(MapTileStyle::openTopo) << 19.0 << 17;
        // Below the cap the view zoom is rounded to the nearest whole level: 12.6 gives 13 and
        // 12.4 gives 12.
        QTest::newRow("fraction rounds") << int(MapTileStyle::osm) << 12.6 << 13;
        QTest::newRow("fraction rounds down") << int(MapTileStyle::osm) << 12.4 << 12;
    }
    void tileZoomScaledAboveNative() {
        QFETCH(int, style);
        QFETCH(double, zoom);
        QFETCH(int, tileZoom);
        TileLayer layer(TileLayer::forStyle(MapTileStyle(style), MapTileServices::defaults()), nullptr);
        QCOMPARE(layer.tileZoomFor(zoom), tileZoom);
    }

    void fitZoom_data() {
        QTest::addColumn<double>("south");
        QTest::addColumn<double>("west");
        QTest::addColumn<double>("north");
        QTest::addColumn<double>("east");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("maxZoom");
        QTest::addColumn<double>("zoom");
        const double m = MapGeometry::kMaxLatitude;
        // With padding 50 on each side, a 612 px view leaves 512 px. The whole world fills that at
        // zoom 1, since 256 × 2¹ = 512.
        QTest::newRow("world in 512 px") << -m << -180.0 << m << 180.0 << QSizeF(612, 612) << 50.0 << 19.0 << 1.0;
        // Only 356 − 100 = 256 px fits vertically, so the short side sets the zoom at 0.
        QTest::newRow("narrow side decides") << -m << -180.0 << m << 180.0 << QSizeF(1124, 356) << 50.0 << 19.0 << 0.0;
        // A box with no extent has nothing to fit, so the result is the maximum zoom passed in, 19
        // here and 16 in the next row.
        QTest::newRow("zero-size box: max zoom") << 50.0 << 14.0 << 50.0 << 14.0 << QSizeF(800, 600) << 50.0 << 19.0 << 19.0;
        QTest::newRow("zero-size box, lower max") << 50.0 << 14.0 << 50.0 << 14.0 << QSizeF(800, 600) << 50.0 << 16.0 << 16.0;
        // An 80 px view is smaller than the 100 px of margins. The result must still be finite and
        // is expected at 0, the lowest zoom passed.
        QTest::newRow("view smaller than margins") << 49.0 << 13.0 << 51.0 << 15.0 << QSizeF(80, 80) << 50.0 << 19.0 << 0.0;
    }
    void fitZoom() {
        QFETCH(double, south);
        QFETCH(double, west);
        QFETCH(double, north);
        QFETCH(double, east);
        QFETCH(QSizeF, view);
        QFETCH(double, padding);
        QFETCH(double, maxZoom);
        QFETCH(double, zoom);
        // fitBounds gets box, view size, padding, 0 and the maximum zoom. Every row also checks
        // that zoom and centre come out finite.
        const auto fit = MapGeometry::fitBounds(LatLngBounds({south, west}, {north, east}), view, padding, 0, maxZoom);
        QVERIFY(std::isfinite(fit.zoom));
        QVERIFY2(std::abs(fit.zoom - zoom) < 1e-6, qPrintable(QString::number(fit.zoom)));
        QVERIFY(fit.center.isFinite());
    }

    void fitCentresOnProjectedMiddle() {
        // The middle of the box on the map, not the mean latitude.
        const auto fit = MapGeometry::fitBounds(LatLngBounds({0, 0}, {60, 10}), QSizeF(800, 600), 0, 0, 19);
        // The target is the middle of the two corners after projection, which is not the mean of
        // their latitudes.
        const QPointF mid = (MapGeometry::toUnit({0, 0}) + MapGeometry::toUnit({60, 10})) / 2;
        QVERIFY(std::abs(MapGeometry::toUnit(fit.center).y() - mid.y()) < 1e-12);
        // The projection stretches higher latitudes, so the projected middle of 0 to 60 degrees
        // sits above latitude 30.
        QVERIFY(fit.center.lat > 30.0);
        // The fitted box's wider side fills the view.
        const double w = (MapGeometry::toUnit({0, 10}).x() - MapGeometry::toUnit({0, 0}).x()) * MapGeometry::worldSize(fit.zoom);
        const double h = (MapGeometry::toUnit({0, 0}).y() - MapGeometry::toUnit({60, 0}).y()) * MapGeometry::worldSize(fit.zoom);
        // With padding 0, at least one side must exactly fill the view, and neither may overflow
        // it.
        QVERIFY(std::abs(w - 800) < 1e-6 || std::abs(h - 600) < 1e-6);
        QVERIFY(w <= 800 + 1e-6 && h <= 600 + 1e-6);
    }

    // A turned camera: view pixels and the unit square map onto each other both ways, north
    // points where the turn says, and the north-up box around the view holds all its corners.
    void turnedCameraRoundTrip_data() {
        // Each row gives a rotation in degrees and the expected screen direction of north. Screen
        // y grows downward.
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QPointF>("north");  // where a step north of the centre goes on screen
        QTest::newRow("north up") << 0.0 << QPointF(0, -1);
        QTest::newRow("quarter clockwise") << 90.0 << QPointF(1, 0);
        QTest::newRow("half") << 180.0 << QPointF(0, 1);
        QTest::newRow("quarter anticlockwise") << -90.0 << QPointF(-1, 0);
        QTest::newRow("past a whole turn") << 450.0 << QPointF(1, 0);
        // A 30 degree clockwise turn moves north to (sin 30, −cos 30), that is (0.5, −0.866).
        QTest::newRow("30 degrees") << 30.0 << QPointF(0.5, -std::sqrt(3.0) / 2);
        QTest::newRow("-135 degrees") << -135.0 << QPointF(-std::sqrt(0.5), std::sqrt(0.5));
    }
    void turnedCameraRoundTrip() {
        QFETCH(double, rotation);
        QFETCH(QPointF, north);
        MapCamera cam;
        cam.center = {49.2, 16.6};
        cam.zoom = 14.3;
        cam.size = QSizeF(800, 600);
        // The rotation is normalized first, so 450 behaves like 90.
        cam.rotation = MapGeometry::normalizeRotation(rotation);
        // Both corners, an off-grid point and the centre must survive screen to map to screen
        // within 1e-6 px.
        for (const QPointF screen : {QPointF(0, 0), QPointF(800, 600), QPointF(123.5, 456.25), QPointF(400, 300)}) {
            const LatLng p = cam.toLatLng(screen);
            QVERIFY2((cam.toScreen(p) - screen).manhattanLength() < 1e-6, qPrintable(QString::number(cam.toScreen(p).x())));
        }
        QVERIFY((cam.toScreen(cam.center) - QPointF(400, 300)).manhattanLength() < 1e-9);
        // Step a thousandth of a degree north and take its unit screen direction. That direction
        // must match the row's north vector within 1e-3.
        const QPointF step = cam.toScreen(LatLng{cam.center.lat + 0.001, cam.center.lon}) - QPointF(400, 300);
        const QPointF dir = step / std::hypot(step.x(), step.y());
        QVERIFY2((dir - north).manhattanLength() < 1e-3, qPrintable(QStringLiteral("%1 %2").arg(dir.x()).arg(dir.y())));
        // A drag moves the map point under the pointer with it.
        const QPointF grab(600, 150), to(650, 190);
        const LatLng under = cam.toLatLng(grab);
        MapCamera moved = cam;
        // Panning subtracts the pointer's movement, converted to unit coordinates, from the
        // centre. The map point under (600,150) should then appear at (650,190).
        moved.center = MapGeometry::fromUnit(cam.centerUnit() - cam.unitDelta(to - grab));
        QVERIFY((moved.toScreen(under) - to).manhattanLength() < 1e-6);
        // visibleUnitRect(10) must enclose the view grown by 10 px on each side. The four grown
        // corners are tested, with 1e-12 slack for rounding.
        const QRectF box = cam.visibleUnitRect(10);
        for (const QPointF corner : {QPointF(-10, -10), QPointF(810, -10), QPointF(-10, 610), QPointF(810, 610)}) {
            const QPointF u = cam.toUnit(corner);
            QVERIFY(box.adjusted(-1e-12, -1e-12, 1e-12, 1e-12).contains(u));
        }
    }

    // Results must lie in (−180, 180]. −180 becomes 180, 190 wraps to −170, and −725 + 720 gives
    // −5.
    void rotationNormalized_data() {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("inside") << 30.0 << 30.0;
        QTest::newRow("half turn stays") << 180.0 << 180.0;
        QTest::newRow("minus half turn") << -180.0 << 180.0;
        QTest::newRow("past half") << 190.0 << -170.0;
        QTest::newRow("many turns") << -725.0 << -5.0;
        // Infinity and NaN give 0 instead of propagating.
        QTest::newRow("not finite") << double(INFINITY) << 0.0;
        QTest::newRow("nan") << double(NAN) << 0.0;
    }
    void rotationNormalized() {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(MapGeometry::normalizeRotation(in), out);
    }

    // On a turned map the fit holds the turned box: every corner inside the margins, one of
    // them on a margin; a quarter turn fits a box as its side-swapped twin does north up.
    void turnedFitHoldsTheBox_data() {
        QTest::addColumn<double>("rotation");
        QTest::newRow("0") << 0.0;
        QTest::newRow("30") << 30.0;
        QTest::newRow("90") << 90.0;
        QTest::newRow("-135") << -135.0;
    }
    void turnedFitHoldsTheBox() {
        QFETCH(double, rotation);
        const LatLngBounds box({49.0, 16.0}, {49.05, 16.3});  // wide, low
        const QSizeF view(800, 600);
        // The extra last argument turns the fit. Padding 50 leaves 700 by 500 px inside the
        // margins of an 800 by 600 view.
        const auto fit = MapGeometry::fitBounds(box, view, 50, 0, 19, rotation);
        MapCamera cam;
        cam.center = fit.center;
        cam.zoom = fit.zoom;
        cam.size = view;
        cam.rotation = rotation;
        double minGap = INFINITY;
        for (const LatLng c : {box.southWest(), box.northEast(), LatLng{box.southWest().lat, box.northEast().lon},
                               LatLng{box.northEast().lat, box.southWest().lon}}) {
            const QPointF s = cam.toScreen(c);
            QVERIFY2(s.x() >= 50 - 1e-6 && s.x() <= 750 + 1e-6 && s.y() >= 50 - 1e-6 && s.y() <= 550 + 1e-6,
                     qPrintable(QStringLiteral("%1, %2").arg(s.x()).arg(s.y())));
            // minGap tracks the smallest distance from any corner to any margin. A tight fit makes
            // it 0, so at least one corner touches a margin.
            minGap = std::min({minGap, s.x() - 50, 750 - s.x(), s.y() - 50, 550 - s.y()});
        }
        QVERIFY(std::abs(minGap) < 1e-6);
        // At a quarter turn the box's east–west extent runs down the screen and its north–south
        // extent across it. The zoom is therefore log2 of the smaller of 700/(h·256) and
        // 500/(w·256).
        if (rotation == 90.0) {
            const QPointF a = MapGeometry::toUnit(box.southWest()), b = MapGeometry::toUnit(box.northEast());
            const double w = std::abs(b.x() - a.x()), h = std::abs(b.y() - a.y());
            QVERIFY(std::abs(fit.zoom - std::log2(std::min(700 / (h * 256), 500 / (w * 256)))) < 1e-9);
        }
    }

    void boundsSkipNonFinite() {
        LatLngBounds b;
        // A NaN latitude must not start the bounds, which stay empty.
        b.extend({qQNaN(), 1});
        QVERIFY(b.isEmpty());
        b.extend({50, 14});
        // An infinite longitude, latitude 95 and longitude 200 are all skipped. The result spans
        // only (50,14) to (51,15).
        b.extend({49, qInf()});
        b.extend({95, 14});   // past the pole
        b.extend({50, 200});  // past the antimeridian
        b.extend({51, 15});
        QCOMPARE(b.southWest(), (LatLng{50, 14}));
        QCOMPARE(b.northEast(), (LatLng{51, 15}));
    }

    void spreadCircle_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("offset");
        // Small groups sit on a circle of radius 40, starting east and stepping by 360/count
        // degrees clockwise on screen. Index 1 of 2 lands at 180°, giving (−40, 0).
        QTest::newRow("2 of 2") << 2 << 1 << QPointF(-40, 0);
        QTest::newRow("1 of 4") << 4 << 0 << QPointF(40, 0);
        QTest::newRow("2 of 4") << 4 << 1 << QPointF(0, 40);
        // Index 7 of 8 lands at 315°, giving (40·√0.5, −40·√0.5).
        QTest::newRow("8 of 8") << 8 << 7 << QPointF(40 * std::sqrt(0.5), -40 * std::sqrt(0.5));
    }
    void spreadCircle() {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QPointF, offset);
        // spreadOffsets returns exactly count offsets, one per marker.
        const QVector<QPointF> o = MapGeometry::spreadOffsets(count);
        QCOMPARE(o.size(), count);
        QVERIFY(std::abs(o[index].x() - offset.x()) < 1e-9 && std::abs(o[index].y() - offset.y()) < 1e-9);
    }

    void spreadSpiral_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("9") << 9;
        QTest::newRow("25") << 25;
    }
    void spreadSpiral() {
        QFETCH(int, count);
        // These counts are checked for spiral properties rather than exact positions.
        const QVector<QPointF> o = MapGeometry::spreadOffsets(count);
        QCOMPARE(o.size(), count);
        // A spiral: every marker off the centre symbol, farther out the lower its index, and no
        // two markers closer than a marker's size.
        for (int i = 0; i < count; ++i) {
            // Every offset must be more than 11 px from the centre.
            QVERIFY(std::hypot(o[i].x(), o[i].y()) > 11);
            if (i > 0)
                QVERIFY(std::hypot(o[i - 1].x(), o[i - 1].y()) > std::hypot(o[i].x(), o[i].y()));
            for (int j = 0; j < i; ++j)
                QVERIFY(std::hypot(o[i].x() - o[j].x(), o[i].y() - o[j].y()) > 16);
        }
    }

    void textForms() {
        // The text forms are the enum's name and value joined by a dot.
        QCOMPARE(MapTileStyles::toText(MapTileStyle::esriSatellite), "MapTileStyle.esriSatellite");
        QCOMPARE(MarkerStyles::toText(MarkerStyle::dots), "MarkerStyle.dots");
        // Expected sizes in pixels for each marker look and flag value.
        QCOMPARE(MarkerStyles::size(MarkerLook::circle, true), 20.0);
        QCOMPARE(MarkerStyles::size(MarkerLook::pin, false), 24.0);
        QCOMPARE(MarkerStyles::size(MarkerLook::dot, true), 10.0);
    }
};

// Runs the test class under the project's GUI test entry point. The .moc include supplies
// Q_OBJECT's generated code.
KELMORA_TEST_MAIN_GUI(TestMapGeometry)
#include "test_map_geometry.moc"
