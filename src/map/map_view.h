#pragma once
// The slippy-map view of the program: Web Mercator with 256 px tiles, fractional zoom 0..19,
// drag with fling, wheel and double-click zoom, touchpad pinch and rotate (native gestures),
// one-finger drag and two-finger pinch and turn on touch screens,
// turning by right- or Ctrl-drag and by Shift+Left/Right (N turns north up again), taps; layers
// drawn in one paint: raster tiles, polygons, polylines, and markers grouped into clusters.
// Markers and clusters stay upright on a turned map; only their positions turn. A screen drives its camera through a
// MapController, which turns into a no-op once its view is gone.
//
// A screen's use:
//   auto *controller = new MapController(this);
//   auto *view = new MapView(MapViewOptions{firstFind, 13}, controller, this);
//   view->setTileLayer(TileLayer::forStyle(style, MapTileServices::defaults()), provider);
//   view->setPolygons(...); view->setPolylines(...); view->setMarkers(...);
//   connect(view, &MapView::markerTapped, ...); connect(view, &MapView::mapTapped, ...);
//   controller->fitCamera(bounds, 50, 19, 0);  // false while the view is not laid out
// The find detail's small map turns clustering and the marker glide off and shows one
// MarkerLook::locationPin marker over TileProviders::forDetailMap tiles.
#include "map/map_geometry.h"
#include "map/marker_cluster.h"
#include "map/marker_painter.h"
#include "map/polyline_layer.h"
#include "map/tile_layer.h"

#include <QColor>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class MapView;
class QTouchEvent;

// A line's or an area's valid positions in the map's unit square, with their bounds
// (MapView::shapeOf); made ahead on a worker for a long track.
struct MapShape {
    QVector<QPointF> unit;
    QRectF bounds;
};

struct MapPolygon {
    QVector<LatLng> points;
    QColor borderColor;
    double borderWidth = 2.0;
    QColor fillColor;  // carries its own opacity (areas: the border colour at 15 %)
    std::optional<MapShape> shape;  // of points, when made ahead; else made by the view
};

struct MapPolyline {
    QVector<LatLng> points;
    QColor color;
    double width = 2.0;  // pixels; round caps and joins
    std::optional<MapShape> shape;
};

struct MapMarker {
    QString key;  // handed back by markerTapped, e.g. "find_12"
    LatLng position;
    QColor color;
    MarkerLook look = MarkerLook::circle;
    bool selected = false;
};

struct MapViewOptions {
    LatLng initialCenter{50.0755, 14.4378};
    double initialZoom = 13.0;
    double minZoom = MapGeometry::kMinZoom;
    double maxZoom = MapGeometry::kMaxZoom;
    QColor background{0xE0, 0xE0, 0xE0};
    bool interactive = true;      // drag, fling, wheel and double-click zoom, turning
    bool clustering = true;       // markers grouped into clusters of 80 px
    bool centerOnMarkerTap = true;  // a marker tap glides the centre to it, keeping the zoom
};

// The fast-out-slow-in curve of Material motion.
QEasingCurve fastOutSlowIn();

class MapController : public QObject {
    Q_OBJECT
public:
    explicit MapController(QObject *parent = nullptr);
    ~MapController() override;

