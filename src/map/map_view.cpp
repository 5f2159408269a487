/*
 * Implements the map widget and the controller that reaches it from outside. MapController
 * forwards each call to the view bound to it and remembers the last centre, zoom and turn for when
 * no view is bound. Inside MapView every camera change, direct or animated, goes through
 * setCameraUnit, which clamps, and then cameraUpdated, which starts cluster transitions, tells the
 * tile layer and emits cameraChanged. Each paint lays out tiles, polygons and lines under the
 * turn, then markers and clusters upright, rebuilding hits_; taps read hits_ from the back so the
 * last drawn item wins.
 */
#include "map/map_view.h"

#include "map/map_view_accessible.h"

#include <utility>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Both durations are in milliseconds; kTransitionMs bounds how long inTransition() reports a level
// change.
constexpr int kClusterAnimationMs = 500;
constexpr double kClusterFitPadding = 50;
// Pixel sizes: kClusterBox is the square hit box of a cluster symbol, and kQueryMarginPx the
// margin around the view within which shapes and markers are still looked up, so symbols
// straddling the edge are drawn.
constexpr double kClusterBox = 40;
constexpr double kQueryMarginPx = 48;
constexpr int kTransitionMs = 500;
}  // namespace

// An easing that starts quickly and slows into its target: one cubic Bezier from (0, 0) through
// control points (0.4, 0) and (0.2, 1) to (1, 1), used by the marker and cluster tap animations.
QEasingCurve fastOutSlowIn() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return c;
}

// ---- controller ----

MapController::MapController(QObject *parent) : QObject(parent) {}

MapController::~MapController() = default;

// Ready only once the view has a non-empty size; until then the view refuses moves and fits, and
// these calls return false.
bool MapController::isReady() const { return view_ && view_->isLaidOut(); }

bool MapController::move(LatLng center, double zoom) { return view_ && view_->moveCamera(center, zoom); }

bool MapController::fitCamera(const LatLngBounds &bounds, double padding, double maxZoom, double minZoom) {
    return view_ && view_->fitCamera(bounds, padding, maxZoom, minZoom);
}

bool MapController::rotate(double degrees) { return view_ && view_->setRotation(degrees); }

bool MapController::animateTo(LatLng center, double zoom, int durationMs, const QEasingCurve &curve) {
    return view_ && view_->animateCamera(center, zoom, durationMs, curve);
}

bool MapController::animateFit(const LatLngBounds &bounds, double padding, double maxZoom, double minZoom,
                               int durationMs, const QEasingCurve &curve) {
    if (!isReady() || bounds.isEmpty())
        return false;
    // The caller's limits are narrowed to the view's own, taking the higher of the two minimum
    // zooms and the lower of the two maxima, so a fit never leaves the view's range.
    const auto fit = MapGeometry::fitBounds(bounds, view_->size(), padding, std::max(minZoom, view_->minZoom()),
                                            std::min(maxZoom, view_->maxZoom()), view_->rotation());
    return view_->animateCamera(fit.center, fit.zoom, durationMs, curve);
}

// With no bound view these return the values the view last pushed into the controller.
LatLng MapController::center() const { return view_ ? view_->center() : lastCenter_; }

double MapController::zoom() const { return view_ ? view_->zoom() : lastZoom_; }

double MapController::rotation() const { return view_ ? view_->rotation() : lastRotation_; }

// ---- view ----

MapView::MapView(const MapViewOptions &options, MapController *controller, QWidget *parent)
    : QWidget(parent), options_(options), controller_(controller) {
    // The latitude is clamped before the check, so only a non-finite value or a longitude beyond
    // 180 falls back to the default centre.
    camera_.center = {MapGeometry::clampLatitude(options.initialCenter.lat), options.initialCenter.lon};
    if (!camera_.center.isValid())
        camera_.center = {50.0755, 14.4378};
    camera_.zoom = MapGeometry::clampZoom(options.initialZoom, options_.minZoom, options_.maxZoom);
    // Binding here seeds the remembered camera so the controller answers even before layout.
    if (controller_) {
        controller_->view_ = this;
        controller_->lastCenter_ = camera_.center;
        controller_->lastZoom_ = camera_.zoom;
    }
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    // Reachable by Tab where it can be moved, so its keys can turn it.
    setFocusPolicy(options_.interactive ? Qt::StrongFocus : Qt::ClickFocus);
    setAttribute(Qt::WA_AcceptTouchEvents, options_.interactive);
    // Animation steps run about every 16 ms, roughly 60 per second.
    animTimer_.setInterval(16);
    connect(&animTimer_, &QTimer::timeout, this, &MapView::stepAnimation);
    MapViewAccessible::install();
    // A zero-interval single-shot timer runs syncFocusedItem once after the current event has been
    // handled, so several changes in one pass sync the focus once.
    focusSync_.setSingleShot(true);
    focusSync_.setInterval(0);
    connect(&focusSync_, &QTimer::timeout, this, &MapView::syncFocusedItem);
    transitionTimer_.setInterval(16);
    // The transition timer only repaints, and stops itself once the 500 ms of a level change have
    // passed.
    connect(&transitionTimer_, &QTimer::timeout, this, [this] {
        update();
        if (!inTransition()) {
            transition_.active = false;
            transitionTimer_.stop();
        }
    });
    lineLayer_ = new PolylineLayer(this);
    // The line layer reports finished simplification through simplified, which triggers a repaint.
    connect(lineLayer_, &PolylineLayer::simplified, this, qOverload<>(&QWidget::update));
}

