#pragma once
// The figures the statistics page derives from its loaded rows: the average depth, the surface
// and find density of the survey areas, and the length, duration and speed of the tracks.
// Plain functions, so the page computes them once on its worker and tests need no window.
#include "database/ordered_counts.h"
#include "database/tables/prospection.h"
#include "database/tables/track.h"
#include "utils/point_list.h"

#include <optional>

namespace StatisticsFigures {

// x with the given decimals, halves rounded away from zero ("23", "5.0", "111.19").
QString fixed(double x, int decimals);

// Mean of the band midpoints weighted by their counts, "23 cm"; "-" when no find has a depth.
QString avgDepth(const TextCounts &depthBands);

// The positions of a point list; a list that does not read counts as no positions.
QVector<GeoPoint> parsePoints(const QString &pointsJson);
// Surface of the ring (closed by the program) on the WGS 84 sphere, in square metres.
double calcArea(const QVector<GeoPoint> &positions);
// Length of the path along great circles, in metres.
double haversineDistance(const QVector<GeoPoint> &positions);
// "H:MM", hours not capped ("26:05").
QString formatDuration(qint64 milliseconds);

struct AreaRow {
    QString name;
    QString area;     // "5000 m²", "2.00 ha" or "-"
    qint64 finds = 0;
    QString density;  // finds per hectare, "6.0", or "-"
};
// One row per area, most finds first (equal counts keep the areas' order).
QList<AreaRow> areaRows(const QList<Prospection> &areas, const IdCounts &findsPerArea);

struct TrackRow {
    QString name;
    double distKm = 0;
    std::optional<qint64> durationMs;  // none without both times or with the end before the start
    std::optional<double> speedKmh;
    QString distanceText() const;
    QString durationText() const;  // "–" when none
    QString speedText() const;     // "–" when none
};
struct TrackTable {
    QList<TrackRow> rows;  // longest first (equal lengths keep the tracks' order)
    double totalKm = 0;
    std::optional<qint64> totalDurationMs;  // none when no track has a duration
    QString totalDistanceText() const;
    QString totalDurationText() const;
};
TrackTable trackTable(const QList<Track> &tracks);

}  // namespace StatisticsFigures