    MapView *view() const { return view_; }
    // A view that is gone or not laid out yet refuses camera changes (false).
    bool isReady() const;
    bool move(LatLng center, double zoom);
    bool fitCamera(const LatLngBounds &bounds, double padding, double maxZoom = MapGeometry::kMaxZoom,
                   double minZoom = MapGeometry::kMinZoom);
    bool animateTo(LatLng center, double zoom, int durationMs, const QEasingCurve &curve = fastOutSlowIn());
    bool animateFit(const LatLngBounds &bounds, double padding, double maxZoom, double minZoom, int durationMs,
                    const QEasingCurve &curve = fastOutSlowIn());
    // Turns the map to a clockwise angle in degrees about the view's centre.
    bool rotate(double degrees);
    // The camera as last seen, also after the view has gone.
    LatLng center() const;
    double zoom() const;
    double rotation() const;

signals:
    void cameraChanged();

private:
    friend class MapView;
    QPointer<MapView> view_;
    LatLng lastCenter_;
    double lastZoom_ = 0;
    double lastRotation_ = 0;
};

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(const MapViewOptions &options = {}, MapController *controller = nullptr,
                     QWidget *parent = nullptr);
    ~MapView() override;

    MapController *controller() const { return controller_; }
    const MapCamera &camera() const { return camera_; }
    LatLng center() const { return camera_.center; }
    double zoom() const { return camera_.zoom; }
    // Clockwise, in degrees, within (-180, 180]; 0 is north up.
    double rotation() const { return camera_.rotation; }
    bool isLaidOut() const { return laidOut_; }
    double minZoom() const { return options_.minZoom; }
    double maxZoom() const { return options_.maxZoom; }

    // Camera, as the controller uses it; false while the view is not laid out.
    bool moveCamera(LatLng center, double zoom);
    bool fitCamera(const LatLngBounds &bounds, double padding, double maxZoom, double minZoom);
    bool animateCamera(LatLng center, double zoom, int durationMs, const QEasingCurve &curve,
                       std::function<void()> done = {});
    bool isAnimating() const { return anim_.active; }
    // Places the camera also before the view is laid out (where moveCamera refuses).
    void resetCamera(LatLng center, double zoom);
    // Turns the map about the view's centre (false while not laid out).
    bool setRotation(double degrees);
    static constexpr double kRotationKeyStep = 15.0;  // degrees per Shift+Left/Right
    static constexpr double kRotationSnap = 7.0;      // a turn this near north ends north up

    // Tiles: a layer with another identity (style) replaces the current one and all its tiles;
    // the same identity keeps the loaded tiles and takes the new provider, asking it at once for
    // the tiles that failed or were still loading.
    void setTileLayer(const TileLayer::Options &options, std::shared_ptr<TileProvider> provider);
    void clearTileLayer();
    TileLayer *tileLayer() const { return tileLayer_; }

    static MapShape shapeOf(const QVector<LatLng> &points);
    void setPolygons(const QVector<MapPolygon> &polygons);
    void setPolylines(const QVector<MapPolyline> &polylines);
    const QVector<MapPolygon> &polygons() const { return polygons_; }
    const QVector<MapPolyline> &polylines() const { return polylines_; }
    // The lines' points the last paint drew (a long line's simplified ones), for tests and tools.
    int drawnLinePoints() const;
    // A long line's copy for the drawn zoom is being made on a worker.
    bool isSimplifyingLines() const;
    // The cluster index is rebuilt only when the positions change (a new selection or colour
    // alone reuses it).
    void setMarkers(const QVector<MapMarker> &markers);
    // The markers and their index handed over, or made ready for it elsewhere (a worker).
    struct MarkerData {
        QVector<MapMarker> markers;
        std::vector<QPointF> units;  // each marker's position in the unit square
        ClusterIndex clusters;
    };
    // The same with an index built elsewhere (a worker) over exactly these markers' positions at
    // an 80 px radius, so a large set is not clustered again on this thread; units, when there
    // is one per marker, are taken as they are (else read from the index). Every marker must
    // have a valid position (an index over another number of points is rebuilt here).
    void setMarkers(MarkerData prepared);
    // Changes of look that keep every position: the cluster index stays as it is.
    void setMarkerSelected(int index, bool selected);
    void setMarkerColor(int index, const QColor &color);
    void setMarkerLook(MarkerLook look);
    const QVector<MapMarker> &markers() const { return markers_; }
    // Hands the markers and their index over, so that a large set can be freed elsewhere; the
    // view shows no marker afterwards.
    MarkerData takeMarkers();
    void setClustering(bool on);
    const ClusterIndex &clusterIndex() const { return clusters_; }

    // What a tap at a view position would hit, for tests and tools.
    struct HitResult {
        enum Kind { None, Marker, Cluster } kind = None;
        int markerIndex = -1;
        int clusterCount = 0;
    };
    HitResult hitTest(QPointF pos) const;
    // Handles a tap at a view position as a click would.
    void tapAt(QPointF pos);
    bool isSpread() const { return spread_.has_value(); }
    // Clusters are splitting or merging after a zoom step.
    bool isClusterTransitionRunning() const { return inTransition(); }
    // Screen centre of every cluster currently drawn (count > 1), for tests.
    QVector<QPair<QPointF, int>> drawnClusters() const;

    // Keys (an interactive view): while it has the focus, the arrows move a focus ring between
    // the markers and clusters shown outside the covered areas, to the nearest one that way;
    // Return, Enter or Space taps the one in the ring. Screen readers see them as its children.
    struct KeyItem {
        HitResult::Kind kind = HitResult::None;
        int markerIndex = -1;  // a marker's
        ClusterIndex::Ref ref;  // a cluster's
        int count = 1;
        QPointF screen;  // view position of its centre
    };
    const QVector<KeyItem> &keyItems() const;
    // Index into keyItems() of the item in the ring, -1 when none.
    int focusedItem() const;
    bool focusItem(int index);
    bool activateItem(int index);
    // The ring's box round an item, in view coordinates.
    QRect itemRect(const KeyItem &item) const;
    QString itemName(const KeyItem &item) const;
    // What lies under the screen's overlays on the view (a side panel, a card), in view
    // coordinates, is not stepped to.
    void setCoveredAreas(const QVector<QRect> &areas);
    void setFocusRingColor(const QColor &color);
    // A marker's name by its index, a cluster's by its count; a view without them offers no items.
    void setItemNames(std::function<QString(int)> markerName, std::function<QString(int)> clusterName);

