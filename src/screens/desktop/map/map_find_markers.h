#pragma once
// The find markers of the map screen with what grows with them: the cluster index and the
// lookups from a find's id. Built off the UI thread for a large catalogue; no widgets.
#include "database/tables/find.h"
#include "map/map_view.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <optional>

class AppDatabase;

// What a marker needs of a find.
struct MapMarkerRow {
    qint64 id = 0;
    QString material;
    double latitude = 0;
    double longitude = 0;
};

struct MapFindMarkers {
    // One marker per find with a valid position, in the order of the list, keyed "find_<id>".
    QVector<MapMarker> markers;
    std::vector<QPointF> units;  // each marker's position in the map's unit square
    ClusterIndex clusters;  // over the markers' positions, radius 80 px
    std::optional<int> selectedMarker;  // the marker built highlighted
    QHash<qint64, int> markerOfId;
    QHash<qint64, int> rowOfId;  // the find's place in the list the markers came from
    MarkerStyle style = MarkerStyle::circles;
    // Set once a view has taken the markers and the index over (only the lookups are left).
    bool consumed = false;

    QVector<qint64> ids;  // of every row, in order, to check the markers against a list

    static MapFindMarkers build(const QList<Find> &finds, MarkerStyle style, std::optional<qint64> selectedId,
                                bool clustered = true);
    static MapFindMarkers build(const QVector<MapMarkerRow> &rows, MarkerStyle style,
                                std::optional<qint64> selectedId, bool clustered = true);
    // The four columns of every find, in the order the full map query returns them.
    static QVector<MapMarkerRow> readRows(AppDatabase &database);
    // Whether the markers were made from exactly these finds, in this order.
    bool madeFrom(const QList<Find> &finds) const;
};

namespace MapMarkerKeys {
QString forFind(qint64 id);
// The id in a marker key ("find_12" -> 12); none for any other key.
std::optional<qint64> findId(const QString &key);
}  // namespace MapMarkerKeys
