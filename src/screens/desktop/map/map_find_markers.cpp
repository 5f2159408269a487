/*
 * Turns a list of finds, or bare rows read from the database, into map markers, their unit-square
 * positions, an optional cluster index and id lookups, in one pass with no widgets. The Find
 * overload copies the four needed columns into rows and hands them to the row overload, so both
 * paths build the same way. Rows without a valid position still count in ids and rowOfId but get
 * no marker, so marker indices and row indices can differ; markerOfId bridges them.
 */
#include "screens/desktop/map/map_find_markers.h"

#include "database/app_database.h"
#include "utils/material_helpers.h"

namespace MapMarkerKeys {
QString forFind(qint64 id) { return QStringLiteral("find_") + QString::number(id); }

// Searches for the prefix anywhere in the key, not just at its start, and removes its first
// occurrence; the rest must parse whole, so "find_12" gives 12 while "find_" or "find_x" give
// none.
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
    QVector<MapMarkerRow> rows;
    rows.reserve(finds.size());
    for (const Find &f : finds)
        rows.push_back({f.id, f.material, f.latitude, f.longitude});
    return build(rows, style, selectedId, clustered);
}

MapFindMarkers MapFindMarkers::build(const QVector<MapMarkerRow> &rows, MarkerStyle style,
                                     std::optional<qint64> selectedId, bool clustered) {
    MapFindMarkers out;
    out.style = style;
    out.markers.reserve(rows.size());
    out.markerOfId.reserve(rows.size());
    out.rowOfId.reserve(rows.size());
    out.ids.reserve(rows.size());
    out.units.reserve(rows.size());
    const MarkerLook look = MarkerStyles::look(style);
    // Few distinct materials: the table lookup runs once per text, not once per find.
    QHash<QString, QColor> colours;
    QVector<LatLng> positions;
    positions.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const MapMarkerRow &f = rows[row];
        // rowOfId and ids are filled before the position check, so every row counts: for rows A
        // (valid), B (no position), C (valid), ids holds three ids and rowOfId maps C to 2, while
        // markerOfId maps C to 1.
        out.rowOfId.insert(f.id, row);
        out.ids.push_back(f.id);
        const LatLng position{f.latitude, f.longitude};
        if (!position.isValid())
            continue;  // no marker, no part in a fit
        auto colour = colours.constFind(f.material);
        if (colour == colours.constEnd())
            colour = colours.insert(f.material, MaterialHelpers::getMaterialColor(f.material));
        // selectedMarker is an index into markers, not rows, and stays empty when the selected
        // find has no valid position.
        const bool selected = selectedId && *selectedId == f.id;
        if (selected)
            out.selectedMarker = int(out.markers.size());
        out.markerOfId.insert(f.id, int(out.markers.size()));
        out.markers.push_back({MapMarkerKeys::forFind(f.id), position, *colour, look, selected});
        out.units.push_back(MapGeometry::toUnit(position));
        positions.push_back(position);
    }
    // Only valid positions, in marker order, go into the cluster index, so its entries line up
    // with markers.
    if (clustered)
        out.clusters.build(positions, 80.0);
    return out;
}

QVector<MapMarkerRow> MapFindMarkers::readRows(AppDatabase &database) {
    // NOT INDEXED: a table scan, like the full query, so both give the rows in one order.
    const QList<Row> rows =
        database.querySql(QStringLiteral("SELECT id, material, latitude, longitude FROM finds NOT INDEXED"));
    QVector<MapMarkerRow> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out.push_back({r.value(QStringLiteral("id")).toInt(), r.value(QStringLiteral("material")).toString(),
                       r.value(QStringLiteral("latitude")).toDouble(), r.value(QStringLiteral("longitude")).toDouble()});
    return out;
}

bool MapFindMarkers::madeFrom(const QList<Find> &finds) const {
    // Compares against ids, which has every row including those without a marker, so the same
    // finds in another order do not match.
    if (finds.size() != ids.size())
        return false;
    for (int i = 0; i < finds.size(); ++i)
        if (finds[i].id != ids[i])
            return false;
    return true;
}