int MapView::drawnLinePoints() const { return lineLayer_->drawnPoints(); }

bool MapView::isSimplifyingLines() const { return lineLayer_->isSimplifying(); }

MapView::~MapView() {
    animTimer_.stop();
    // Dropping the done callback means an animation cut short by destruction never runs it.
    anim_.done = nullptr;
}

// -- camera --

bool MapView::moveCamera(LatLng center, double zoom) {
    // A NaN zoom is refused, but an infinite one is accepted and clamped to the nearest limit by
    // setCameraUnit.
    if (!laidOut_ || !center.isValid() || std::isnan(zoom))
        return false;
    // The running animation is stopped first and its done callback dropped, so it cannot pull the
    // camera back on its next step.
    stopAnimation();
    setCameraUnit(MapGeometry::toUnit(center), zoom);
    return true;
}

void MapView::resetCamera(LatLng center, double zoom) {
    if (!center.isValid() || std::isnan(zoom))
        return;
    // Once laid out this is an ordinary move; before that the values are stored directly, clamped,
    // so the first layout shows them.
    if (laidOut_) {
        moveCamera(center, zoom);
        return;
    }
    camera_.center = {MapGeometry::clampLatitude(center.lat), center.lon};
    camera_.zoom = MapGeometry::clampZoom(zoom, options_.minZoom, options_.maxZoom);
    if (controller_) {
        controller_->lastCenter_ = camera_.center;
        controller_->lastZoom_ = camera_.zoom;
    }
}

bool MapView::fitCamera(const LatLngBounds &bounds, double padding, double maxZoom, double minZoom) {
    if (!laidOut_ || bounds.isEmpty())
        return false;
    // The same narrowing of zoom limits as in animateFit; the box is fitted against the current
    // turn.
    const auto fit = MapGeometry::fitBounds(bounds, size(), padding, std::max(minZoom, options_.minZoom),
                                            std::min(maxZoom, options_.maxZoom), camera_.rotation);
    return moveCamera(fit.center, fit.zoom);
}

bool MapView::animateCamera(LatLng center, double zoom, int durationMs, const QEasingCurve &curve,
                            std::function<void()> done) {
    if (!laidOut_ || !center.isValid() || std::isnan(zoom))
        return false;
    // Map animations are not cluster motion, so taps on markers still work while they run.
    startAnimation(MapGeometry::toUnit(center), zoom, durationMs, curve, std::move(done), false);
    return true;
}

void MapView::setCameraUnit(QPointF centerUnit, double zoom) {
    // The centre cannot leave the world square, however far a drag or fit pushes it.
    centerUnit.setX(std::clamp(centerUnit.x(), 0.0, 1.0));
    centerUnit.setY(std::clamp(centerUnit.y(), 0.0, 1.0));
    camera_.center = MapGeometry::fromUnit(centerUnit);
    camera_.zoom = MapGeometry::clampZoom(zoom, options_.minZoom, options_.maxZoom);
    cameraUpdated();
}

void MapView::cameraUpdated() {
    const int level = markerLevel();
    // A spread belongs to the level it was made at; crossing to another level gathers it.
    if (spread_ && level != spreadLevel_)
        spread_.reset();  // a zoom step gathers a spread cluster
    // A transition needs a level shown before (shownLevel_ starts below 0) and clusters to move;
    // otherwise the new level appears at once.
    if (options_.clustering && shownLevel_ >= 0 && level != shownLevel_ && !clusters_.isEmpty()) {
        transition_.fromLevel = shownLevel_;
        transition_.toLevel = level;
        transition_.active = true;
        transition_.clock.start();
        transitionTimer_.start();
    }
    shownLevel_ = level;
    keyItemsChanged();
    if (controller_) {
        controller_->lastCenter_ = camera_.center;
        controller_->lastZoom_ = camera_.zoom;
        controller_->lastRotation_ = camera_.rotation;
    }
    if (tileLayer_)
        tileLayer_->cameraChanged(camera_);
    update();
    // A cameraChanged handler may delete this view; the guard keeps the controller signal from
    // reading controller_ of a destroyed view.
    QPointer<MapView> self(this);
    emit cameraChanged();
    if (self && controller_)
        emit controller_->cameraChanged();
}

