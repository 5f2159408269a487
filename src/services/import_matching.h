#pragma once
// In-memory duplicate tests of the archive import and its preview, loaded once per run so a
// test never scans a table once per archive object.
#include "services/import_records.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

namespace ImportMatching {

// Case-insensitive keys, Unicode-aware, applied the same way to both sides of a comparison.
QString foldCase(const QString &name);
// Trimmed, then case-folded.
QString foldName(const QString &name);
// The position key: both coordinates rounded to four decimals.
QString positionKey(double lat, double lon);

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

    FindMatcher(QVector<ImportRecords::StoredFindKeys> stored, const QSet<QString> &archiveUuids);
    // Tests in order UUID, name and local day, position; the winner is consumed.
    Match match(const QString &uuid, const QString &name, const QDate &localDay, double lat, double lon);
    // The stored find took a new UUID.
    void setUuid(int index, const QString &uuid) { m_stored[index].uuid = uuid; }

private:
    int takeFirst_(QHash<QString, QVector<int>> &index, QHash<QString, int> &cursor, const QString &key);
    QVector<ImportRecords::StoredFindKeys> m_stored;
    QVector<bool> m_consumed;
    QHash<QString, QVector<int>> m_byUuid, m_byNameDay, m_byPosition;
    QHash<QString, int> m_uuidCursor, m_nameDayCursor, m_positionCursor;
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
