/*
 * Keeps each overlay row's decoded positions, projected shape and bounding box by id, beside the
 * provider's rows. sync is given the current entries: it drops the lists of ids that are gone and
 * returns jobs for ids that are neither decoded nor pending. decode runs one job as a static call
 * that touches no member, so it can run off the object. accept then stores the results only if no
 * forget has bumped the serial since the caller read it. A separate writing set, kept by
 * startWrite and endWrite, refuses a second write of a row until the first ends.
 */
#include "screens/desktop/map/map_overlay_data.h"

#include "utils/color_text.h"
#include "utils/point_list.h"

QColor MapOverlayEntry::drawnColor() const { return ColorText::read(color, kMapOverlayFallbackColor); }

std::optional<QVector<LatLng>> MapOverlayData::decodePoints(const QString &text) {
    const auto points = PointList::read(text);
    if (!points)
        return std::nullopt;
    QVector<LatLng> out;
    out.reserve(points->size());
    for (const GeoPoint &p : *points)
        if (isValidPosition(p.lat, p.lon))
            out.push_back({p.lat, p.lon});
    return out;
}

MapOverlayData::Decoded MapOverlayData::decode(const Job &job) {
    QVector<LatLng> points = decodePoints(job.text).value_or(QVector<LatLng>());
    MapShape shape = MapView::shapeOf(points);
    const LatLngBounds box = LatLngBounds::fromPoints(points);
    return {job.id, std::move(points), std::move(shape), box};
}

QVector<MapOverlayData::Job> MapOverlayData::sync(const QList<MapOverlayEntry> &entries) {
    QVector<Job> jobs;
    QSet<qint64> ids;
    for (const MapOverlayEntry &e : entries) {
        ids.insert(e.id);
        // Both checks are needed: an id whose decode is still running must not get a second job,
        // and only accept or forget clears pending_.
        if (!points_.contains(e.id) && !pending_.contains(e.id)) {
            pending_.insert(e.id);
            jobs.push_back({e.id, e.pointsText});
        }
    }
    // points_, shapes_ and boxes_ are pruned one by one because setPoints fills points_ and boxes_
    // without touching shapes_.
    for (auto it = points_.begin(); it != points_.end();)
        it = ids.contains(it.key()) ? std::next(it) : points_.erase(it);
    for (auto it = shapes_.begin(); it != shapes_.end();)
        it = ids.contains(it.key()) ? std::next(it) : shapes_.erase(it);
    for (auto it = boxes_.begin(); it != boxes_.end();)
        it = ids.contains(it.key()) ? std::next(it) : boxes_.erase(it);
    return jobs;
}

bool MapOverlayData::accept(quint64 serial, const QVector<Decoded> &lists, const QSet<qint64> &present) {
    if (serial != serial_)
        return false;
    for (const Decoded &d : lists) {
        pending_.remove(d.id);
        // A result is dropped if its id was removed while it decoded, or if setPoints already
        // filled it. Its pending mark is cleared either way.
        if (present.contains(d.id) && !points_.contains(d.id)) {
            points_.insert(d.id, d.points);
            shapes_.insert(d.id, d.shape);
            boxes_.insert(d.id, d.box);
        }
    }
    return true;
}

void MapOverlayData::forget() {
    ++serial_;
    points_.clear();
    shapes_.clear();
    boxes_.clear();
    pending_.clear();
}

std::optional<MapShape> MapOverlayData::shape(qint64 id) const {
    const auto it = shapes_.constFind(id);
    return it == shapes_.constEnd() ? std::nullopt : std::optional<MapShape>(*it);
}

void MapOverlayData::setPoints(qint64 id, const QVector<LatLng> &points) {
    points_.insert(id, points);
    boxes_.insert(id, LatLngBounds::fromPoints(points));
}

void MapOverlayData::remove(qint64 id) {
    points_.remove(id);
    shapes_.remove(id);
    boxes_.remove(id);
}

bool MapOverlayData::startWrite(qint64 id) {
    if (writing_.contains(id))
        return false;
    writing_.insert(id);
    return true;
}
