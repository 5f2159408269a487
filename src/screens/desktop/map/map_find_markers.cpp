#include "screens/desktop/map/map_find_markers.h"

#include "utils/material_helpers.h"

namespace MapMarkerKeys {
QString forFind(qint64 id) { return QStringLiteral("find_") + QString::number(id); }

std::optional<qint64> findId(const QString &key) {
    const QLatin1String prefix("find_");
    const qsizetype at = key.indexOf(prefix);
    if (at < 0)
        return std::nullopt;
    QString rest = key;
    rest.remove(at, prefix.size());
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}
}  // namespace MapMarkerKeys

MapFindMarkers MapFindMarkers::build(const QList<Find> &finds, MarkerStyle style, std::optional<qint64> selectedId,
                                     bool clustered) {
    MapFindMarkers out;
    out.style = style;
    out.markers.reserve(finds.size());
    out.markerOfId.reserve(finds.size());
    out.rowOfId.reserve(finds.size());
    const MarkerLook look = MarkerStyles::look(style);
    // Few distinct materials: the table lookup runs once per text, not once per find.
    QHash<QString, QColor> colours;
    QVector<LatLng> positions;
    positions.reserve(finds.size());
    for (int row = 0; row < finds.size(); ++row) {
        const Find &f = finds[row];
        out.rowOfId.insert(f.id, row);
        const LatLng position{f.latitude, f.longitude};
        if (!position.isValid())
            continue;  // no marker, no part in a fit
        auto colour = colours.constFind(f.material);
        if (colour == colours.constEnd())
            colour = colours.insert(f.material, MaterialHelpers::getMaterialColor(f.material));
        out.markerOfId.insert(f.id, int(out.markers.size()));
        out.markers.push_back({MapMarkerKeys::forFind(f.id), position, *colour, look,
                               selectedId && *selectedId == f.id});
        positions.push_back(position);
    }
    if (clustered)
        out.clusters.build(positions, 80.0);
    return out;
}