void MapView::startAnimation(QPointF toCenter, double toZoom, int durationMs, const QEasingCurve &curve,
                             std::function<void()> done, bool clusterMotion) {
    stopAnimation();
    // A zero or negative duration jumps straight to the target and runs done before returning.
    if (durationMs <= 0) {
        setCameraUnit(toCenter, toZoom);
        if (done)
            done();
        return;
    }
    anim_.active = true;
    anim_.fromCenter = camera_.centerUnit();
    anim_.toCenter = toCenter;
    anim_.fromZoom = camera_.zoom;
    // Only the target zoom is clamped; the start is the camera's own, already in range.
    anim_.toZoom = MapGeometry::clampZoom(toZoom, options_.minZoom, options_.maxZoom);
    anim_.duration = durationMs;
    anim_.curve = curve;
    anim_.done = std::move(done);
    anim_.clusterMotion = clusterMotion;
    anim_.clock.start();
    animTimer_.start();
}

void MapView::stopAnimation() {
    if (!anim_.active)
        return;
    anim_.active = false;
    // Stopping drops done without calling it: completion callbacks run only when an animation
    // reaches its end.
    anim_.done = nullptr;
    animTimer_.stop();
}

void MapView::stepAnimation() {
    if (!anim_.active) {
        animTimer_.stop();
        return;
    }
    // t is the elapsed fraction of the duration, held at 1 so the last step lands on the target:
    // after 250 of 500 ms, t = 0.5 and k is the curve's value there.
    const double t = std::min(1.0, double(anim_.clock.elapsed()) / anim_.duration);
    const double k = anim_.curve.valueForProgress(t);
    // Zoom and centre move together; the centre is eased on the scale so zooming in does not
    // overshoot the target at the start.
    const double zoom = anim_.fromZoom + (anim_.toZoom - anim_.fromZoom) * k;
    const QPointF c = anim_.fromCenter + (anim_.toCenter - anim_.fromCenter) * k;
    QPointer<MapView> self(this);
    if (t >= 1.0) {
        // done is moved out and anim_ reset before the final move, so cameraUpdated sees no
        // running animation and a done that starts a new animation is not wiped afterwards.
        auto done = std::move(anim_.done);
        anim_ = Animation{};
        animTimer_.stop();
        setCameraUnit(c, zoom);
        // The final move emits cameraChanged, whose handlers may delete the view; done runs only
        // if the view still exists.
        if (self && done)
            done();
        return;
    }
    setCameraUnit(c, zoom);
}

void MapView::zoomAround(QPointF screenPos, double newZoom, bool animated) {
    newZoom = MapGeometry::clampZoom(newZoom, options_.minZoom, options_.maxZoom);
    // The unit point under screenPos stays under it: its unturned offset from the centre is
    // divided by the new world size. At zoom 11 the world is 524288 px, so a point 100 px right of
    // centre puts the new centre 100 / 524288 left of the anchor.
    const QPointF anchor = camera_.toUnit(screenPos);
    const QPointF offset = MapGeometry::rotated(screenPos - QPointF(width() / 2.0, height() / 2.0), -camera_.rotation);
    const QPointF newCenter = anchor - offset / MapGeometry::worldSize(newZoom);
    // The animated form takes 250 ms and is not cluster motion, so taps are still taken.
    if (animated)
        startAnimation(newCenter, newZoom, 250, QEasingCurve::OutCubic, {}, false);
    else {
        stopAnimation();
        setCameraUnit(newCenter, newZoom);
    }
}

bool MapView::setRotation(double degrees) {
    if (!laidOut_ || !std::isfinite(degrees))
        return false;
    stopAnimation();
    turnAround(camera_.viewCenter(), degrees);
    return true;
}

void MapView::turnAround(QPointF screenPos, double newRotation) {
    // The anchor is read before the turn changes, then the centre moves so that same unit point
    // sits under screenPos at the new turn.
    const QPointF anchor = camera_.toUnit(screenPos);
    camera_.rotation = MapGeometry::normalizeRotation(newRotation);
    if (screenPos == camera_.viewCenter()) {
        cameraUpdated();  // the centre stays exactly where it is
        return;
    }
    const QPointF offset = MapGeometry::rotated(screenPos - QPointF(width() / 2.0, height() / 2.0), -camera_.rotation);
    setCameraUnit(anchor - offset / camera_.scale(), camera_.zoom);
}