signals:
    void cameraChanged();
    void mapTapped(LatLng position);
    void markerTapped(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    using Shape = MapShape;
    struct Hit {
        QRectF rect;
        HitResult::Kind kind;
        int markerIndex;
        ClusterIndex::Ref ref;
    };
    struct Spread {
        ClusterIndex::Ref ref;
        std::vector<int> members;  // marker indexes
        QPointF centerUnit;
    };
    struct Animation {
        bool active = false;
        QPointF fromCenter, toCenter;  // unit square
        double fromZoom = 0, toZoom = 0;
        int duration = 0;
        QEasingCurve curve;
        QElapsedTimer clock;
        std::function<void()> done;
        bool clusterMotion = false;
    };

    void setCameraUnit(QPointF centerUnit, double zoom);
    void cameraUpdated();
    void stopAnimation();
    void stepAnimation();
    void startAnimation(QPointF toCenter, double toZoom, int durationMs, const QEasingCurve &curve,
                        std::function<void()> done, bool clusterMotion);
    void zoomAround(QPointF screenPos, double newZoom, bool animated);
    // A press, move and release of one pointer: the mouse's left button or one finger.
    void pointerPress(QPointF pos, qint64 time);
    void pointerMove(QPointF pos, qint64 time);
    void pointerRelease(QPointF pos, qint64 time);
    bool touchEvent_(QTouchEvent *touch);
    // Turns (and zooms) keeping the map point under a view position where it is.
    void turnAround(QPointF screenPos, double newRotation);
    void snapRotation();
    void tapAtUnguarded(QPointF pos);
    void onClusterTap(ClusterIndex::Ref ref);
    void onMarkerTap(int markerIndex);
    void paintMarkers(QPainter &p);
    void drawMarker(QPainter &p, int index, QPointF screen, double opacity = 1.0);
    void drawCluster(QPainter &p, ClusterIndex::Ref ref, QPointF screen, double opacity);
    bool inTransition() const;
    int markerLevel() const;
    static Shape makeShape(const QVector<LatLng> &points) { return shapeOf(points); }
    void markersReplaced(bool samePositions);
    // Keys and the focus ring (map_view_keys.cpp).
    struct ItemId {
        int kind = 0;
        int level = 0;
        int index = -1;
        bool operator==(const ItemId &) const = default;
    };
    static ItemId idOf(const KeyItem &item);
    void keyItemsChanged();
    bool handleItemKey(QKeyEvent *event);
    void syncFocusedItem();
    void announceFocusedItem();
    void paintFocusRing(QPainter &p);

    MapViewOptions options_;
    QPointer<MapController> controller_;
    MapCamera camera_;
    bool laidOut_ = false;

    TileLayer *tileLayer_ = nullptr;
    QVector<MapPolygon> polygons_;
    QVector<Shape> polygonShapes_;
    QVector<MapPolyline> polylines_;
    PolylineLayer *lineLayer_ = nullptr;
    QVector<MapMarker> markers_;
    std::vector<QPointF> markerUnits_;
    ClusterIndex clusters_;
    bool clustersValid_ = false;
    MarkerPainter painter_;
    mutable std::vector<Hit> hits_;
    std::vector<ClusterIndex::Ref> queryScratch_;
    std::optional<Spread> spread_;
    int spreadLevel_ = -1;
    // Clusters splitting and merging when the zoom crosses a whole level.
    struct Transition {
        int fromLevel = -1, toLevel = -1;
        QElapsedTimer clock;
        bool active = false;
    } transition_;
    int shownLevel_ = -1;
    QTimer transitionTimer_;

    Animation anim_;
    QTimer animTimer_;

    // Pointer state.
    bool pressed_ = false;
    bool dragging_ = false;
    bool turning_ = false;  // a right- or Ctrl-drag turns the map about the view's centre
    double turnAngle_ = 0;  // pointer's angle about the centre at the last move, degrees
    bool gestureTurned_ = false;
    // Two fingers on a touch screen: the point between them, their distance and angle.
    bool twoFingers_ = false;
    bool touchWasPinch_ = false;
    std::pair<int, int> pinchIds_{-1, -1};
    QPointF pinchCentre_;
    double pinchDistance_ = 1;
    double pinchAngle_ = 0;
    QPointF pressPos_, lastPos_;
    qint64 pressTime_ = 0;  // event timestamps, ms
    struct Sample {
        QPointF pos;
        qint64 t;
    };
    std::vector<Sample> samples_;

    mutable QVector<KeyItem> keyItems_;
    mutable bool keyItemsValid_ = false;
    std::optional<ItemId> focusId_;
    QPointF focusUnit_;  // where the item in the ring stood, to find its successor after a change
    QVector<QRect> covered_;
    QColor ringColor_{0x41, 0x5F, 0x91};
    std::function<QString(int)> markerName_, clusterName_;
    QTimer focusSync_;
};
