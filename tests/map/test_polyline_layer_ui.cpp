// A long line in the map view offscreen: drawn from a copy made on a worker, the copy kept over
// small pans, made again for another zoom level, dropped when its line has gone.
#include <QApplication>

#include "map/map_view.h"
#include "map/polyline_layer.h"
#include "support/test_main.h"

#include <cmath>

namespace {
const QColor kBackground(0xE0, 0xE0, 0xE0);
const QColor kTrack(0xE9, 0x1E, 0x63);
const QColor kOther(0x21, 0x96, 0xF3);
constexpr int kLongPoints = 400000;

bool near(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

struct View {
    MapController controller;
    MapView view;
    View() : view(MapViewOptions{}, &controller) {
        view.resize(800, 600);
        view.show();
    }
    MapCamera cam() const {
        MapCamera c = view.camera();
        c.size = view.size();
        return c;
    }
    QImage shot() { return view.grab().toImage(); }
};

// Dense points through the given view pixels, with a wobble far under a pixel.
QVector<LatLng> denseThrough(const MapCamera &cam, const QVector<QPointF> &corners, int count) {
    QVector<LatLng> out;
    out.reserve(count);
    const int perLeg = count / int(corners.size() - 1);
    for (int leg = 0; leg + 1 < corners.size(); ++leg)
        for (int k = 0; k < perLeg; ++k) {
            const QPointF p = corners[leg] + (corners[leg + 1] - corners[leg]) * (double(k) / perLeg);
            out.push_back(cam.toLatLng(p + QPointF(0, (k % 2) * 0.05)));
        }
    out.push_back(cam.toLatLng(corners.last()));
    return out;
}

MapPolyline line(const QVector<LatLng> &points, QColor color) {
    return {points, color, 4.0, MapView::shapeOf(points)};
}

}  // namespace

class TestPolylineLayerUi : public QObject {
    Q_OBJECT

private slots:
    void longLineDrawnFromItsSimplifiedCopy() {
        View v;
        // Along y = 300 with a spike up to y = 100 at x = 400.
        const QVector<LatLng> points =
            denseThrough(v.cam(), {{100, 300}, {400, 300}, {400, 100}, {400, 300}, {700, 300}}, kLongPoints);
        v.view.setPolylines({line(points, kTrack)});
        v.shot();
        QTRY_VERIFY(!v.view.isSimplifyingLines());
        const QImage img = v.shot();
        QVERIFY2(v.view.drawnLinePoints() > 0 && v.view.drawnLinePoints() < 50,
                 qPrintable(QString::number(v.view.drawnLinePoints())));
        for (QPoint on : {QPoint(200, 300), QPoint(600, 300), QPoint(400, 150), QPoint(400, 102)})
            QVERIFY2(near(img.pixelColor(on), kTrack), qPrintable(img.pixelColor(on).name()));
        for (QPoint off : {QPoint(200, 310), QPoint(410, 150), QPoint(400, 90), QPoint(80, 300)})
            QVERIFY2(near(img.pixelColor(off), kBackground), qPrintable(img.pixelColor(off).name()));
        QVERIFY(!v.view.isSimplifyingLines());  // the copy fits: no second one
    }

    void panKeepsTheCopyAndZoomMakesAnother() {
        View v;
        const QVector<LatLng> points = denseThrough(v.cam(), {{100, 300}, {700, 300}}, kLongPoints);
        v.view.setPolylines({line(points, kTrack)});
        v.shot();
        QTRY_VERIFY(!v.view.isSimplifyingLines());
        v.shot();
        const int drawn = v.view.drawnLinePoints();
        QVERIFY(drawn > 0 && drawn < 50);
        // 100 px down: inside the copy's region, drawn at once from the same copy.
        QVERIFY(v.view.moveCamera(v.cam().toLatLng({400, 200}), v.view.zoom()));
        QImage img = v.shot();
        QVERIFY(!v.view.isSimplifyingLines());
        QCOMPARE(v.view.drawnLinePoints(), drawn);
        QVERIFY(near(img.pixelColor(200, 400), kTrack));
        QVERIFY(near(img.pixelColor(200, 300), kBackground));
        // One level in: the old copy is drawn while the new one is made.
        QVERIFY(v.view.moveCamera(v.view.center(), v.view.zoom() + 1));
        img = v.shot();
        QVERIFY(v.view.drawnLinePoints() > 0);
        QVERIFY(v.view.isSimplifyingLines());
        QVERIFY(near(img.pixelColor(100, 500), kTrack));  // y 400 -> 500 about the centre (400, 300)
        QTRY_VERIFY(!v.view.isSimplifyingLines());
        img = v.shot();
        QVERIFY(!v.view.isSimplifyingLines());
        QVERIFY(near(img.pixelColor(100, 500), kTrack));
        QVERIFY(near(img.pixelColor(100, 510), kBackground));
    }

    void copyOfALineGoneMeanwhileIsDropped() {
        View v;
        const QVector<LatLng> first = denseThrough(v.cam(), {{100, 100}, {700, 100}}, kLongPoints);
        const QVector<LatLng> second = denseThrough(v.cam(), {{100, 500}, {700, 500}}, kLongPoints);
        v.view.setPolylines({line(first, kTrack)});
        v.shot();
        QVERIFY(v.view.isSimplifyingLines());
        v.view.setPolylines({line(second, kOther)});  // before the first copy lands
        QTRY_VERIFY(!v.view.isSimplifyingLines());
        v.shot();
        QTRY_VERIFY(!v.view.isSimplifyingLines());
        const QImage img = v.shot();
        QVERIFY2(near(img.pixelColor(400, 500), kOther), qPrintable(img.pixelColor(400, 500).name()));
        QVERIFY2(near(img.pixelColor(400, 100), kBackground), qPrintable(img.pixelColor(400, 100).name()));
    }

    void sameLineAgainKeepsItsCopy() {
        View v;
        const MapPolyline track = line(denseThrough(v.cam(), {{100, 300}, {700, 300}}, kLongPoints), kTrack);
        v.view.setPolylines({track});
        v.shot();
        QTRY_VERIFY(!v.view.isSimplifyingLines());
        // A new colour, as after a style change: the points are the same.
        MapPolyline recoloured = track;
        recoloured.color = kOther;
        v.view.setPolylines({recoloured});
        const QImage img = v.shot();
        QVERIFY(!v.view.isSimplifyingLines());
        QVERIFY(near(img.pixelColor(400, 300), kOther));
    }

    void shortLineDrawnWhole() {
        View v;
        const QVector<LatLng> points =
            denseThrough(v.cam(), {{100, 300}, {700, 300}}, PolylineLayer::kDirectPoints - 1);
        v.view.setPolylines({line(points, kTrack)});
        const QImage img = v.shot();
        QCOMPARE(v.view.drawnLinePoints(), int(points.size()));
        QVERIFY(!v.view.isSimplifyingLines());
        QVERIFY(near(img.pixelColor(400, 300), kTrack));
    }
};

KELMORA_TEST_MAIN_WIDGETS(TestPolylineLayerUi)
#include "test_polyline_layer_ui.moc"
