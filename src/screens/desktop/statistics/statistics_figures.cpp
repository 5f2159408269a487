/*
 * Turns the loaded rows into display strings and figures: formatted numbers, a weighted average
 * depth, survey area surfaces with find densities, and track lengths, durations and speeds. Point
 * lists are read by parsePoints and then measured by calcArea or haversineDistance. areaRows and
 * trackTable build one row per input, and each then sorts its rows with a stable sort so ties keep
 * the input order. Every text helper shows "-" or "–" instead of a number it cannot form.
 */
#include "screens/desktop/statistics/statistics_figures.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace StatisticsFigures {

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kEarthRadius = 6378137.0;
const QString kDash = QStringLiteral("-");
const QString kEnDash = QStringLiteral("\u2013");
}  // namespace

// Non-finite input (NaN or infinity) gives "-" instead of "nan" or "inf".
QString fixed(double x, int decimals) {
    if (!std::isfinite(x))
        return kDash;
    const double scale = std::pow(10.0, decimals);
    // Rounding happens before QString::number, so the sign of a half decides the direction:
    // fixed(-2.5, 0) gives "-3", not "-2".
    const double rounded = std::round(x * scale) / scale;  // std::round: halves away from zero
    return QString::number(rounded, 'f', decimals);
}

QString avgDepth(const TextCounts &depthBands) {
    static const QHash<QString, int> midpoints{
        {QStringLiteral("<10"), 5},          {QStringLiteral("10\u201320"), 15}, {QStringLiteral("20\u201330"), 25},
        {QStringLiteral("30\u201340"), 35}, {QStringLiteral("40\u201350"), 45}, {QStringLiteral(">50"), 60}};
    // A band whose key is not in the table still counts in n but adds a midpoint of 0, which pulls
    // the mean down.
    qint64 n = 0;
    double sum = 0;
    for (const auto &band : depthBands.entries()) {
        n += band.count;
        sum += double(midpoints.value(band.key, 0)) * double(band.count);
    }
    // An empty list, or bands that all have a count of 0, gives "-" instead of dividing by zero.
    if (n == 0)
        return kDash;
    // Halves up: 22.5 cm shows as 23 cm.
    return QString::number(qint64(std::floor(sum / double(n) + 0.5))) + QStringLiteral(" cm");
}

QVector<GeoPoint> parsePoints(const QString &pointsJson) {
    return PointList::read(pointsJson).value_or(QVector<GeoPoint>());
}

double calcArea(const QVector<GeoPoint> &p) {
    // A ring needs at least three corners. Fewer give 0, which areaRows shows as "-".
    if (p.size() <= 2)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const GeoPoint &a = p[i];
        // The modulo wraps the last corner back to the first, so the caller need not repeat the
        // first point.
        const GeoPoint &b = p[(i + 1) % p.size()];
        sum += (b.lon - a.lon) * kDegToRad * (2 + std::sin(a.lat * kDegToRad) + std::sin(b.lat * kDegToRad));
    }
    // The absolute value makes the result the same whether the ring runs clockwise or
    // counter-clockwise.
    return std::abs(sum * kEarthRadius * kEarthRadius / 2);
}

double haversineDistance(const QVector<GeoPoint> &p) {
    double metres = 0;
    // Fewer than two points give 0 m, because the loop body never runs.
    for (qsizetype i = 1; i < p.size(); ++i) {
        const double phi1 = p[i - 1].lat * kDegToRad;
        const double phi2 = p[i].lat * kDegToRad;
        const double dPhi = phi2 - phi1;
        const double dLambda = (p[i].lon - p[i - 1].lon) * kDegToRad;
        double a = std::pow(std::sin(dPhi / 2), 2) + std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
        // Rounding can push a slightly above 1, where std::sqrt then std::asin would return NaN.
        // The clamp prevents that.
        a = std::clamp(a, 0.0, 1.0);
        metres += 1.2742e7 * std::asin(std::sqrt(a));
    }
    return metres;
}

QString formatDuration(qint64 ms) {
    const qint64 hours = ms / 3600000;
    // Seconds are dropped, not rounded: 5 430 000 ms gives 1 hour, 90 − 60 = 30 minutes, so
    // "1:30".
    const qint64 minutes = ms / 60000 - 60 * hours;
    return QString::number(hours) + QLatin1Char(':') + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
}

QList<AreaRow> areaRows(const QList<Prospection> &areas, const IdCounts &findsPerArea) {
    QList<AreaRow> rows;
    rows.reserve(areas.size());
    for (const Prospection &area : areas) {
        AreaRow row;
        row.name = area.name;
        // An area absent from the counts is looked up with 0 as the fallback, so it shows 0 finds.
        row.finds = findsPerArea.value(area.id, 0);
        const double squareMetres = calcArea(parsePoints(area.pointsJson));
        const double hectares = squareMetres / 10000;
        // Areas of one hectare or more show in hectares, smaller ones in square metres. For 5000
        // m² with 3 finds: 0.5 ha, so "5000 m²", and density 3 / 0.5 = "6.0".
        if (squareMetres > 0 && std::isfinite(squareMetres))
            row.area = hectares >= 1 ? fixed(hectares, 2) + QStringLiteral(" ha") : fixed(squareMetres, 0) + QStringLiteral(" m²");
        else
            row.area = kDash;
        row.density = hectares > 0 && std::isfinite(hectares) ? fixed(double(row.finds) / hectares, 1) : kDash;
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const AreaRow &a, const AreaRow &b) { return a.finds > b.finds; });
    return rows;
}

QString TrackRow::distanceText() const { return fixed(distKm, 2) + QStringLiteral(" km"); }
QString TrackRow::durationText() const { return durationMs ? formatDuration(*durationMs) : kEnDash; }
QString TrackRow::speedText() const { return speedKmh ? fixed(*speedKmh, 1) + QStringLiteral(" km/h") : kEnDash; }
QString TrackTable::totalDistanceText() const { return fixed(totalKm, 2) + QStringLiteral(" km"); }
QString TrackTable::totalDurationText() const { return totalDurationMs ? formatDuration(*totalDurationMs) : kEnDash; }

TrackTable trackTable(const QList<Track> &tracks) {
    TrackTable table;
    table.rows.reserve(tracks.size());
    for (const Track &track : tracks) {
        TrackRow row;
        row.name = track.name;
        const double metres = haversineDistance(parsePoints(track.pointsJson));
        // A non-finite length counts as 0 km, so it cannot spoil totalKm.
        row.distKm = std::isfinite(metres) ? metres / 1000 : 0;
        if (track.startTime && track.endTime && track.startTime->isValid() && track.endTime->isValid()) {
            const qint64 ms = track.endTime->toMSecsSinceEpoch() - track.startTime->toMSecsSinceEpoch();
            // A recording that ends before it starts has no duration (not "-1:-30").
            if (ms >= 0)
                row.durationMs = ms;
        }
        // Speed needs at least one whole second and some distance. It uses whole seconds: 3 km
        // over 1 800 000 ms is 3 / 0.5 h = 6 km/h.
        if (row.durationMs && *row.durationMs / 1000 >= 1 && row.distKm > 0)
            row.speedKmh = row.distKm / (double(*row.durationMs / 1000) / 3600);
        table.totalKm += row.distKm;
        if (row.durationMs)
            table.totalDurationMs = table.totalDurationMs.value_or(0) + *row.durationMs;
        table.rows.append(row);
    }
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const TrackRow &a, const TrackRow &b) { return a.distKm > b.distKm; });
    return table;
}

}  // namespace StatisticsFigures
