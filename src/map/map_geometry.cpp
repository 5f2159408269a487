/*
 * Implements the Web Mercator math the map view builds on. Positions go to the unit square with
 * toUnit and come back with fromUnit; project, unproject, tileAt and fitBounds scale that square
 * by 256 * 2^zoom. LatLngBounds only grows through extend, which drops invalid positions, so a box
 * stays empty until one valid point arrives. The spread layouts give pixel offsets around a
 * cluster, and MapCamera::visibleUnitRect maps the view's corners back into the unit square.
 */
#include "map/map_geometry.h"

#include "utils/point_list.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <numbers>

bool LatLng::isFinite() const { return std::isfinite(lat) && std::isfinite(lon); }

bool LatLng::isValid() const { return isValidPosition(lat, lon); }

LatLngBounds::LatLngBounds(LatLng southWest, LatLng northEast) {
    extend(southWest);
    extend(northEast);
}

LatLngBounds LatLngBounds::fromPoints(const QVector<LatLng> &points) {
    LatLngBounds b;
    for (const LatLng &p : points)
        b.extend(p);
    return b;
}

void LatLngBounds::extend(LatLng p) {
    if (!p.isValid())
        return;
    // The first valid point sets both corners, so a box of one point has southWest equal to
    // northEast; the view's cluster tap tests exactly that.
    if (!valid_) {
        sw_ = ne_ = p;
        valid_ = true;
        return;
    }
    sw_.lat = std::min(sw_.lat, p.lat);
    sw_.lon = std::min(sw_.lon, p.lon);
    ne_.lat = std::max(ne_.lat, p.lat);
    ne_.lon = std::max(ne_.lon, p.lon);
}

bool LatLngBounds::contains(LatLng p) const {
    return valid_ && p.lat >= sw_.lat && p.lat <= ne_.lat && p.lon >= sw_.lon && p.lon <= ne_.lon;
}