void MapView::snapRotation() {
    // Only a small non-zero turn, under kRotationSnap degrees either way, snaps back to north up;
    // larger turns stay.
    if (camera_.rotation != 0.0 && std::abs(camera_.rotation) < kRotationSnap)
        turnAround(camera_.viewCenter(), 0.0);
}

// -- layers --

void MapView::setTileLayer(const TileLayer::Options &options, std::shared_ptr<TileProvider> provider) {
    // The same identity and URL template keep the existing layer and its tiles; only the provider
    // is swapped.
    if (tileLayer_ && tileLayer_->options().identity == options.identity &&
        tileLayer_->options().urlTemplate == options.urlTemplate) {
        const bool changed = provider.get() != tileLayer_->provider().get();
        tileLayer_->setProvider(std::move(provider));
        if (laidOut_)
            changed ? tileLayer_->refresh(camera_)  // what failed or is still loading is asked again now
                    : tileLayer_->cameraChanged(camera_);
        return;
    }
    clearTileLayer();
    // Any other source replaces the layer and its tiles.
    tileLayer_ = new TileLayer(options, std::move(provider), this);
    connect(tileLayer_, &TileLayer::repaintNeeded, this, qOverload<>(&QWidget::update));
    if (laidOut_)
        tileLayer_->cameraChanged(camera_);
    update();
}

void MapView::clearTileLayer() {
    delete tileLayer_;  // its pending tiles' callbacks die with it
    tileLayer_ = nullptr;
    update();
}

MapShape MapView::shapeOf(const QVector<LatLng> &points) {
    // Invalid positions are dropped rather than kept as gaps, so the shape joins the points around
    // them; the box is set only when a point remains, and a shape with no points is skipped when
    // painting.
    Shape s;
    s.unit.reserve(points.size());
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const LatLng &p : points) {
        if (!p.isValid())
            continue;
        const QPointF u = MapGeometry::toUnit(p);
        s.unit.push_back(u);
        x0 = std::min(x0, u.x());
        y0 = std::min(y0, u.y());
        x1 = std::max(x1, u.x());
        y1 = std::max(y1, u.y());
    }
    if (!s.unit.isEmpty())
        s.bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    return s;
}

void MapView::setPolygons(const QVector<MapPolygon> &polygons) {
    polygons_ = polygons;
    // polygonShapes_ runs parallel to polygons_, index for index, which paintEvent relies on.
    polygonShapes_.clear();
    for (const MapPolygon &p : polygons_)
        polygonShapes_.push_back(p.shape ? *p.shape : makeShape(p.points));
    update();
}

void MapView::setPolylines(const QVector<MapPolyline> &polylines) {
    polylines_ = polylines;
    QVector<PolylineLayer::Line> lines;
    lines.reserve(polylines_.size());
    for (const MapPolyline &p : polylines_) {
        Shape s = p.shape ? *p.shape : makeShape(p.points);
        // The unit points are moved into the line layer, which holds them from here on.
        lines.push_back({std::move(s.unit), s.bounds, p.color, p.width});
    }
    lineLayer_->setLines(std::move(lines));
    update();
}

void MapView::setMarkers(const QVector<MapMarker> &markers) {
    // Positions are compared index by index; when all match, units and clusters are kept, so
    // changing only colours, looks or selection does not rebuild the index.
    bool samePositions = markers.size() == markers_.size();
    for (int i = 0; samePositions && i < markers.size(); ++i)
        samePositions = markers[i].position == markers_[i].position;
    markers_ = markers;
    markersReplaced(samePositions);
    // The index is built only with clustering on and only when positions changed or it was marked
    // invalid.
    if (options_.clustering && !clustersValid_) {
        QVector<LatLng> positions;
        positions.reserve(markers_.size());
        for (const MapMarker &m : markers_)
            positions.push_back(m.position);
        clusters_.build(positions, 80.0);
        clustersValid_ = true;
    }
    keyItemsChanged();
    update();
}

void MapView::setMarkers(MarkerData prepared) {
    markers_ = std::move(prepared.markers);
    ClusterIndex &prebuilt = prepared.clusters;
    // An index built over a different number of points cannot be used; the markers are copied back
    // through the vector overload instead.
    if (prebuilt.pointCount() != markers_.size()) {
        setMarkers(QVector<MapMarker>(markers_));  // not built over these markers: build here
        return;
    }
    if (prepared.units.size() == size_t(markers_.size())) {
        markerUnits_ = std::move(prepared.units);
    } else {
        // The index's points are the markers' positions in the unit square, in marker order.
        markerUnits_.resize(markers_.size());
        for (int i = 0; i < markers_.size(); ++i) {
            const ClusterIndex::Node &n = prebuilt.node({ClusterIndex::kPointLevel, i});
            markerUnits_[i] = QPointF(n.x, n.y);
        }
    }
    spread_.reset();
    clusters_ = std::move(prebuilt);
    // Without clustering the prebuilt index is discarded rather than kept.
    clustersValid_ = options_.clustering;
    if (!options_.clustering)
        clusters_.clear();
    if (focusId_)
        focusId_->kind = -1;  // other markers: the ring goes to the one nearest where it was
    keyItemsChanged();
    update();
}

