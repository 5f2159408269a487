#include "utils/point_list.h"

#include "utils/errors.h"
#include "utils/number_format.h"

#include <cmath>
#include <nlohmann/json.hpp>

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
        char number[NumberFormat::kMaxShortestChars];
        out += QLatin1String("{\"lat\":");
        out += QLatin1String(number, NumberFormat::writeShortestDouble(p.lat, number));
        out += QLatin1String(",\"lon\":");
        out += QLatin1String(number, NumberFormat::writeShortestDouble(p.lon, number));
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

std::optional<QVector<GeoPoint>> read(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    const nlohmann::json doc = nlohmann::json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array())
        return std::nullopt;
    QVector<GeoPoint> points;
    points.reserve(qsizetype(doc.size()));
    for (const nlohmann::json &item : doc) {
        if (!item.is_object())
            return std::nullopt;
        const auto lat = item.find("lat");
        const auto lon = item.find("lon");
        if (lat == item.end() || lon == item.end() || !lat->is_number() || !lon->is_number())
            return std::nullopt;
        const GeoPoint p{lat->get<double>(), lon->get<double>()};
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon))
            return std::nullopt;
        points.append(p);
    }
    return points;
}

}  // namespace PointList

bool isValidPosition(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90.0 && std::abs(lon) <= 180.0;
}
