#pragma once
// The point-list text kept in tracks.points_json and prospections.points_json:
// [{"lat":49.0,"lon":16.0},...] with no blanks, shortest round-trip reals, always a decimal point.
#include <QString>
#include <QVector>

#include <optional>

struct GeoPoint {
    double lat = 0.0;
    double lon = 0.0;
    bool operator==(const GeoPoint &o) const { return lat == o.lat && lon == o.lon; }
};

namespace PointList {
// Writes the list in order. A non-finite coordinate has no JSON form, so it is refused with a
// GeneralException instead of writing "NaN" into the column.
QString write(const QVector<GeoPoint> &points);

// Reads a point-list text: a JSON array of objects, each with numeric "lat" and "lon" (other keys
// are ignored). Any deviation fails the whole list: not JSON, not an array, an element that is no
// object, a missing or non-numeric coordinate, or a number that is not finite.
std::optional<QVector<GeoPoint>> read(const QString &text);

// The same rules on the text read as one whole JSON document: what read() falls back to when the
// text is not in the form write() gives, and the reference its quick reading is checked against.
std::optional<QVector<GeoPoint>> readDocument(const QString &text);
}  // namespace PointList

// A position a map can show: both coordinates finite, |lat| <= 90 and |lon| <= 180.
bool isValidPosition(double lat, double lon);