MapView::MarkerData MapView::takeMarkers() {
    // All three parts leave together, so a later setMarkers(MarkerData) can hand them back without
    // a rebuild; the view is left without markers or hit boxes.
    MarkerData out{std::exchange(markers_, {}), std::exchange(markerUnits_, {}), std::exchange(clusters_, {})};
    clustersValid_ = false;
    spread_.reset();
    hits_.clear();
    keyItemsChanged();
    update();
    return out;
}

void MapView::markersReplaced(bool samePositions) {
    if (samePositions)
        return;
    markerUnits_.resize(markers_.size());
    // A marker without a valid position gets a NaN unit point.
    for (int i = 0; i < markers_.size(); ++i)
        markerUnits_[i] = markers_[i].position.isValid() ? MapGeometry::toUnit(markers_[i].position)
                                                          : QPointF(qQNaN(), qQNaN());
    clustersValid_ = false;
    clusters_.clear();
    spread_.reset();
    if (focusId_)
        focusId_->kind = -1;
}

void MapView::setMarkerSelected(int index, bool selected) {
    // Out-of-range indexes and unchanged values do nothing; neither change touches positions or
    // clusters, so only a repaint follows.
    if (index < 0 || index >= markers_.size() || markers_[index].selected == selected)
        return;
    markers_[index].selected = selected;
    update();
}

void MapView::setMarkerColor(int index, const QColor &color) {
    if (index < 0 || index >= markers_.size() || markers_[index].color == color)
        return;
    markers_[index].color = color;
    update();
}

void MapView::setMarkerLook(MarkerLook look) {
    for (MapMarker &m : markers_)
        m.look = look;
    // A new look changes marker sizes and hit boxes, so the keyboard items are refreshed too.
    keyItemsChanged();
    update();
}

void MapView::setClustering(bool on) {
    if (options_.clustering == on)
        return;
    options_.clustering = on;
    spread_.reset();
    // Marking the index invalid makes the setMarkers call below rebuild it when clustering is
    // turned on, even though positions are unchanged.
    clustersValid_ = false;
    setMarkers(QVector<MapMarker>(markers_));
}

int MapView::markerLevel() const {
    // Zooms beyond the index's deepest level show the clusters of ClusterIndex::kMaxZoom.
    return std::min(ClusterIndex::levelForZoom(camera_.zoom), ClusterIndex::kMaxZoom);
}

// -- painting --

void MapView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), options_.background);
    // The camera's size is refreshed here as well as in resizeEvent, before anything is laid out.
    camera_.size = size();
    if (tileLayer_)
        tileLayer_->paint(p, camera_);

    const QRectF viewUnit = camera_.visibleUnitRect(kQueryMarginPx);
    const double scale = camera_.scale();
    // Shapes are laid out north up and turned by the painter about the view's centre.
    MapCamera flat = camera_;
    flat.rotation = 0;
    // origin is where unit point (0, 0) lands on the unturned view, so a unit point u draws at
    // origin + u * scale; the painter's turn about the view centre then matches toScreen.
    const QPointF origin = flat.toScreen(QPointF(0, 0));
    p.save();
    if (camera_.rotation != 0.0) {
        p.translate(camera_.viewCenter());
        p.rotate(camera_.rotation);
        p.translate(-camera_.viewCenter());
    }
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF poly;
    for (int i = 0; i < polygons_.size(); ++i) {
        const Shape &s = polygonShapes_[i];
        // The box is grown by a hair because QRectF::intersects is false for a box of zero width
        // or height, such as a vertical line or a single point has.
        if (s.unit.isEmpty() || !s.bounds.adjusted(-1e-12, -1e-12, 1e-12, 1e-12).intersects(viewUnit))
            continue;
        poly.resize(s.unit.size());
        for (int k = 0; k < s.unit.size(); ++k)
            poly[k] = origin + s.unit[k] * scale;
        const MapPolygon &pg = polygons_[i];
        p.setPen(pg.borderWidth > 0 ? QPen(pg.borderColor, pg.borderWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                    : QPen(Qt::NoPen));
        if (poly.size() >= 3) {
            p.setBrush(pg.fillColor);
            p.drawPolygon(poly);
        } else {
            p.drawPolyline(poly);  // too few corners for an area: its outline only
        }
    }
    p.setBrush(Qt::NoBrush);
    lineLayer_->paint(p, camera_, origin, scale, viewUnit);
    p.restore();
    // Markers and the focus ring come after restore, so they stay upright, and without
    // antialiasing so pixmaps land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    paintMarkers(p);
    paintFocusRing(p);
}

