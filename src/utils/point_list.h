#pragma once
// The point-list text kept in tracks.points_json and prospections.points_json:
// [{"lat":49.0,"lon":16.0},...] with no blanks, shortest round-trip reals, always a decimal point.
#include <QString>
#include <QVector>

struct GeoPoint {
    double lat = 0.0;
    double lon = 0.0;
    bool operator==(const GeoPoint &o) const { return lat == o.lat && lon == o.lon; }
};

namespace PointList {
// Writes the list in order. A non-finite coordinate has no JSON form, so it is refused with a
// GeneralException instead of writing "NaN" into the column.
QString write(const QVector<GeoPoint> &points);
}  // namespace PointList
