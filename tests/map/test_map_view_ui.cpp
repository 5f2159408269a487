// The map view offscreen: layers at known pixels, taps, clusters, the camera controller, and
// the tile layer against the local tile server (header, styles, throttling, retries).
#include <QApplication>
#include <QNativeGestureEvent>

#include "map/map_view.h"
#include "support/test_main.h"
#include <QSignalSpy>
#include "support/tile_server.h"
#include "utils/implementation_settings.h"

#include <QRandomGenerator>
#include <QWheelEvent>
#include <cmath>
#include <memory>

namespace {
// The centre given to views built with explicit options; the tile paths checked further down, such
// as /13/4424/2775.png at zoom 13, are the tiles around this point.
const LatLng kCenter{50.0755, 14.4378};
// Default marker colour; pixel checks compare drawn markers against it.
const QColor kBlue(0x21, 0x96, 0xF3);
// Used for the polygon stroke and fill, and for the pin marker.
const QColor kGreen(0x4C, 0xAF, 0x50);
// Colour of the drawn polyline (track).
const QColor kTrack(0xE9, 0x1E, 0x63);

// Copies the view's camera and stamps the widget's real pixel size onto it, so toLatLng and
// toScreen work against the extent actually on screen. Every pixel-to-position conversion in the
// tests goes through this.
MapCamera cameraFor(const MapView &v) {
    MapCamera c = v.camera();
    c.size = v.size();
    return c;
}

// Compares only red, green and blue, each by absolute difference, and ignores alpha. For example
// (0xE0,0xE0,0xE0) against (0xE5,0xDE,0xE0) differs by 5, 2 and 0, so it passes the default
// tolerance of 6. A tolerance of 0 demands an exact match.
bool near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Gives the #rrggbb name so that failure messages show the colour actually found.
QString describe(QColor c) { return c.name(); }

// Fills MapMarker in its field order: key, position, colour, look, selected. With the defaults it
// is an unselected blue circle.
MapMarker marker(const QString &key, LatLng pos, QColor color = kBlue, MarkerLook look = MarkerLook::circle,
                 bool selected = false) {
    return {key, pos, color, look, selected};
}

// Each call gives a caching provider over its own fresh in-memory store, so no tile is cached from
// an earlier call. The header parts come from ImplementationSettings; a later test shows such a
// provider joins name and id as "name (id)".
std::shared_ptr<CachingTileProvider> tileProvider() {
    return std::make_shared<CachingTileProvider>(std::make_shared<MemoryTileStore>(),
                                                 QString::fromLatin1(ImplementationSettings::kUserAgentClientName),
                                                 QString::fromLatin1(ImplementationSettings::kApplicationId));
}

// Takes every request and never answers: tiles stay loading, as while a slow store or server
// has not yet answered.
struct SilentTileProvider : TileProvider {
    // URLs in the order they were asked; their count is taken as the number of tiles the layer
    // wanted.
    QStringList asked;
    QString agent;
    // The callback is dropped, so a requested tile neither completes nor fails and stays loading.
    void fetch(const QString &url, QObject *, Callback) override { asked << url; }
    // Keeps whatever header the layer sets, so it can be read back.
    QString userAgent() const override { return agent; }
    void setUserAgent(const QString &value) override { agent = value; }
};

// Owns a controller and the view bound to it. The controller is declared first, so it is built
// before the view and destroyed after it. Resizing and showing lays the view out; the controller
// refuses moves until then, as a test below shows.
struct View {
    MapController controller;
    MapView view;
    explicit View(MapViewOptions o = {}, QSize size = QSize(800, 600)) : view(o, &controller) {
        view.resize(size);
        view.show();
    }
    // Camera with the widget's actual size, for pixel/position conversions.
    MapCamera cam() const { return cameraFor(view); }
    // Renders the widget into an image without a real screen. Several tests call it before reading
    // drawnClusters or tapping, so that the frame they check against has been drawn.
    QImage shot() { return view.grab().toImage(); }
};
}  // namespace

// Holds one local tile server for the whole run. Its mode and request log are per-test state that
// init() resets.
class TestMapViewUi : public QObject {
    Q_OBJECT
    TileServer server_;

private slots:
    // Started once; every tile-layer test depends on its address.
    void initTestCase() { QVERIFY(server_.start()); }
    // Resets to serving tiles and clears the log before each test, so request counts start at zero
    // and a NotFound or NoAnswer mode from an earlier test does not leak in.
    void init() {
        server_.setMode(TileServer::Mode::Tile);
        server_.clearLog();
    }