bool MapView::inTransition() const {
    // Both the flag and the clock count: the timer clears the flag, and the clock ends the motion
    // even before the timer fires.
    return transition_.active && transition_.clock.elapsed() < kTransitionMs;
}

void MapView::drawMarker(QPainter &p, int index, QPointF screen, double opacity) {
    const MapMarker &m = markers_[index];
    const QPixmap &pm = painter_.marker(m.look, m.color, m.selected);
    // The hit box uses the style's size, not the pixmap's, so the tappable square can differ from
    // the drawn image.
    const double box = MarkerStyles::size(m.look, m.selected);
    if (opacity < 1.0)
        p.setOpacity(opacity);
    p.drawPixmap(QPointF(std::round(screen.x() - pm.width() / 2.0), std::round(screen.y() - pm.height() / 2.0)), pm);
    if (opacity < 1.0)
        p.setOpacity(1.0);
    // Each drawn marker appends its box; later draws sit on top, and hit tests search from the
    // back.
    hits_.push_back({QRectF(screen.x() - box / 2, screen.y() - box / 2, box, box), HitResult::Marker, index, {}});
}

void MapView::drawCluster(QPainter &p, ClusterIndex::Ref ref, QPointF screen, double opacity) {
    const QPixmap &pm = painter_.cluster(clusters_.node(ref).count);
    if (opacity < 1.0)
        p.setOpacity(opacity);
    p.drawPixmap(QPointF(std::round(screen.x() - pm.width() / 2.0), std::round(screen.y() - pm.height() / 2.0)), pm);
    if (opacity < 1.0)
        p.setOpacity(1.0);
    hits_.push_back({QRectF(screen.x() - kClusterBox / 2, screen.y() - kClusterBox / 2, kClusterBox, kClusterBox),
                     HitResult::Cluster, -1, ref});
}

