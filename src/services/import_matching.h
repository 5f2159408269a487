#pragma once
// In-memory duplicate tests of the archive import and its preview, loaded once per run so a
// test never scans a table once per archive object.
#include "services/import_records.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

#include "utils/point_list.h"

namespace ImportMatching {

// Case-insensitive keys, Unicode-aware, applied the same way to both sides of a comparison.
QString foldCase(const QString &name);
// Trimmed, then case-folded.
QString foldName(const QString &name);
// Coordinates already rounded to four decimals, as whole multiples of 0.0001; nothing for a
// coordinate whose multiple has no 64-bit integer (such a position matches none by position).
std::optional<QPair<qint64, qint64>> positionKey(double roundedLat, double roundedLon);

// The local calendar day of unix seconds, with the zone offset looked up once per UTC day.
class LocalDays {
public:
    QDate dayOf(qint64 secs);

private:
    QHash<qint64, int> m_offsetByUtcDay;  // INT_MIN: a transition within that day
};

// One-to-one matching of archive finds against the stored finds:
// - a stored find is matched to at most one archive find;
// - finds inserted during the run are candidates by UUID only (an equal UUID is the same find);
// - name-and-day and position never match a stored find whose UUID belongs to a find of the archive.
class FindMatcher {
public:
    enum class Kind { None, Uuid, NameDay, Position };
    struct Match {
        Kind kind = Kind::None;
        qint64 id = 0;
        int index = -1;
    };

    // archiveUuids: the UUIDs the archive's finds carry; archiveDays: the Julian days of their
    // discovery dates (stored finds of other days can never match by name and day).
    FindMatcher(QVector<ImportRecords::StoredFindKeys> stored, const QSet<QString> &archiveUuids,
                const QSet<qint64> &archiveDays);
    // Tests in order UUID, name and local day, position (rounded by roundPosition); the winner
    // is consumed.
    Match match(const QString &uuid, const QString &name, const QDate &localDay, QPair<double, double> roundedPosition);
    // The stored find took a new UUID.
    void setUuid(int index, const QString &uuid) { m_stored[index].uuid = uuid; }
    // A find of the run now holds this UUID (inserted, or a stored find matched to it): a later
    // archive find with the same UUID is that find.
    void claim(const QString &uuid, qint64 id);

private:
    // Stored finds of one key, in id order, as a chain through m_next*.
    struct Chain {
        int head = -1;
        int tail = -1;
    };
    template <typename Key>
    static void append(QHash<Key, Chain> &index, QVector<int> &next, const Key &key, int i);
    template <typename Key>
    int takeFirst(QHash<Key, Chain> &index, const QVector<int> &next, const Key &key);

    QVector<ImportRecords::StoredFindKeys> m_stored;
    QVector<bool> m_consumed;
    QVector<int> m_nextUuid, m_nextNameDay, m_nextPosition;
    QHash<QString, Chain> m_byUuid;
    QHash<QString, qint64> m_claimed;
    QHash<QPair<qint64, QString>, Chain> m_byNameDay;
    QHash<QPair<qint64, qint64>, Chain> m_byPosition;
};

// Folded name -> row ids in id order, kept up to date as rows are written.
class NameIndex {
public:
    void add(qint64 id, const QString &name);
    void remove(qint64 id, const QString &name);
    std::optional<qint64> first(const QString &name) const;

private:
    QHash<QString, QVector<qint64>> m_ids;
};

// What tells two tracks of one name apart: the number of points, the first and the last point
// and their times. A time missing on either side is not compared (older imports stored none).
struct TrackShape {
    int pointCount = 0;
    std::optional<GeoPoint> first, last;
    std::optional<qint64> firstTime, lastTime;

    static TrackShape of(const QVector<GeoPoint> &points, std::optional<qint64> firstTime, std::optional<qint64> lastTime);
    bool sameAs(const TrackShape &other) const;
};

// The tracks of the catalogue and those written earlier in the run, by folded name; a track
// is a duplicate only of one with its name and its shape. Every lookup is keyed: by name, count,
// end points and, as far as the asked shape has them, its times; none scans the tracks of a name.
class TrackIndex {
public:
    // A stored track; its point list is read only when a track of its name is looked up.
    void addStored(const ImportRecords::StoredTrack &track);
    void add(qint64 id, const QString &name, const TrackShape &shape);
    void rename(qint64 id, const QString &from, const QString &to);
    // The first track (in id order) of that name and shape.
    std::optional<qint64> findEqual(const QString &name, const TrackShape &shape);
    // The first track of that name, whatever its shape.
    std::optional<qint64> findByName(const QString &name) const;

private:
    struct Pending {
        qint64 id = 0;
        QString pointsJson;
        int pointCount = 0;
        std::optional<qint64> startSecs, endSecs;
    };
    // Ids in ascending order.
    using Ids = QVector<qint64>;
    static void insertId(Ids &ids, qint64 id);
    static void removeId(Ids &ids, qint64 id);
    void parsePending(const QString &folded);
    void keyShape(const QString &folded, qint64 id, const TrackShape &shape, bool add);

    QHash<QString, Ids> m_idsByName;
    QHash<QString, QVector<Pending>> m_pending;
    QHash<qint64, TrackShape> m_shapes;  // of every keyed track
    // Keys made of the folded name, the count and end points, and: nothing more, the first
    // time, the last time, or both (a missing time is a key of its own).
    QHash<QByteArray, Ids> m_any, m_byFirst, m_byLast, m_byBoth;
};

}  // namespace ImportMatching