    // Every layer is placed by converting screen pixels through the camera, so it must land on
    // exactly those pixels. With no tile layer the background is the 0xE0 grey.
    void layersAtKnownPixels() {
        View v;
        const MapCamera cam = v.cam();
        // Default options open at zoom 13.
        QCOMPARE(v.view.zoom(), 13.0);
        const auto at = [&](double x, double y) { return cam.toLatLng({x, y}); };
        // A 200 px square spanning x 450..650 and y 350..550, with a 2 px green stroke and a fill
        // of green at alpha int(0.15*255) = 38.
        v.view.setPolygons({{{at(450, 350), at(650, 350), at(650, 550), at(450, 550)}, kGreen, 2.0,
                             QColor(kGreen.red(), kGreen.green(), kGreen.blue(), int(0.15 * 255)), std::nullopt}});
        // A horizontal 4 px track from x 100 to x 300 at y 400.
        v.view.setPolylines({{{at(100, 400), at(300, 400)}, kTrack, 4.0, std::nullopt}});
        // find_2 and find_3 lie about 5 px apart and merge into a cluster. find_4 is selected and
        // find_5 is a pin; the rest stand alone.
        v.view.setMarkers({marker("find_1", at(200, 150)), marker("find_2", at(600, 150)),
                           marker("find_3", at(605, 152)), marker("find_4", at(300, 250), kBlue, MarkerLook::circle, true),
                           marker("find_5", at(100, 250), kGreen, MarkerLook::pin)});
        const QImage img = v.shot();
        QCOMPARE(img.size(), QSize(800, 600));
        // (10,10) is covered by no layer, so it shows the background.
        QVERIFY2(near(img.pixelColor(10, 10), QColor(0xE0, 0xE0, 0xE0)), qPrintable(describe(img.pixelColor(10, 10))));
        QVERIFY2(near(img.pixelColor(200, 150), kBlue), qPrintable(describe(img.pixelColor(200, 150))));
        // The white border of a 16 px circle, and nothing beyond it but its shadow.
        QVERIFY(near(img.pixelColor(200, 150 - 8), Qt::white, 40));
        // 12 px left of the centre lies past the circle's 8 px radius. Only background, lightly
        // darkened by the shadow, is allowed there.
        QVERIFY(near(img.pixelColor(200 - 12, 150), QColor(0xE0, 0xE0, 0xE0), 12));
        // A selected marker is painted in the selection colour, not its own blue.
        QVERIFY2(near(img.pixelColor(300, 250), MarkerStyles::kSelectedColor), qPrintable(describe(img.pixelColor(300, 250))));
        // Offset up and left from the pin's position, onto its head.
        QVERIFY(near(img.pixelColor(100 - 4, 250 - 3), kGreen, 10));  // the pin's head
        QVERIFY2(near(img.pixelColor(200, 400), kTrack), qPrintable(describe(img.pixelColor(200, 400))));
        // y 404 is 4 px below a 4 px line drawn on y 400, so it lies outside the line's 2 px
        // half-width.
        QVERIFY(near(img.pixelColor(200, 404), QColor(0xE0, 0xE0, 0xE0)));
        // The fill at alpha 0.15 over the 224 grey is expected at about (201, 216, 202) for green
        // (76, 175, 80); for example red is 0.85*224 + 0.15*76 = 201.8, truncated to 201. The
        // tolerance of 3 covers alpha 38/255 not being exactly 0.15.
        const QColor fill(int(0.85 * 224 + 0.15 * kGreen.red()), int(0.85 * 224 + 0.15 * kGreen.green()),
                          int(0.85 * 224 + 0.15 * kGreen.blue()));
        QVERIFY2(near(img.pixelColor(550, 450), fill, 3), qPrintable(describe(img.pixelColor(550, 450))));
        // x 450 is the polygon's left edge, so the stroke colour is expected there.
        QVERIFY(near(img.pixelColor(450, 450), kGreen, 10));
        // The two markers 5 px apart make one cluster symbol at their weighted centre.
        const auto clusters = v.view.drawnClusters();
        // Only the close pair clusters; the other markers are far enough apart.
        QCOMPARE(clusters.size(), 1);
        // The second member of each drawnClusters entry is the member count.
        QCOMPARE(clusters[0].second, 2);
        // Midpoint of (600,150) and (605,152) is (602.5, 151).
        QVERIFY((clusters[0].first - QPointF(602.5, 151)).manhattanLength() < 0.5);
        // A point inside the cluster symbol's body, which is painted in the cluster colour.
        QVERIFY2(near(img.pixelColor(596, 144), MarkerStyles::kClusterColor, 10), qPrintable(describe(img.pixelColor(596, 144))));
        // The lone blue circle that find_2 would draw at (600,150) is absent; the cluster symbol
        // replaces it.
        QVERIFY(!near(img.pixelColor(600, 150), kBlue, 30));
    }

