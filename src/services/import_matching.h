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

namespace ImportMatching {

// Case-insensitive keys, Unicode-aware, applied the same way to both sides of a comparison.
QString foldCase(const QString &name);
// Trimmed, then case-folded.
QString foldName(const QString &name);
// Coordinates already rounded to four decimals, as whole multiples of 0.0001.
QPair<qint64, qint64> positionKey(double roundedLat, double roundedLon);

// The local calendar day of unix seconds, with the zone offset looked up once per UTC day.
class LocalDays {
public:
    QDate dayOf(qint64 secs);

private:
    QHash<qint64, int> m_offsetByUtcDay;  // INT_MIN: a transition within that day
};

// One-to-one matching of archive finds against the stored finds:
// - a stored find is matched to at most one archive find;
// - finds inserted during the run are never candidates;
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

}  // namespace ImportMatching
