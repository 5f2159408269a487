#pragma once
// The archive import's track lookups: data.gpx's tracks by name, and the stored tracks by
// point count and first position. Each lookup is keyed, so an import's cost grows with its
// number of tracks, not with its square.
#include "services/gpx_service.h"
#include "services/import_records.h"
#include "services/import_service_desktop.h"
#include "services/mobile_archive.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QVector>
#include <cmath>
#include <exception>
#include <optional>

namespace ImportTrackTables {

using ImportRecords::StoredTrack;

// The tracks of data.gpx in file order, each under its trimmed name. A document track takes
// the points of the last one of its name, and none of that name is imported on its own.
// Looked up by name, so taking costs the same whatever the number of tracks.
class GpxTable {
public:
    struct Item {
        QString key;
        GpxTrackData track;
        bool taken = false;
    };
    void add(const QString &key, GpxTrackData t) {
        m_byKey[key].push_back(m_items.size());
        m_items.push_back({key, std::move(t)});
    }
    std::optional<GpxTrackData> take(const QString &key) {
        const auto it = m_byKey.find(key);
        if (it == m_byKey.end())
            return std::nullopt;
        std::optional<GpxTrackData> last;
        for (const qsizetype i : std::as_const(*it)) {
            m_items[i].taken = true;
            last = std::move(m_items[i].track);
        }
        m_byKey.erase(it);
        return last;
    }
    qsizetype size() const { return m_items.size(); }
    const Item &at(qsizetype i) const { return m_items[i]; }
    // The tracks not taken, in file order.
    template <typename F>
    void forEachLeft(F &&f) const {
        for (const Item &item : m_items)
            if (!item.taken)
                f(item);
    }

private:
    QVector<Item> m_items;
    QHash<QString, QVector<qsizetype>> m_byKey;
};

// The tracks of a GPX entry, streamed from the archive under the GPX limit.
QVector<GpxTrackData> readAllGpxTracks(const MobileArchive &archive, const MobileArchive::Entry &entry);
std::optional<GpxTrackData> readFirstGpxTrack(const MobileArchive &archive, const MobileArchive::Entry &entry);
// Past a limit: the user must learn that tracks were left out.
bool isTooLarge(const std::exception &e);
// The warnings of a track name cut short and of GPX entries left unread past the track limit.
QString nameCutWarning(const QString &entryName, const QString &keptName);
QString tooManyGpxTracksWarning(qsizetype entriesLeft);
// The first point of a stored point list; none when the list is empty or unreadable.
std::optional<GeoPoint> firstStoredPoint(const QString &pointsJson);

// The position match against the existing tracks: the first track (in their order) whose count
// lies within the tolerance and whose first point lies within 0.001 degrees. Tracks are looked
// up by count and by a grid of 0.001-degree cells, and a track's list is read once, when a
// track of a count near its own is first looked for.
class GpsMatcher {
public:
    explicit GpsMatcher(const QVector<StoredTrack> &existing) : m_tracks(existing) {
        for (int i = 0; i < existing.size(); ++i)
            m_byCount[existing[i].pointCount].push_back(i);
    }

    const StoredTrack *match(const QVector<GeoPoint> &points) {
        if (points.isEmpty())
            return nullptr;
        const int n = static_cast<int>(points.size());
        const int tolerance = ImportServiceDesktop::gpsTolerance(n);
        const GeoPoint q = points.first();
        const auto qCell = cellOf(q);
        int best = -1;
        auto consider = [&](int i) {
            const GeoPoint p = m_first.value(i);
            if (std::fabs(p.lat - q.lat) < 0.001 && std::fabs(p.lon - q.lon) < 0.001 && (best < 0 || i < best))
                best = i;
        };
        for (auto it = m_byCount.lowerBound(n - tolerance); it != m_byCount.end() && it.key() <= n + tolerance; ++it) {
            index(it.key(), *it);
            if (!qCell) {
                for (const int i : m_odd.value(it.key()))
                    consider(i);
                continue;
            }
            // Within 0.001 degrees lies at most one cell away; two allow for the rounding.
            for (qint64 dLat = -2; dLat <= 2; ++dLat)
                for (qint64 dLon = -2; dLon <= 2; ++dLon) {
                    const auto cell = m_cells.constFind({it.key(), {qCell->first + dLat, qCell->second + dLon}});
                    if (cell != m_cells.constEnd())
                        for (const int i : *cell)
                            consider(i);
                }
        }
        return best < 0 ? nullptr : &m_tracks[best];
    }

private:
    using Cell = QPair<qint64, qint64>;
    // Coordinates a cell number can hold; others (and NaN) go to the count's odd list.
    static std::optional<Cell> cellOf(const GeoPoint &p) {
        if (!(std::fabs(p.lat) < 1e12) || !(std::fabs(p.lon) < 1e12))
            return std::nullopt;
        return Cell(static_cast<qint64>(std::floor(p.lat * 1000.0)), static_cast<qint64>(std::floor(p.lon * 1000.0)));
    }

    void index(int count, const QVector<int> &tracks) {
        if (m_indexed.contains(count))
            return;
        m_indexed.insert(count);
        for (const int i : tracks) {
            const auto first = firstStoredPoint(m_tracks[i].pointsJson);
            if (!first)
                continue;
            m_first.insert(i, *first);
            if (const auto cell = cellOf(*first))
                m_cells[{count, *cell}].push_back(i);
            else
                m_odd[count].push_back(i);
        }
    }

    const QVector<StoredTrack> &m_tracks;
    QMap<int, QVector<int>> m_byCount;  // point count -> track indexes, ascending
    QSet<int> m_indexed;
    QHash<int, GeoPoint> m_first;
    QHash<QPair<int, Cell>, QVector<int>> m_cells;
    QHash<int, QVector<int>> m_odd;
};

}  // namespace ImportTrackTables