    // An exception from a mapTapped slot is caught by the view and logged as a warning.
    // ignoreMessage also makes the test fail if that exact warning never appears.
    void throwingHandlerStaysInTheView() {
        View v;
        connect(&v.view, &MapView::mapTapped, this, [] { throw std::runtime_error("screen failed"); });
        // Draws a frame first so the click lands on a laid-out, painted view.
        v.shot();
        QTest::ignoreMessage(QtWarningMsg, "map tap handler failed: screen failed");
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, QPoint(100, 100));
    }

    // A tap inside a marker emits markerTapped with its key and no mapTapped. A tap on bare map
    // emits mapTapped with the position under the pointer.
    void tapsReachMarkersAndMap() {
        View v;
        const MapCamera cam = v.cam();
        v.view.setMarkers({marker("find_7", cam.toLatLng({200, 150}))});
        v.shot();
        QSignalSpy markers(&v.view, &MapView::markerTapped);
        QSignalSpy map(&v.view, &MapView::mapTapped);
        // (205,153) is 5 and 3 px off the marker's centre, still inside its 16 px symbol.
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, QPoint(205, 153));
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers[0][0].toString(), "find_7");
        QCOMPARE(map.size(), 0);
        // The marker tap glides the centre onto the marker, keeping the zoom.
        QTRY_VERIFY(!v.view.isAnimating());
        // The marker's position, mapped through the camera after the glide, lies within 1 px of
        // the view centre (400,300).
        QVERIFY((v.cam().toScreen(cam.toLatLng({200, 150})) - QPointF(400, 300)).manhattanLength() < 1);
        QCOMPARE(v.view.zoom(), 13.0);
        v.shot();
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(map.size(), 1);
        const LatLng tapped = map[0][0].value<LatLng>();
        // The reported position maps back onto the clicked pixel almost exactly.
        QVERIFY((v.cam().toScreen(tapped) - QPointF(100, 100)).manhattanLength() < 1e-6);
    }

    // The slot deletes the whole View, and with it the emitting MapView, while the click is still
    // being handled. The test passes only if the view does not touch itself after emitting.
    void handlerClosingTheMapIsSafe() {
        auto *v = new View;
        v->view.setMarkers({marker("find_1", v->cam().toLatLng({200, 150}))});
        v->shot();
        QPointer<MapView> guard(&v->view);
        // v is captured by reference so the slot can null the test's own pointer. The QPointer
        // guard then confirms the widget itself is gone.
        connect(&v->view, &MapView::markerTapped, this, [&v] { delete v; v = nullptr; });
        QTest::mouseClick(&v->view, Qt::LeftButton, {}, QPoint(200, 150));
        QVERIFY(!v);
        QVERIFY(!guard);
    }

    // Two markers 50 px apart straddle the centre at zoom 13 and form one cluster. Tapping it
    // animates to the camera fitBounds gives for the pair, with 50 px padding and zoom limited to
    // 0..19.
    void clusterTapFitsItsMembers() {
        View v;
        const MapCamera cam = v.cam();
        // Both markers lie on y 300, so the fit is decided by their horizontal spread.
        const LatLng a = cam.toLatLng({380, 300}), b = cam.toLatLng({430, 300});
        v.view.setMarkers({marker("find_1", a), marker("find_2", b)});
        v.shot();
        QCOMPARE(v.view.drawnClusters().size(), 1);
        const QPointF c = v.view.drawnClusters()[0].first;
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, c.toPoint());
        QVERIFY(v.view.isAnimating());
        QTRY_VERIFY(!v.view.isAnimating());
        // 50 px must grow to 800 - 2*50 = 700 px, a factor of 14. That is log2(14) ≈ 3.81 levels
        // above 13, about 16.81, which is inside the checked 16..19 range.
        const auto fit = MapGeometry::fitBounds(LatLngBounds(a, b), QSizeF(800, 600), 50, 0, 19);
        QVERIFY(std::abs(v.view.zoom() - fit.zoom) < 1e-9);
        QVERIFY(v.view.zoom() > 16 && v.view.zoom() < 19);
        v.shot();
        // At the fitted zoom the pair is 700 px apart, so nothing clusters.
        QCOMPARE(v.view.drawnClusters().size(), 0);
        QCOMPARE(v.view.hitTest(v.cam().toScreen(a)).kind, MapView::HitResult::Marker);
        // Both markers sit 50 px inside the edges after the fit.
        QVERIFY(std::abs(v.cam().toScreen(a).x() - 50) < 1e-6);
        QVERIFY(std::abs(v.cam().toScreen(b).x() - 750) < 1e-6);
    }

    // The row names hold the expected arrangement: 3 members spread on a circle, 12 on a spiral.
    void clusterOnOneSpotSpreadsAndGathers_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("circle of 3") << 3;
        QTest::newRow("spiral of 12") << 12;
    }
    // Markers on the very same spot never separate by zooming. A tap on their cluster zooms to the
    // maximum of 19, centres the spot and spreads the members out by
    // MapGeometry::spreadOffsets(count). A second tap gathers them again.
    void clusterOnOneSpotSpreadsAndGathers() {
        QFETCH(int, count);
        View v;
        QVector<MapMarker> ms;
        for (int i = 0; i < count; ++i)
            ms.push_back(marker(QStringLiteral("find_%1").arg(i), {50.08, 14.43}));
        v.view.setMarkers(ms);
        v.shot();
        // value(0) gives a default (0,0) entry if no cluster was drawn, so the click then misses
        // instead of indexing out of range.
        const QPointF c = v.view.drawnClusters().value(0).first;
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, c.toPoint());
        QTRY_VERIFY(v.view.isSpread());
        QCOMPARE(v.view.zoom(), 19.0);
        v.shot();
        const QPointF centre = v.cam().toScreen(LatLng{50.08, 14.43});
        QVERIFY((centre - QPointF(400, 300)).manhattanLength() < 1e-6);
        QSignalSpy taps(&v.view, &MapView::markerTapped);
        // The pixel offsets from the centre at which each spread member is expected to be hit.
        const QVector<QPointF> offsets = MapGeometry::spreadOffsets(count);
        for (const QPointF &o : offsets)
            QCOMPARE(v.view.hitTest(centre + o).kind, MapView::HitResult::Marker);
        // A second tap on the cluster gathers it (once the clusters have settled).
        QTRY_VERIFY(!v.view.isClusterTransitionRunning());
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, centre.toPoint());
        QVERIFY(!v.view.isSpread());
        // Neither the spreading tap nor the gathering tap counts as a marker tap.
        QCOMPARE(taps.size(), 0);
        v.shot();
        // Once gathered, the first spread position is empty again.
        QCOMPARE(v.view.hitTest(centre + offsets[0]).kind, MapView::HitResult::None);
    }

    // At zoom 12 the pair is 50 px apart and clustered; one level up doubles that to 100 px and
    // splits it. While the markers move to their new places, taps are held, and they are honoured
    // once the transition ends.
    void zoomStepSplitsClustersWithMotionAndHoldsTaps() {
        View v(MapViewOptions{kCenter, 12});
        const MapCamera cam = v.cam();
        const LatLng a = cam.toLatLng({380, 300}), b = cam.toLatLng({430, 300});  // 50 px apart at 12
        v.view.setMarkers({marker("find_1", a), marker("find_2", b)});
        v.shot();
        QCOMPARE(v.view.drawnClusters().size(), 1);
        QVERIFY(!v.view.isClusterTransitionRunning());
        QVERIFY(v.controller.move(kCenter, 13));  // 100 px apart: two markers
        QVERIFY(v.view.isClusterTransitionRunning());
        // A's final screen position under the new camera, where it will stop.
        const QPointF finalA = v.cam().toScreen(a);
        QSignalSpy taps(&v.view, &MapView::markerTapped);
        v.shot();
        QCOMPARE(v.view.drawnClusters().size(), 0);
        // During the transition this tap emits nothing, even though it aims at the marker's final
        // spot.
        v.view.tapAt(finalA);  // held while the markers move
        QCOMPARE(taps.size(), 0);
        QTRY_VERIFY(!v.view.isClusterTransitionRunning());
        v.shot();
        // The same point, after settling, now hits find_1.
        v.view.tapAt(finalA);
        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps[0][0].toString(), "find_1");
    }

    // Before layout the controller is not ready: move returns false and the zoom stays at the
    // default 13.
    void controllerRefusesUntilLaidOutAndAfterViewIsGone() {
        MapController controller;
        auto *view = new MapView(MapViewOptions{}, &controller);
        QVERIFY(!controller.isReady());
        QVERIFY(!controller.move({49, 15}, 10));
        QCOMPARE(controller.zoom(), 13.0);
        // Resizing and showing makes the controller accept moves.
        view->resize(640, 480);
        view->show();
        QVERIFY(controller.move({49, 15}, 10));
        QCOMPARE(controller.center().lat, 49.0);
        QCOMPARE(controller.zoom(), 10.0);
        // Zoom held to 0..19; a zero-size box fits at the maximum, never NaN.
        QVERIFY(controller.move({49, 15}, 25));
        QCOMPARE(controller.zoom(), 19.0);
        // A box made of one point has zero extent, which would call for unbounded zoom; it is held
        // at 19.
        QVERIFY(controller.fitCamera(LatLngBounds({49.5, 15.5}, {49.5, 15.5}), 50));
        QCOMPARE(controller.zoom(), 19.0);
        QVERIFY(controller.fitCamera(LatLngBounds({49.5, 15.5}, {49.5, 15.5}), 50, 19, 0));
        // A default-constructed bounds object is refused.
        QVERIFY(!controller.fitCamera(LatLngBounds(), 50));
        // A NaN latitude is refused.
        QVERIFY(!controller.move({qQNaN(), 15}, 10));
        // Starts a 200 ms animation that the deletion below interrupts.
        QVERIFY(controller.animateTo({50, 14}, 12, 200));
        // The view goes away while the controller lives on. The controller must then report not
        // ready, refuse moves and keep a finite zoom.
        delete view;  // mid-animation
        QVERIFY(!controller.isReady());
        QVERIFY(!controller.move({50, 14}, 12));
        QVERIFY(std::isfinite(controller.zoom()));
    }

    // The eased 150 ms animation must end exactly on its target. More than two cameraChanged
    // signals show that intermediate frames were emitted, not only a jump.
    void animatedMoveEndsOnTarget() {
        View v;
        QSignalSpy changes(&v.controller, &MapController::cameraChanged);
        QVERIFY(v.controller.animateTo({49.0, 16.0}, 9.5, 150, QEasingCurve::InOutQuad));
        QTRY_VERIFY(!v.view.isAnimating());
        QVERIFY(std::abs(v.controller.center().lat - 49.0) < 1e-9);
        QVERIFY(std::abs(v.controller.center().lon - 16.0) < 1e-9);
        QCOMPARE(v.controller.zoom(), 9.5);
        QVERIFY(changes.size() > 2);
    }

    void wheelZoomKeepsThePointUnderTheCursor() {
        View v;
        const QPointF cursor(620, 120);
        const LatLng under = v.cam().toLatLng(cursor);
        // angleDelta 240 is two standard 120-step notches, expected to zoom one level, from 13 to
        // 14. The map position under the cursor stays under it.
        QWheelEvent wheel(cursor, v.view.mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&v.view, &wheel);
        QCOMPARE(v.view.zoom(), 14.0);
        QVERIFY((v.cam().toScreen(under) - cursor).manhattanLength() < 1e-6);
    }

    // The zoom gesture's value is a change in scale, so a value of 1.0 means a factor of 2, one
    // level. Two such steps give 13 + 2 = 15 about the fingers' point.
    void touchpadPinchZoomsAroundTheGesture() {
        View v;
        const QPointF at(600, 150);
        const LatLng under = v.cam().toLatLng(at);
        // Sends one native gesture event at the fixed point and reports whether the view accepted
        // it.
        auto gesture = [&](Qt::NativeGestureType type, double value) {
            QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, v.view.mapToGlobal(at),
                                  value, QPointF());
            QApplication::sendEvent(&v.view, &e);
            return e.isAccepted();
        };
        QVERIFY(gesture(Qt::BeginNativeGesture, 0));
        // Two steps that double the scale each: two zoom levels in, the fingers' point held.
        QVERIFY(gesture(Qt::ZoomNativeGesture, 1.0));
        QVERIFY(gesture(Qt::ZoomNativeGesture, 1.0));
        QVERIFY(gesture(Qt::EndNativeGesture, 0));
        QVERIFY(std::abs(v.view.zoom() - 15.0) < 1e-9);
        QVERIFY((v.cam().toScreen(under) - at).manhattanLength() < 1e-6);
        // A pinch out past the limit stops at 19; a broken factor is ignored.
        QVERIFY(gesture(Qt::ZoomNativeGesture, 1000.0));
        QCOMPARE(v.view.zoom(), 19.0);
        QVERIFY(gesture(Qt::ZoomNativeGesture, -1.0));
        QCOMPARE(v.view.zoom(), 19.0);
    }

    // While dragging, the grabbed point follows the pointer exactly. The 10 ms gaps give the
    // release a speed, so the map flings on. A double click zooms one level about the clicked
    // point.
    void dragPansAndDoubleClickZooms() {
        View v;
        const LatLng start = v.view.center();
        QTest::mousePress(&v.view, Qt::LeftButton, {}, QPoint(400, 300));
        // Pointer events 10 ms apart give the drag a speed.
        QTest::mouseMove(&v.view, QPoint(420, 310), 10);
        QTest::mouseMove(&v.view, QPoint(460, 330), 10);
        // The point that was at the centre follows the pointer.
        QVERIFY((v.cam().toScreen(start) - QPointF(460, 330)).manhattanLength() < 1e-6);
        QSignalSpy taps(&v.view, &MapView::mapTapped);
        QTest::mouseRelease(&v.view, Qt::LeftButton, {}, QPoint(460, 330), 10);
        QCOMPARE(taps.size(), 0);  // a drag is no tap
        // A quick drag flings on in its direction for a moment.
        QVERIFY(v.view.isAnimating());
        QTRY_VERIFY(!v.view.isAnimating());
        const QPointF landed = v.cam().toScreen(start);
        // The fling carried the start point further along the drag's +x, +y direction, past where
        // the release left it.
        QVERIFY(landed.x() > 460 && landed.y() > 330);

        const QPointF at(300, 200);
        const LatLng under = v.cam().toLatLng(at);
        // Animated; the checks wait for it to finish.
        QTest::mouseDClick(&v.view, Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY(!v.view.isAnimating());
        QCOMPARE(v.view.zoom(), 14.0);
        QVERIFY((v.cam().toScreen(under) - at).manhattanLength() < 1e-6);
    }

    // On a turned map markers and clusters are drawn and hit where their positions turned to,
    // still upright; a tap on the bare map names the position under it.
    void turnedMapHitsMarkersWhereTheyAreDrawn() {
        // The map is turned 90 degrees clockwise about the view centre. Markers keep their upright
        // 16 px symbols but sit and are hit at their turned positions.
        View v;
        const MapCamera north = v.cam();
        const LatLng single = north.toLatLng({600, 150});
        v.view.setMarkers({marker("find_1", single), marker("find_2", north.toLatLng({200, 450})),
                           marker("find_3", north.toLatLng({204, 452}))});
        // rotate() turns about the centre, leaving the centre position as it was.
        QVERIFY(v.controller.rotate(90));
        QCOMPARE(v.controller.rotation(), 90.0);
        QCOMPARE(v.view.center(), north.center);  // turned about the view's centre
        const QImage img = v.shot();
        // (600, 150) is (200, -150) from the centre; a quarter turn clockwise takes it to (150, 200).
        const QPointF at = v.cam().toScreen(single);
        QVERIFY((at - QPointF(550, 500)).manhattanLength() < 1e-6);
        QCOMPARE(v.view.hitTest(at).kind, MapView::HitResult::Marker);
        // (7,-7) is about 9.9 px from the centre, beyond an 8 px circle but inside a ±8 px square,
        // so the hit area is the square box.
        QCOMPARE(v.view.hitTest(at + QPointF(7, -7)).kind, MapView::HitResult::Marker);  // upright 16 px box
        // The marker's unturned pixel is now bare map.
        QCOMPARE(v.view.hitTest(QPointF(600, 150)).kind, MapView::HitResult::None);
        QVERIFY2(near(img.pixelColor(550, 500), kBlue), qPrintable(describe(img.pixelColor(550, 500))));
        QVERIFY(near(img.pixelColor(600, 150), QColor(0xE0, 0xE0, 0xE0)));
        const auto clusters = v.view.drawnClusters();
        QCOMPARE(clusters.size(), 1);
        // The pair's centre (202, 451) is (-198, 151) from the centre: turned, (-151, -198).
        QVERIFY2((clusters[0].first - QPointF(249, 102)).manhattanLength() < 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(clusters[0].first.x()).arg(clusters[0].first.y())));
        QSignalSpy markers(&v.view, &MapView::markerTapped);
        QSignalSpy map(&v.view, &MapView::mapTapped);
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers[0][0].toString(), "find_1");
        QTRY_VERIFY(!v.view.isAnimating());
        // The tap glides to the marker but keeps the turn, as the next check confirms.
        QVERIFY((v.cam().toScreen(single) - QPointF(400, 300)).manhattanLength() < 1);  // glided to the centre
        QCOMPARE(v.view.rotation(), 90.0);
        v.shot();
        QTest::mouseClick(&v.view, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(map.size(), 1);
        QVERIFY((v.cam().toScreen(map[0][0].value<LatLng>()) - QPointF(100, 100)).manhattanLength() < 1e-6);
    }

    // Right-drag and Ctrl-drag turn the map with the pointer about the centre, a turn ending
    // near north snaps to it; Shift+Left/Right turn by steps and N brings north up; the
    // touchpad's rotate gesture turns about the fingers.
    void dragsKeysAndGesturesTurnTheMap() {
        // The pointer's angle about the centre (400,300) sets the turn. (600,300) is 0 degrees at
        // radius 200, (541,441) is about 45 and (400,500) is 90. Screen y grows downward, so the
        // angle increases clockwise.
        View v;
        const LatLng centre = v.view.center();
        QSignalSpy taps(&v.view, &MapView::mapTapped);
        QTest::mousePress(&v.view, Qt::RightButton, {}, QPoint(600, 300));  // 0 degrees about the centre
        QTest::mouseMove(&v.view, QPoint(541, 441), 10);                  // 45
        QTest::mouseMove(&v.view, QPoint(400, 500), 10);                  // 90
        QVERIFY(std::abs(v.view.rotation() - 90.0) < 1e-6);
        QTest::mouseRelease(&v.view, Qt::RightButton, {}, QPoint(400, 500), 10);
        QVERIFY(std::abs(v.view.rotation() - 90.0) < 1e-6);
        QVERIFY((v.cam().toScreen(centre) - QPointF(400, 300)).manhattanLength() < 1e-6);

        // Back by 85 degrees leaves 5: near enough to north to snap when the drag ends.
        const double back = -85.0 * M_PI / 180.0;
        QTest::mousePress(&v.view, Qt::LeftButton, Qt::ControlModifier, QPoint(600, 300));
        QTest::mouseMove(&v.view, QPoint(400 + int(std::lround(200 * std::cos(back))), 300 + int(std::lround(200 * std::sin(back)))), 10);
        QVERIFY(std::abs(v.view.rotation() - 5.0) < 0.5);
        QTest::mouseRelease(&v.view, Qt::LeftButton, Qt::ControlModifier, QPoint(417, 101), 10);
        QCOMPARE(v.view.rotation(), 0.0);
        QCOMPARE(taps.size(), 0);  // turning is no tap

        // StrongFocus is needed for the key presses below to reach the view.
        QCOMPARE(v.view.focusPolicy(), Qt::StrongFocus);
        // Shift+Right turns by one step; Shift+Left twice then ends one step the other way.
        QTest::keyClick(&v.view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(v.view.rotation(), MapView::kRotationKeyStep);
        QTest::keyClick(&v.view, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&v.view, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(v.view.rotation(), -MapView::kRotationKeyStep);
        QTest::keyClick(&v.view, Qt::Key_N);
        QCOMPARE(v.view.rotation(), 0.0);

        const QPointF at(600, 150);
        const LatLng under = v.cam().toLatLng(at);
        auto gesture = [&](Qt::NativeGestureType type, double value) {
            QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, v.view.mapToGlobal(at),
                                  value, QPointF());
            QApplication::sendEvent(&v.view, &e);
            return e.isAccepted();
        };
        // Rotate gestures add up, 20 + 25 = 45, about the fingers' point. A NaN step is accepted
        // as an event but changes nothing.
        QVERIFY(gesture(Qt::BeginNativeGesture, 0));
        QVERIFY(gesture(Qt::RotateNativeGesture, 20));
        QVERIFY(gesture(Qt::RotateNativeGesture, 25));
        QVERIFY(gesture(Qt::RotateNativeGesture, NAN));  // ignored
        QVERIFY(gesture(Qt::EndNativeGesture, 0));
        QVERIFY(std::abs(v.view.rotation() - 45.0) < 1e-9);
        QVERIFY((v.cam().toScreen(under) - at).manhattanLength() < 1e-6);
        // Dragging a turned map still moves the grabbed point with the pointer.
        const LatLng grabbed = v.cam().toLatLng(QPointF(400, 300));
        QTest::mousePress(&v.view, Qt::LeftButton, {}, QPoint(400, 300));
        QTest::mouseMove(&v.view, QPoint(420, 310), 200);
        QTest::mouseMove(&v.view, QPoint(440, 330), 200);
        QVERIFY((v.cam().toScreen(grabbed) - QPointF(440, 330)).manhattanLength() < 1e-6);
        QTest::mouseRelease(&v.view, Qt::LeftButton, {}, QPoint(440, 330), 200);
        // A map that cannot be moved does not turn either.
        View still(MapViewOptions{kCenter, 13, 0, 19, QColor(0xE0, 0xE0, 0xE0), false});
        QTest::keyClick(&still.view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::mousePress(&still.view, Qt::RightButton, {}, QPoint(600, 300));
        QTest::mouseMove(&still.view, QPoint(400, 500), 10);
        QTest::mouseRelease(&still.view, Qt::RightButton, {}, QPoint(400, 500), 10);
        QCOMPARE(still.view.rotation(), 0.0);
    }

    // On a touch screen one finger drags and taps like the mouse; two pinch, turn and pan
    // together, holding the map point between them, and end in no tap.
    void touchScreenFingersDragPinchAndTurn() {
        // The window must be exposed before touch events reach it.
        View v;
        QVERIFY(QTest::qWaitForWindowExposed(&v.view));
        // QTest hands the device over to the caller.
        const std::unique_ptr<QPointingDevice> owned(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
        QPointingDevice *screen = owned.get();
        const LatLng start = v.view.center();
        // One finger: press, two moves and a release pan the map like a mouse drag. The wait lets
        // any fling end.
        QTest::touchEvent(&v.view, screen).press(0, QPoint(400, 300));
        QTest::touchEvent(&v.view, screen).move(0, QPoint(430, 320));
        QTest::touchEvent(&v.view, screen).move(0, QPoint(460, 330));
        QVERIFY((v.cam().toScreen(start) - QPointF(460, 330)).manhattanLength() < 1e-6);
        QTest::touchEvent(&v.view, screen).release(0, QPoint(460, 330));
        QTRY_VERIFY(!v.view.isAnimating());

        v.view.setMarkers({marker("find_9", v.cam().toLatLng({200, 150}))});
        v.shot();
        QSignalSpy markers(&v.view, &MapView::markerTapped);
        QSignalSpy taps(&v.view, &MapView::mapTapped);
        // A touch 1 px off the marker's centre taps it, as a mouse click would.
        QTest::touchEvent(&v.view, screen).press(0, QPoint(201, 151));
        QTest::touchEvent(&v.view, screen).release(0, QPoint(201, 151));
        QCOMPARE(markers.size(), 1);
        QTRY_VERIFY(!v.view.isAnimating());

        const double zoom = v.view.zoom();
        const LatLng between = v.cam().toLatLng({400, 300});
        // Fingers at (300,300) and (500,300) are 200 px apart, with their midpoint at (400,300)
        // and the line between them at 0 degrees. Moving them to (400,100) and (400,500) makes
        // them 400 px apart, one zoom level in, along a line turned 90 degrees clockwise, with the
        // same midpoint.
        QTest::touchEvent(&v.view, screen).press(0, QPoint(300, 300));
        // (A finger held still is sent as a move to where it is: QTest's stationary points carry
        // no position.)
        QTest::touchEvent(&v.view, screen).move(0, QPoint(300, 300)).press(1, QPoint(500, 300));
        // Twice as far apart and a quarter turn clockwise about the same middle point.
        QTest::touchEvent(&v.view, screen).move(0, QPoint(400, 100)).move(1, QPoint(400, 500));
        QVERIFY(std::abs(v.view.zoom() - (zoom + 1)) < 1e-9);
        QVERIFY(std::abs(v.view.rotation() - 90.0) < 1e-9);
        QVERIFY((v.cam().toScreen(between) - QPointF(400, 300)).manhattanLength() < 1e-6);
        // Both fingers moving on pan the map with them.
        QTest::touchEvent(&v.view, screen).move(0, QPoint(450, 100)).move(1, QPoint(450, 500));
        QVERIFY((v.cam().toScreen(between) - QPointF(450, 300)).manhattanLength() < 1e-6);
        // With one finger lifted, the remaining finger's 20 px move pans nothing, and the whole
        // two-finger sequence emits no tap.
        QTest::touchEvent(&v.view, screen).release(0, QPoint(450, 100)).move(1, QPoint(450, 500));
        QTest::touchEvent(&v.view, screen).move(1, QPoint(470, 520));
        QTest::touchEvent(&v.view, screen).release(1, QPoint(470, 520));
        QVERIFY((v.cam().toScreen(between) - QPointF(450, 300)).manhattanLength() < 1e-6);  // the last finger alone moves nothing
        QCOMPARE(taps.size(), 0);
        QCOMPARE(markers.size(), 1);
        QCOMPARE(v.view.rotation(), 90.0);
    }

    // The tiles under every corner of a turned view are fetched, also where the view reaches
    // past the pan buffer of a north-up view of its size, and every pixel shows the tile the
    // map point under it lies on.
    void turnedMapDrawsTheRightTiles_data() {
        QTest::addColumn<double>("rotation");
        QTest::newRow("30") << 30.0;
        QTest::newRow("90") << 90.0;
        QTest::newRow("-135") << -135.0;
    }
    // A wide 1600x200 view, so that turned corners reach well past the north-up tile range.
    // Throttle and fade are set to 0 so tiles are requested at once and drawn fully opaque.
    void turnedMapDrawsTheRightTiles() {
        QFETCH(double, rotation);
        const QSize size(1600, 200);
        View v(MapViewOptions{kCenter, 13}, size);
        auto provider = tileProvider();
        v.view.setTileLayer(TileLayer::forStyle(MapTileStyle::osm, MapTileServices::atAddress(server_.address())), provider);
        v.view.tileLayer()->setThrottleMs(0);
        v.view.tileLayer()->setFadeInMs(0);
        QVERIFY(v.view.setRotation(rotation));
        const MapCamera cam = v.cam();
        // toUnit gives the world position in 0..1 units; times 8192 = 2^13 gives tile units at
        // zoom 13. The floor picks the tile, and the remainder times 256 is the pixel inside it.
        // For example, world (4424.3, 2775.75) gives /13/4424/2775.png at in-tile (76.8, 192).
        auto pathAt = [&](QPointF screen, QPointF *inTile = nullptr) {
            const QPointF world = cam.toUnit(screen) * 8192.0;
            if (inTile)
                *inTile = (world - QPointF(std::floor(world.x()), std::floor(world.y()))) * 256.0;
            return QStringLiteral("/13/%1/%2.png").arg(int(std::floor(world.x()))).arg(int(std::floor(world.y())));
        };
        QStringList corners;
        // Pixels 1 px inside each corner of the 1600x200 view.
        for (const QPointF c : {QPointF(1, 1), QPointF(1598, 1), QPointF(1, 198), QPointF(1598, 198)})
            corners << pathAt(c);
        // Requests are checked only after the layer has settled with tiles loaded.
        QTRY_VERIFY(v.view.tileLayer()->isSettled() && v.view.tileLayer()->loadedCount() > 0);
        for (const QString &path : corners)
            QVERIFY2(server_.paths().contains(path), qPrintable(path));
        const QImage img = v.shot();
        int compared = 0;
        // A sparse grid of samples, 53 px apart across and 19 px down.
        for (int y = 5; y < size.height(); y += 19)
            for (int x = 7; x < size.width(); x += 53) {
                QPointF inTile;
                const QString path = pathAt(QPointF(x + 0.5, y + 0.5), &inTile);
                // Away from the tile's grid lines and the name written across its middle.
                const double gx = std::fmod(inTile.x(), 32.0), gy = std::fmod(inTile.y(), 32.0);
                if (gx < 4 || gx > 28 || gy < 4 || gy > 28 || (inTile.y() > 96 && inTile.y() < 160))
                    continue;
                // Produces the same image the server sends for that path, so the expected colour
                // is read straight from it.
                const QImage tile = QImage::fromData(TileServer::tilePng(path));
                const QColor want = tile.pixelColor(int(inTile.x()), int(inTile.y()));
                QVERIFY2(near(img.pixelColor(x, y), want, 12),
                         qPrintable(QStringLiteral("(%1, %2) %3 instead of %4 of %5")
                                        .arg(x).arg(y).arg(describe(img.pixelColor(x, y)), describe(want), path)));
                ++compared;
            }
        // Makes sure enough samples survived the filtering for the comparison to mean something.
        QVERIFY(compared > 50);
    }

    // Changing only the selection keeps the cluster index, the same node object at the same
    // address. Moving a marker still leaves all 100 points indexed. Markers are spaced 0.001
    // degrees of latitude apart.
    void newSelectionReusesTheClusterIndex() {
        View v;
        QVector<MapMarker> ms;
        for (int i = 0; i < 100; ++i)
            ms.push_back(marker(QString::number(i), {50 + i * 0.001, 14.4}));
        v.view.setMarkers(ms);
        const auto *node0 = &v.view.clusterIndex().node({0, 0});
        ms[5].selected = true;
        v.view.setMarkers(ms);
        QCOMPARE(&v.view.clusterIndex().node({0, 0}), node0);
        ms[5].position.lat += 0.5;
        v.view.setMarkers(ms);
        QCOMPARE(v.view.clusterIndex().pointCount(), 100);
    }

    // Every request carries the configured header: the set of user agents seen has exactly one
    // member. A new style replaces the layer, and past the style's top zoom tiles come from a
    // lower level.
    void tilesCarryUserAgentAndFollowTheStyle() {
        View v(MapViewOptions{kCenter, 13}, QSize(256, 256));
        const MapTileServices services = MapTileServices::atAddress(server_.address());
        auto provider = tileProvider();
        v.view.setTileLayer(TileLayer::forStyle(MapTileStyle::osm, services), provider);
        TileLayer *osm = v.view.tileLayer();
        QTRY_VERIFY(osm->isSettled() && osm->loadedCount() > 0);
        QVERIFY(server_.paths().contains("/13/4424/2775.png"));
        // The visible tiles plus the pan buffer of 2 all round.
        QVERIFY(server_.requestCount() >= 5 * 5);
        const QStringList agents = server_.userAgents();
        QCOMPARE(QSet<QString>(agents.begin(), agents.end()),
                 QSet<QString>{"KelmoraDesktop/1.0 (app.kelmora.desktop)"});

        server_.clearLog();
        QPointer<TileLayer> old(osm);
        v.view.setTileLayer(TileLayer::forStyle(MapTileStyle::esriSatellite, services), provider);
        QVERIFY(!old);  // a new style replaces the layer with all its tiles
        QTRY_VERIFY(v.view.tileLayer()->isSettled());
        // The same tile as /13/4424/2775.png, but this service's path puts the row before the
        // column.
        QVERIFY(server_.paths().contains("/ArcGIS/rest/services/World_Imagery/MapServer/tile/13/2775/4424"));

        server_.clearLog();
        QVERIFY(v.controller.move(kCenter, 19));
        QTRY_VERIFY(v.view.tileLayer()->isSettled() && server_.requestCount() > 0);
        for (const QString &p : server_.paths())
            QVERIFY2(p.contains("/tile/18/"), qPrintable(p));  // zoom-18 imagery scaled up
    }

    // A provider with an empty name and id is given the program's own user agent by the layer. A
    // provider with its own header keeps it.
    void layerGivesAProviderWithoutHeaderTheProgramsOwn() {
        View v({}, QSize(256, 256));
        auto bare = std::make_shared<CachingTileProvider>(std::make_shared<MemoryTileStore>(), QString(), QString());
        QVERIFY(bare->userAgent().isEmpty());
        v.view.setTileLayer(TileLayer::forStyle(MapTileStyle::openTopo, MapTileServices::atAddress(server_.address())), bare);
        QTRY_VERIFY(v.view.tileLayer()->isSettled() && server_.requestCount() > 0);
        const QStringList agents = server_.userAgents();
        QCOMPARE(QSet<QString>(agents.begin(), agents.end()), QSet<QString>{ImplementationSettings::userAgent()});
        // A provider with a header of its own keeps it.
        auto own = std::make_shared<CachingTileProvider>(std::make_shared<MemoryTileStore>(), "Other/2", "x.y");
        // Constructing the layer with the provider is enough for the header check that follows.
        TileLayer layer(TileLayer::forStyle(MapTileStyle::osm, MapTileServices::defaults()), own);
        QCOMPARE(own->userAgent(), "Other/2 (x.y)");
    }

    // At zoom 10 the layer settles, and the 250 ms wait lets any throttle window pass. Four moves
    // in a row then follow.
    void tileUpdatesAreThrottled() {
        View v(MapViewOptions{kCenter, 10}, QSize(256, 256));
        v.view.setTileLayer(TileLayer::forStyle(MapTileStyle::osm, MapTileServices::atAddress(server_.address())),
                            tileProvider());
        QTRY_VERIFY(v.view.tileLayer()->isSettled());
        QTest::qWait(250);  // a quiet period
        server_.clearLog();
        for (double z : {11.0, 12.0, 13.0, 14.0})
            QVERIFY(v.controller.move(kCenter, z));
        // The zoom-14 tile at the centre, whose arrival shows the last move was handled.
        QTRY_VERIFY(v.view.tileLayer()->isSettled() && server_.paths().contains("/14/8849/5551.png"));
        QSet<QString> zooms;
        for (const QString &p : server_.paths())
            zooms.insert(p.section('/', 1, 1));
        // The first change is handled at once, the rest collapse into the last.
        QCOMPARE(zooms, (QSet<QString>{"11", "14"}));
    }

    // Tiles answered with NotFound leave exactly the background grey, tolerance 0, and a failed
    // tile is not asked again while it stays near.
    void failedTilesShowNothingAndAreRetriedLater() {
        View v(MapViewOptions{kCenter, 13}, QSize(256, 256));
        server_.setMode(TileServer::Mode::NotFound);
        auto options = TileLayer::forStyle(MapTileStyle::osm, MapTileServices::atAddress(server_.address()));
        options.throttleMs = 0;
        v.view.setTileLayer(options, tileProvider());
        QTRY_VERIFY(v.view.tileLayer()->isSettled());
        QVERIFY(v.view.tileLayer()->failedCount() > 0);
        QCOMPARE(v.view.tileLayer()->loadedCount(), 0);
        QVERIFY(near(v.shot().pixelColor(128, 128), QColor(0xE0, 0xE0, 0xE0), 0));
        // Still in view: not asked again. Away beyond the keep buffer and back: asked again.
        server_.setMode(TileServer::Mode::Tile);
        const int asked = server_.requestCount();
        // At zoom 13, 0.01 degrees of longitude is 0.01/360*8192 ≈ 0.23 tile, about 58 px. The
        // failed tiles stay in range and are not re-asked, so nothing loads.
        QVERIFY(v.controller.move({kCenter.lat, kCenter.lon + 0.01}, 13));
        QTRY_VERIFY(v.view.tileLayer()->isSettled());
        QCOMPARE(v.view.tileLayer()->loadedCount(), 0);
        // 2 degrees is about 45.5 tiles away, beyond the keep buffer, so the failed tiles are
        // dropped. Coming back asks for them afresh, and now they load.
        QVERIFY(v.controller.move({kCenter.lat, kCenter.lon + 2}, 13));
        QVERIFY(v.controller.move(kCenter, 13));
        QTRY_VERIFY(v.view.tileLayer()->isSettled() && v.view.tileLayer()->loadedCount() > 0);
        QVERIFY(server_.requestCount() > asked);
        QVERIFY(!near(v.shot().pixelColor(128, 128), QColor(0xE0, 0xE0, 0xE0), 0));
    }

    void newProviderIsAskedForWhatFailedOrStillLoads_data() {
        // true: the first provider never answers and every tile stays loading. false: a real
        // provider with one tile failing.
        QTest::addColumn<bool>("silentFirst");  // the first provider never answers, or fails one tile
        QTest::newRow("one tile failed") << false;
        QTest::newRow("all still loading") << true;
    }
    // The same style with a new provider keeps the layer and asks the new provider only for tiles
    // that failed or were still loading. Passing that same provider again asks for nothing.
    void newProviderIsAskedForWhatFailedOrStillLoads() {
        QFETCH(bool, silentFirst);
        View v(MapViewOptions{kCenter, 13}, QSize(512, 512));
        auto options = TileLayer::forStyle(MapTileStyle::osm, MapTileServices::atAddress(server_.address()));
        options.throttleMs = 0;
        const QString failing = QStringLiteral("/13/4425/2776.png");
        // Only this one tile path is answered with NotFound.
        server_.setPathMode(failing, TileServer::Mode::NotFound);
        auto silent = std::make_shared<SilentTileProvider>();
        if (silentFirst)
            v.view.setTileLayer(options, silent);
        else
            v.view.setTileLayer(options, tileProvider());
        TileLayer *layer = v.view.tileLayer();
        int wanted = 0;
        if (silentFirst) {
            QTRY_VERIFY(!silent->asked.isEmpty());
            // Every tile the layer asked the silent provider for is still loading.
            wanted = int(silent->asked.size());
            QCOMPARE(layer->loadingCount(), wanted);
        } else {
            QTRY_VERIFY(layer->isSettled());
            QCOMPARE(layer->failedCount(), 1);
            // Everything loaded, plus the one failed tile, is what the full layer needs.
            wanted = layer->loadedCount() + 1;
        }
        server_.setPathMode(failing, TileServer::Mode::Tile);
        server_.clearLog();
        auto second = tileProvider();
        v.view.setTileLayer(options, second);
        QCOMPARE(v.view.tileLayer(), layer);  // same style: the layer stays
        QTRY_VERIFY(layer->isSettled());
        QCOMPARE(layer->failedCount(), 0);
        QCOMPARE(layer->loadedCount(), wanted);
        // Only what had not loaded was asked again.
        QCOMPARE(server_.requestCount(), silentFirst ? wanted : 1);
        if (!silentFirst)
            QCOMPARE(server_.paths(), QStringList{failing});
        // The same provider once more asks for nothing.
        server_.clearLog();
        v.view.setTileLayer(options, second);
        QTest::qWait(50);
        QCOMPARE(server_.requestCount(), 0);
        QCOMPARE(layer->loadedCount(), wanted);
    }

    void viewGoneWithRequestsInFlight() {
        // Requests hang unanswered, so the view is destroyed at the block's end with them still
        // outstanding.
        server_.setMode(TileServer::Mode::NoAnswer);
        auto provider = tileProvider();
        {
            View v({}, QSize(256, 256));
            v.view.setTileLayer(TileLayer::forStyle(MapTileStyle::osm, MapTileServices::atAddress(server_.address())),
                                provider);
            QTRY_VERIFY(server_.requestCount() > 0);
        }
        server_.setMode(TileServer::Mode::Tile);
        // The server answers again, but the layer that asked is gone.
        QTest::qWait(100);  // answers and retries land on nothing
        // The provider outlives the view because this test holds its shared pointer, and its store
        // is still there.
        QVERIFY(provider->store());
    }

    // Builds a busy scene and saves it as an artifact image: loaded tiles, a cluster, singles in
    // every look, a track and an area.
    void screenshotWithTilesMarkersClustersTrackAndArea() {
        View v(MapViewOptions{kCenter, 13});
        // Resized after construction to 1000x700; the camera is read only after tiles are in.
        v.view.resize(1000, 700);
        auto options = TileLayer::forStyle(MapTileStyle::osm, MapTileServices::atAddress(server_.address()));
        options.fadeInMs = 0;
        v.view.setTileLayer(options, tileProvider());
        QTRY_VERIFY(v.view.tileLayer()->isSettled() && v.view.tileLayer()->loadedCount() >= 20);
        const MapCamera cam = v.cam();
        const auto at = [&](double x, double y) { return cam.toLatLng({x, y}); };
        // A fixed seed of 3 makes the marker layout and the saved image repeatable between runs.
        QRandomGenerator rng(3);
        QVector<MapMarker> ms;
        const QColor palette[] = {kBlue, kGreen, QColor(0xFF, 0x98, 0x00), QColor(0x79, 0x55, 0x48)};
        // 40 markers packed into a 120x100 px box, coloured in turn from the palette.
        for (int i = 0; i < 40; ++i)  // a dense group that clusters
            ms.push_back(marker(QString::number(i), at(700 + rng.bounded(120), 200 + rng.bounded(100)), palette[i % 4]));
        // Nine singles at x 80 to 880 in 100 px steps, alternating between y 600 and 540. The
        // looks cycle circle, pin, dot, and the fifth is selected.
        for (int i = 0; i < 9; ++i) {  // singles beyond the cluster radius, in the three looks
            const MarkerLook look = i % 3 == 0 ? MarkerLook::circle : i % 3 == 1 ? MarkerLook::pin : MarkerLook::dot;
            ms.push_back(marker(QString::number(100 + i), at(80 + i * 100, 600 - (i % 2) * 60), palette[i % 4], look, i == 4));
        }
        ms.push_back(marker("detail", at(300, 120), kBlue, MarkerLook::locationPin));  // the detail's marker
        v.view.setMarkers(ms);
        QVector<LatLng> track;
        // 61 points 8 px apart along a sine wave of 60 px amplitude around y 330.
        for (int i = 0; i <= 60; ++i)
            track.push_back(at(80 + i * 8, 330 + 60 * std::sin(i / 6.0)));
        v.view.setPolylines({{track, kTrack, 4.0, std::nullopt}});
        // A five-sided area whose fill alpha of 38 is about 0.15, as in the first test.
        v.view.setPolygons({{{at(520, 380), at(760, 420), at(820, 600), at(560, 640), at(480, 520)}, kGreen, 2.0,
                             QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 38), std::nullopt}});
        const QImage img = v.shot();
        QVERIFY(img.save(TestEnv::artifactPath("map_view_demo.png")));
        QVERIFY(!v.view.drawnClusters().isEmpty());
        // Exact grey at tolerance 0 would mean no tile was drawn at (30,30).
        QVERIFY(!near(img.pixelColor(30, 30), QColor(0xE0, 0xE0, 0xE0), 0));  // a tile is drawn there
    }
};

KELMORA_TEST_MAIN_WIDGETS(TestMapViewUi)
#include "test_map_view_ui.moc"