void MapView::paintMarkers(QPainter &p) {
    // hits_ always describes the last painted frame; with no markers it stays empty.
    hits_.clear();
    if (markers_.isEmpty())
        return;
    const double scale = camera_.scale();
    const QRectF viewUnit = camera_.visibleUnitRect(kQueryMarginPx);
    // Positions turn with the map; the symbols and their hit boxes stay upright.
    const QPointF centreUnit = camera_.centerUnit(), viewCentre = camera_.viewCenter();
    const bool turned = camera_.rotation != 0.0;
    const double turn = camera_.rotation * std::numbers::pi / 180.0, cosT = std::cos(turn), sinT = std::sin(turn);
    // Same mapping as camera_.toScreen, with the cosine and sine computed once for all markers.
    auto toView = [&](QPointF u) {
        const QPointF d = (u - centreUnit) * scale;
        return turned ? QPointF(d.x() * cosT - d.y() * sinT, d.x() * sinT + d.y() * cosT) + viewCentre : d + viewCentre;
    };
    struct Selected {
        int index;
        QPointF screen;
        double opacity;
    };
    // Selected markers are held back and drawn after the rest, so they sit on top and win hit
    // tests.
    std::vector<Selected> selected;
    if (!options_.clustering) {
        for (int i = 0; i < markers_.size(); ++i) {
            const QPointF &u = markerUnits_[i];
            if (!viewUnit.contains(u))
                continue;
            if (markers_[i].selected)
                selected.push_back({i, toView(u), 1.0});
            else
                drawMarker(p, i, toView(u));
        }
    } else {
        const int level = markerLevel();
        // While the zoom crosses a level, groups that split move out of their former cluster and
        // groups that merge move into their new one, fading, on an ease-in cubic curve.
        const bool moving = inTransition() && transition_.toLevel == level;
        // Motion runs only while the transition's target is still the shown level; if the zoom has
        // crossed another level since, the level is drawn without motion. k runs from 0 to 1 over
        // 500 ms: leaving items use 1 - k as opacity, arriving ones k.
        const double k = moving ? QEasingCurve(QEasingCurve::InCubic)
                                      .valueForProgress(double(transition_.clock.elapsed()) / kTransitionMs)
                                : 1.0;
        const bool splitting = moving && transition_.toLevel > transition_.fromLevel;
        const bool merging = moving && transition_.toLevel < transition_.fromLevel;
        if (merging) {
            clusters_.query(transition_.fromLevel, viewUnit, queryScratch_);
            for (const ClusterIndex::Ref &ref : queryScratch_) {
                // Each former group moves toward the group it joins at the new level: at k = 0.5
                // it is halfway there at half opacity.
                const ClusterIndex::Ref to = clusters_.ancestor(ref, level);
                if (clusters_.node(to).count == clusters_.node(ref).count)
                    continue;  // the same group at both levels: drawn once below
                const ClusterIndex::Node &n = clusters_.node(ref), &t = clusters_.node(to);
                const QPointF from(n.x, n.y), into(t.x, t.y);
                const QPointF screen = toView(from + (into - from) * k);
                if (n.count == 1 && n.pointIndex >= 0)
                    drawMarker(p, n.pointIndex, screen, 1.0 - k);
                else
                    drawCluster(p, ref, screen, 1.0 - k);
            }
            hits_.clear();  // only what stays counts
        }
        if (splitting) {
            // The former clusters fade out where they stood while their parts move out.
            clusters_.query(transition_.fromLevel, viewUnit, queryScratch_);
            for (const ClusterIndex::Ref &ref : queryScratch_) {
                const ClusterIndex::Node &n = clusters_.node(ref);
                // Only former clusters that break up by the new level fade here; one unchanged up
                // to it is drawn once by the loop below.
                if (n.count > 1 && !clusters_.unchangedUpTo(ref, level))
                    drawCluster(p, ref, toView(QPointF(n.x, n.y)), 1.0 - k);
            }
            hits_.clear();
        }
        clusters_.query(level, viewUnit, queryScratch_);
        for (const ClusterIndex::Ref &ref : queryScratch_) {
            const ClusterIndex::Node &n = clusters_.node(ref);
            QPointF unit(n.x, n.y);
            double opacity = 1.0;
            if (splitting) {
                const ClusterIndex::Ref from = clusters_.ancestor(ref, transition_.fromLevel);
                const ClusterIndex::Node &f = clusters_.node(from);
                // A group that was part of a larger cluster at the former level starts at that
                // cluster's point and moves out to its own, fading in.
                if (f.count != n.count) {
                    unit = QPointF(f.x, f.y) + (unit - QPointF(f.x, f.y)) * k;
                    opacity = k;
                }
            } else if (merging && !clusters_.unchangedUpTo(ref, transition_.fromLevel)) {
                // When merging, a group that did not exist unchanged at the former level fades in
                // while its parts move into it.
                opacity = k;
            }
            const QPointF screen = toView(unit);
            if (n.count == 1 && n.pointIndex >= 0) {
                if (markers_[n.pointIndex].selected)
                    selected.push_back({n.pointIndex, screen, opacity});
                else
                    drawMarker(p, n.pointIndex, screen, opacity);
                continue;
            }
            // A spread cluster keeps a faint symbol at its centre: tapping it gathers the markers.
            const bool isSpread = spread_ && spread_->ref.level == ref.level && spread_->ref.index == ref.index;
            drawCluster(p, ref, screen, isSpread ? 0.5 : opacity);
        }
    }
    for (const Selected &s : selected)
        drawMarker(p, s.index, s.screen, s.opacity);
    // The spread is drawn last, over everything, with a thin line from the centre to each marker;
    // members[k] takes offset k, one offset per member.
    if (spread_) {
        const QPointF c = toView(spread_->centerUnit);
        const QVector<QPointF> offsets = MapGeometry::spreadOffsets(int(spread_->members.size()));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
        for (const QPointF &o : offsets)
            p.drawLine(c, c + o);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (size_t k = 0; k < spread_->members.size(); ++k)
            drawMarker(p, spread_->members[k], c + offsets[int(k)]);
    }
}

QVector<QPair<QPointF, int>> MapView::drawnClusters() const {
    // Reads the last paint's hit boxes, so this lists clusters as drawn in the last frame, at the
    // centres of their boxes.
    QVector<QPair<QPointF, int>> out;
    for (const Hit &h : hits_)
        if (h.kind == HitResult::Cluster)
            out.push_back({h.rect.center(), clusters_.node(h.ref).count});
    return out;
}

// -- taps --

MapView::HitResult MapView::hitTest(QPointF pos) const {
    // Searched from the back: the last item drawn at pos is the one on top.
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (!it->rect.contains(pos))
            continue;
        HitResult r;
        r.kind = it->kind;
        r.markerIndex = it->markerIndex;
        if (it->kind == HitResult::Cluster)
            r.clusterCount = clusters_.node(it->ref).count;
        return r;
    }
    return {};
}

void MapView::tapAt(QPointF pos) {
    // The handlers are the screen's; whatever they throw stops here, not in the event loop.
    try {
        tapAtUnguarded(pos);
    } catch (const std::exception &e) {
        qWarning("map tap handler failed: %s", e.what());
    } catch (...) {
        qWarning("map tap handler failed");
    }
}

