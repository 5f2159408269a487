#include "utils/point_list.h"

#include "utils/errors.h"
#include "utils/number_format.h"

#include <cmath>

namespace PointList {

QString write(const QVector<GeoPoint> &points) {
    QString out;
    out.reserve(2 + points.size() * 40);
    out += QLatin1Char('[');
    bool first = true;
    for (const GeoPoint &p : points) {
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon))
            throw GeneralException(QStringLiteral("Point with a non-finite coordinate cannot be stored"));
        if (!first)
            out += QLatin1Char(',');
        first = false;
        out += QLatin1String("{\"lat\":");
        out += NumberFormat::shortestDouble(p.lat);
        out += QLatin1String(",\"lon\":");
        out += NumberFormat::shortestDouble(p.lon);
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

}  // namespace PointList
