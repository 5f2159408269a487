#pragma once
// What the map screen's finds, tracks and areas share: the default overlay colour and the
// decoding of a stored point list into map positions.
#include "map/map_geometry.h"
#include "utils/point_list.h"

#include <QColor>
#include <QString>
#include <QVector>
#include <optional>

namespace MapOverlayPoints {

inline const QColor kDeepOrange{0xFF, 0x57, 0x22};

// Decodes a point-list text into the positions a map can show; points out of range are skipped.
inline std::optional<QVector<LatLng>> decodePoints(const QString &text) {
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

}  // namespace MapOverlayPoints