void MapView::tapAtUnguarded(QPointF pos) {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (!it->rect.contains(pos))
            continue;
        // A tap on a marker or cluster during cluster motion or a level change is swallowed, not
        // turned into a map tap.
        if ((anim_.active && anim_.clusterMotion) || inTransition())
            return;  // taps on markers and clusters wait for the cluster motion to end
        if (it->kind == HitResult::Cluster)
            onClusterTap(it->ref);
        else
            onMarkerTap(it->markerIndex);
        return;
    }
    // A tap on no marker or cluster reports the position under it, with the turn taken into
    // account.
    emit mapTapped(camera_.toLatLng(pos));
}

void MapView::onMarkerTap(int markerIndex) {
    if (markerIndex < 0 || markerIndex >= markers_.size())
        return;
    // Key and position are copied before the signal, since a handler may replace the markers.
    const QString key = markers_[markerIndex].key;
    const LatLng position = markers_[markerIndex].position;
    QPointer<MapView> self(this);
    emit markerTapped(key);
    if (!self)
        return;  // the handler closed the map
    // Centering counts as cluster motion, so further marker taps wait until it ends.
    if (options_.centerOnMarkerTap && laidOut_)
        startAnimation(MapGeometry::toUnit(position), camera_.zoom, kClusterAnimationMs, fastOutSlowIn(), {}, true);
}

void MapView::onClusterTap(ClusterIndex::Ref ref) {
    if (spread_ && spread_->ref.level == ref.level && spread_->ref.index == ref.index) {
        spread_.reset();  // second tap gathers
        keyItemsChanged();
        update();
        return;
    }
    std::vector<int> members;
    // leaves fills in the indexes of the cluster's markers; an empty result leaves nothing to
    // open.
    clusters_.leaves(ref, members);
    if (members.empty())
        return;
    LatLngBounds bounds;
    for (int i : members)
        bounds.extend(markers_[i].position);
    // Markers all on one spot can never be told apart by zooming.
    const bool oneSpot = bounds.southWest() == bounds.northEast();
    const double maxZoom = options_.maxZoom;
    const auto fit = MapGeometry::fitBounds(bounds, size(), kClusterFitPadding, options_.minZoom, maxZoom,
                                            camera_.rotation);
    // If the markers fit below maxZoom, zooming to their box splits the cluster and that is all a
    // tap does; otherwise the map zooms to the cluster at maxZoom and lays its markers out around
    // it.
    if (!oneSpot && fit.zoom < maxZoom) {
        startAnimation(MapGeometry::toUnit(fit.center), fit.zoom, kClusterAnimationMs, fastOutSlowIn(), {}, true);
        return;
    }
    const ClusterIndex::Node &n = clusters_.node(ref);
    const QPointF centre(n.x, n.y);
    std::sort(members.begin(), members.end());
    QPointer<MapView> self(this);
    auto spreadOut = [this, self, centre, members] {
        if (!self)
            return;
        // At the highest zoom, find the cluster holding these markers and lay it out.
        const int level = markerLevel();
        std::vector<ClusterIndex::Ref> found;
        // r is one pixel in unit terms at the zoom reached, so the query reaches 40 px each way
        // from the old centre; the nearest cluster of two or more there is taken, since the tapped
        // ref need not name the same group at this level.
        const double r = 1.0 / camera_.scale();
        clusters_.query(level, QRectF(centre - QPointF(40 * r, 40 * r), centre + QPointF(40 * r, 40 * r)), found);
        std::optional<ClusterIndex::Ref> best;
        double bestD = INFINITY;
        for (const auto &f : found) {
            const auto &node = clusters_.node(f);
            if (node.count < 2)
                continue;
            const double d = std::hypot(node.x - centre.x(), node.y - centre.y());
            if (d < bestD) {
                bestD = d;
                best = f;
            }
        }
        // With no such cluster nothing is spread.
        if (!best)
            return;
        Spread s;
        s.ref = *best;
        clusters_.leaves(*best, s.members);
        const auto &node = clusters_.node(*best);
        s.centerUnit = QPointF(node.x, node.y);
        spread_ = std::move(s);
        // The level is recorded so a later zoom step gathers the spread.
        spreadLevel_ = level;
        keyItemsChanged();
        update();
    };
    // spreadOut runs only if the animation reaches its end; a move that interrupts it drops it and
    // the markers stay gathered.
    startAnimation(centre, maxZoom, kClusterAnimationMs, fastOutSlowIn(), spreadOut, true);
}

// -- size --

void MapView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    camera_.size = size();
    // A view of zero size is not laid out, and camera calls return false until it has an area;
    // each resize goes through cameraUpdated so the tile layer and listeners see the new size.
    laidOut_ = !size().isEmpty();
    if (laidOut_)
        cameraUpdated();
}
