#pragma once
// Web Mercator geometry of the map view: positions, boxes, the 256 px tile grid, camera fits
// and the marker spread layouts. Pure functions, so they can be checked without a window.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>
#include <optional>

namespace MapGeometry {
inline constexpr double kTileSize = 256.0;
inline constexpr double kMaxLatitude = 85.051128779806592;
inline constexpr double kMinZoom = 0.0;
inline constexpr double kMaxZoom = 19.0;
}  // namespace MapGeometry

// A latitude and a longitude in degrees.
struct LatLng {
    double lat = 0.0;
    double lon = 0.0;
    bool isFinite() const;
    // Finite, |lat| <= 90 and |lon| <= 180: a position the map can show (latitudes past the
    // Mercator limit are drawn at the edge).
    bool isValid() const;
    friend bool operator==(const LatLng &, const LatLng &) = default;
};

// A box of positions, south-west to north-east. Starts empty; extend() widens it.
class LatLngBounds {
public:
    LatLngBounds() = default;
    LatLngBounds(LatLng southWest, LatLng northEast);
    static LatLngBounds fromPoints(const QVector<LatLng> &points);  // skips invalid points

    void extend(LatLng p);  // positions that are not valid are ignored
    bool isEmpty() const { return !valid_; }
    LatLng southWest() const { return sw_; }
    LatLng northEast() const { return ne_; }
    bool contains(LatLng p) const;

private:
    LatLng sw_, ne_;
    bool valid_ = false;
};

namespace MapGeometry {
double clampLatitude(double lat);
double clampZoom(double zoom, double minZoom = kMinZoom, double maxZoom = kMaxZoom);
// World size in pixels at a (fractional) zoom: 256 * 2^zoom.
double worldSize(double zoom);
// Position to the unit square (0..1 both ways, y down, north at 0); latitudes are clamped.
QPointF toUnit(LatLng p);
LatLng fromUnit(QPointF unit);
// Position to world pixels at a zoom, and back.
QPointF project(LatLng p, double zoom);
LatLng unproject(QPointF world, double zoom);
// The tile (column, row) holding a position at an integer zoom.
QPoint tileAt(LatLng p, int zoom);

struct CameraFit {
    LatLng center;
    double zoom = 0.0;
};
// The camera that shows a box inside a view of the given size with a margin on every side.
// A box of zero size (or a view smaller than its margins) gives maxZoom (or minZoom), never NaN.
// On a turned map the turned box has to fit, so the same box needs a lower zoom.
CameraFit fitBounds(const LatLngBounds &bounds, QSizeF viewSize, double padding, double minZoom,
                    double maxZoom, double rotationDegrees = 0.0);

// A turn in degrees brought into (-180, 180]; not finite gives 0.
double normalizeRotation(double degrees);
// A screen vector turned clockwise (y down) by an angle in degrees.
QPointF rotated(QPointF v, double degrees);

// Offsets from the centre, in pixels, of markers spread out around a cluster: a circle of
// 40 px radius for up to 8 markers, a spiral for 9 or more.
QVector<QPointF> spreadOffsets(int count);
QVector<QPointF> circleOffsets(int count, double radius);
QVector<QPointF> spiralOffsets(int count, double distanceFactor);
}  // namespace MapGeometry

// What the view shows: a centre, a fractional zoom, a turn and the view's size in pixels.
// The turn is clockwise in degrees: at 90 the map's north points to the view's right; the view
// turns about its centre.
struct MapCamera {
    LatLng center{50.0755, 14.4378};
    double zoom = 13.0;
    QSizeF size;
    double rotation = 0.0;

    double scale() const { return MapGeometry::worldSize(zoom); }
    QPointF centerUnit() const { return MapGeometry::toUnit(center); }
    QPointF viewCenter() const { return {size.width() / 2, size.height() / 2}; }
    // Unit-square point to view pixels, and back.
    QPointF toScreen(QPointF unit) const {
        const QPointF d = (unit - centerUnit()) * scale();
        return (rotation == 0.0 ? d : MapGeometry::rotated(d, rotation)) + viewCenter();
    }
    QPointF toUnit(QPointF screen) const {
        const QPointF d = screen - viewCenter();
        return (rotation == 0.0 ? d : MapGeometry::rotated(d, -rotation)) / scale() + centerUnit();
    }
    QPointF toScreen(LatLng p) const { return toScreen(MapGeometry::toUnit(p)); }
    LatLng toLatLng(QPointF screen) const { return MapGeometry::fromUnit(toUnit(screen)); }
    // A screen offset (a drag) as an offset in the unit square.
    QPointF unitDelta(QPointF screenDelta) const {
        return (rotation == 0.0 ? screenDelta : MapGeometry::rotated(screenDelta, -rotation)) / scale();
    }
    // The smallest north-up box of the unit square holding the view grown by a margin on every
    // side: what has to be drawn, whatever the turn.
    QRectF visibleUnitRect(double marginPx = 0.0) const;
};
