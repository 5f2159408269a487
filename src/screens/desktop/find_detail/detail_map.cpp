/*
 * Shows one red pin for a find on a map, with an optional area polygon and a round button in the
 * top-right corner whose click is passed on as cornerButtonClicked. The MapView and its
 * MapController are children of this widget. On every resize the view is set to fill the widget
 * and the button is placed again. A ZoomKeys filter on the view turns '+', '=' and '-' into
 * animated whole-level zooms. centreOnLocation moves the camera to the pin at kZoom; when the
 * controller cannot move yet, resizeEvent retries after the resize is handled.
 */
#include "screens/desktop/find_detail/detail_map.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "database/tables/prospection.h"
#include "map/map_view.h"
#include "map/tile_layer.h"
#include "map/tile_provider.h"
#include "utils/color_text.h"
#include "utils/icon_font.h"
#include "utils/point_list.h"
#include "widgets/desktop/focus_ring.h"

namespace {
// Side of the corner button. Half of it is the corner radius, which makes the button round.
constexpr int kButton = 40;
// Used when the area's colour text cannot be read.
const QColor kAreaFallback(0x4C, 0xAF, 0x50);
const QColor kPinRed(0xF4, 0x43, 0x36);
// Length of each zoom glide, and also how long after a key press the next press counts as chained.
constexpr int kZoomKeyMs = 200;

// '+' and '-' zoom the focused map a whole level about its centre; the arrows stay the page's.
class ZoomKeys : public QObject {
public:
    ZoomKeys(MapController *controller, QObject *parent) : QObject(parent), controller_(controller) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // With Ctrl, Alt or Meta held, the key passes on unconsumed. Shift is allowed, since '+'
        // often needs it.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        double step = 0;
        switch (key->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:  // the plus key without Shift
            step = 1;
            break;
        case Qt::Key_Minus:
            step = -1;
            break;
        default:
            // Any other key, arrows included, is not consumed and reaches the page.
            return false;
        }
        // A key pressed again while the last one's glide runs steps on from where that one goes.
        const bool gliding = sinceLast_.isValid() && sinceLast_.elapsed() < kZoomKeyMs;
        // For example, at zoom 14.6 with no glide running, '+' rounds to 15 and aims at 16. A
        // second '+' within 200 ms aims at 17, not at the rounded current zoom.
        const double from = gliding ? target_ : std::round(controller_->zoom());
        // The target is clamped between MapGeometry::kMinZoom and DetailMap::kMaxZoom, so repeated
        // presses stop at either end.
        target_ = std::clamp(from + step, MapGeometry::kMinZoom, DetailMap::kMaxZoom);
        controller_->animateTo(controller_->center(), target_, kZoomKeyMs);
        sinceLast_.start();
        // The key is consumed, so the page never sees it.
        return true;
    }

private:
    MapController *controller_;
    QElapsedTimer sinceLast_;
    double target_ = 0;
};
}  // namespace

DetailMap::DetailMap(LatLng center, const MapTileServices &services, std::shared_ptr<TileProvider> provider,
                     const QString &buttonIcon, int buttonMargin, QWidget *parent)
    : QWidget(parent), buttonMargin_(buttonMargin), location_(center) {
    controller_ = new MapController(this);
    MapViewOptions options;
    options.initialCenter = center;
    options.initialZoom = kZoom;
    options.maxZoom = kMaxZoom;
    // No clustering, and tapping the pin does not move the camera.
    options.clustering = false;
    options.centerOnMarkerTap = false;
    view_ = new MapView(options, controller_, this);
    view_->setObjectName(QStringLiteral("detailMapView"));
    view_->setTileLayer(TileLayer::forStyle(MapTileStyle::osm, services), std::move(provider));
    // The map repaints on its own; keeping it a native-free child that is opaque spares the
    // page behind it a redraw on every pan.
    view_->setAttribute(Qt::WA_OpaquePaintEvent);
    // Must follow the view's creation, since it writes the pin marker into view_.
    setLocation(center);
    // The filter is parented to this widget and shares the same controller.
    view_->installEventFilter(new ZoomKeys(controller_, this));

    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("mapCornerButton"));
    button_->setFixedSize(kButton, kButton);
    button_->setIcon(IconFont::icon(buttonIcon, 24, Qt::white));
    button_->setIconSize(QSize(24, 24));
    button_->setCursor(Qt::PointingHandCursor);
    button_->setStyleSheet(QStringLiteral("QToolButton{background:rgba(0,0,0,128);border:none;border-radius:%1px;}"
                                          "QToolButton:hover{background:rgba(0,0,0,170);}")
                               .arg(kButton / 2));
    // White with a black line inside: the map under it may be light or dark.
    FocusRing::attach(button_, Qt::white, kButton / 2.0, nullptr, Qt::black);
    connect(button_, &QToolButton::clicked, this, &DetailMap::cornerButtonClicked);
    // Kept above the view; placeButton_ raises it again on every resize.
    button_->raise();
}

// Replaces all markers with the single pin keyed "find". The camera does not move.
void DetailMap::setLocation(LatLng position) {
    location_ = position;
    MapMarker pin;
    pin.key = QStringLiteral("find");
    pin.position = position;
    pin.color = kPinRed;
    pin.look = MarkerLook::locationPin;
    view_->setMarkers({pin});
}

// Unreadable points, or fewer than three, give no polygon. The fill is the border colour at 15%
// alpha.
std::optional<MapPolygon> DetailMap::areaPolygon(const Prospection &area) {
    const auto points = PointList::read(area.pointsJson);
    if (!points || points->size() < 3)
        return std::nullopt;
    MapPolygon polygon;
    for (const GeoPoint &p : *points)
        polygon.points.append(LatLng{p.lat, p.lon});
    polygon.borderColor = ColorText::read(area.color, kAreaFallback);
    polygon.borderWidth = 2.0;
    polygon.fillColor = polygon.borderColor;
    polygon.fillColor.setAlphaF(0.15);
    return polygon;
}

void DetailMap::setArea(const std::optional<Prospection> &area) {
    std::optional<MapPolygon> polygon;
    if (area)
        polygon = areaPolygon(*area);
    // Also false when an area was given but its points made no polygon.
    hasArea_ = polygon.has_value();
    // An empty vector clears any polygon shown before.
    view_->setPolygons(polygon ? QVector<MapPolygon>{*polygon} : QVector<MapPolygon>{});
}

void DetailMap::centreOnLocation() {
    // A move that succeeds clears nothing, because no retry was pending from this call.
    if (controller_->move(location_, kZoom))
        return;
    // Not laid out yet: the first resize moves it.
    centrePending_ = true;
}

void DetailMap::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
    placeButton_();
    if (centrePending_) {
        // Deferred until after this resize is handled. The flag is cleared only when the move
        // succeeds, so every later resize retries.
        QTimer::singleShot(0, this, [this] {
            if (centrePending_ && controller_->move(location_, kZoom))
                centrePending_ = false;
        });
    }
}

void DetailMap::placeButton_() {
    // With a width of 400 and a margin of 8, the button sits at x = 400 - 8 - 40 = 352, y = 8.
    button_->move(width() - buttonMargin_ - kButton, buttonMargin_);
    button_->raise();
}