namespace MapGeometry {

double clampLatitude(double lat) { return std::clamp(lat, -kMaxLatitude, kMaxLatitude); }

double clampZoom(double zoom, double minZoom, double maxZoom) {
    // A NaN zoom fails zoom > 0 and so goes to minZoom, while +infinity gives maxZoom. Clamping
    // against max(minZoom, maxZoom) keeps the range ordered when the limits come reversed, which
    // std::clamp requires.
    if (!std::isfinite(zoom))
        return zoom > 0 ? maxZoom : minZoom;
    return std::clamp(zoom, minZoom, std::max(minZoom, maxZoom));
}

double worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

QPointF toUnit(LatLng p) {
    const double lat = clampLatitude(p.lat) * std::numbers::pi / 180.0;
    // Longitude maps linearly: -180 gives x 0, 0 gives 0.5 and 180 gives 1.
    const double x = p.lon / 360.0 + 0.5;
    const double y = 0.5 - std::log(std::tan(std::numbers::pi / 4 + lat / 2)) / (2 * std::numbers::pi);
    // y is held to 0..1 as well, so every result lies in the unit square.
    return {x, std::clamp(y, 0.0, 1.0)};
}

LatLng fromUnit(QPointF unit) {
    const double lon = (unit.x() - 0.5) * 360.0;
    const double n = std::numbers::pi * (1.0 - 2.0 * unit.y());
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {clampLatitude(lat), lon};
}

QPointF project(LatLng p, double zoom) { return toUnit(p) * worldSize(zoom); }

LatLng unproject(QPointF world, double zoom) { return fromUnit(world / worldSize(zoom)); }

QPoint tileAt(LatLng p, int zoom) {
    const QPointF w = project(p, zoom) / kTileSize;
    // Clamping to n - 1 puts the south edge (y = 1) and longitude 180 into the last row and
    // column; at zoom 2, n = 4, and w.y() = 4 would otherwise name row 4.
    const int n = 1 << zoom;
    return {std::clamp(int(std::floor(w.x())), 0, n - 1), std::clamp(int(std::floor(w.y())), 0, n - 1)};
}

CameraFit fitBounds(const LatLngBounds &bounds, QSizeF viewSize, double padding, double minZoom,
                    double maxZoom, double rotationDegrees) {
    CameraFit fit;
    // An empty box has no centre, so the camera goes to 0, 0 at minZoom.
    if (bounds.isEmpty())
        return {{0, 0}, minZoom};
    const QPointF a = toUnit(bounds.southWest());
    const QPointF b = toUnit(bounds.northEast());
    fit.center = fromUnit((a + b) / 2.0);
    // Sizes are measured at zoom 0, where the world is 256 px, so the fitting zoom is log2 of room
    // over size: a 2 px span in 1024 px of room gives scale 512 and zoom 9.
    const double w = std::abs(b.x() - a.x()) * kTileSize;  // pixels at zoom 0
    const double h = std::abs(b.y() - a.y()) * kTileSize;
    // The turned box's extent along the view's axes.
    const double turn = normalizeRotation(rotationDegrees) * std::numbers::pi / 180.0;
    // At 90 degrees c = 0 and s = 1, so the box's width runs along the view's height; at 45
    // degrees both spans become (w + h) * 0.707.
    const double c = std::abs(std::cos(turn)), s = std::abs(std::sin(turn));
    const double spanX = w * c + h * s;
    const double spanY = w * s + h * c;
    const double availW = viewSize.width() - 2 * padding;
    const double availH = viewSize.height() - 2 * padding;
    if (availW <= 0 || availH <= 0) {
        fit.zoom = clampZoom(minZoom, minZoom, maxZoom);
        return fit;
    }
    double zoom = maxZoom;
    // A side of zero size sets no limit on the scale; when both are zero the scale stays infinite
    // and the zoom stays at maxZoom.
    const double scaleX = spanX > 0 ? availW / spanX : INFINITY;
    const double scaleY = spanY > 0 ? availH / spanY : INFINITY;
    const double scale = std::min(scaleX, scaleY);
    if (std::isfinite(scale))
        zoom = std::log2(scale);
    fit.zoom = clampZoom(zoom, minZoom, maxZoom);
    return fit;
}

double normalizeRotation(double degrees) {
    if (!std::isfinite(degrees))
        return 0.0;
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so -190 stays -190 and becomes 170; -180 is moved to 180
    // so the range is half-open.
    if (r <= -180.0)
        r += 360.0;
    else if (r > 180.0)
        r -= 360.0;
    return r;
}

QPointF rotated(QPointF v, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

QVector<QPointF> circleOffsets(int count, double radius) {
    QVector<QPointF> out;
    out.reserve(count);
    // max(1, count) avoids a division by zero; with count 0 the loop adds nothing.
    const double step = 2 * std::numbers::pi / std::max(1, count);
    for (int i = 0; i < count; ++i)
        out.append({radius * std::cos(i * step), radius * std::sin(i * step)});
    return out;
}

QVector<QPointF> spiralOffsets(int count, double distanceFactor) {
    // Leg length grows with the angle; the innermost slot is skipped so no marker sits
    // under the cluster symbol.
    constexpr double kLengthStart = 11, kFootSeparation = 28, kLengthFactor = 5;
    QVector<QPointF> out(count);
    double leg = distanceFactor * kLengthStart;
    const double separation = distanceFactor * kFootSeparation;
    const double lengthFactor = distanceFactor * kLengthFactor * 2 * std::numbers::pi;
    double angle = 0;
    // The first pass (i == count) only advances angle and leg; later passes fill from count - 1
    // down to 0, so index 0 gets the longest leg.
    for (int i = count; i >= 0; --i) {
        if (i < count)
            out[i] = {leg * std::cos(angle), leg * std::sin(angle)};
        angle += separation / leg + i * 0.0005;
        leg += lengthFactor / angle;
    }
    return out;
}

QVector<QPointF> spreadOffsets(int count) {
    return count <= 8 ? circleOffsets(count, 40.0) : spiralOffsets(count, 1.0);
}

}  // namespace MapGeometry

QRectF MapCamera::visibleUnitRect(double marginPx) const {
    const double w = size.width(), h = size.height();
    // The grown corners go back through the camera's own toUnit, which undoes the turn, and their
    // extremes form the box; at 45 degrees that box is wider than the view both ways.
    const QPointF corners[] = {{-marginPx, -marginPx}, {w + marginPx, -marginPx}, {-marginPx, h + marginPx},
                               {w + marginPx, h + marginPx}};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const QPointF &c : corners) {
        const QPointF u = toUnit(c);
        x0 = std::min(x0, u.x());
        y0 = std::min(y0, u.y());
        x1 = std::max(x1, u.x());
        y1 = std::max(y1, u.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}
