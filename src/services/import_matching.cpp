#include "services/import_matching.h"

#include <QDateTime>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ImportMatching {

QString foldCase(const QString &name) { return name.toCaseFolded(); }
QString foldName(const QString &name) { return name.trimmed().toCaseFolded(); }

namespace {

constexpr qint64 kDay = 86400;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

QPair<qint64, qint64> positionKey(double roundedLat, double roundedLon) {
    return {qRound64(roundedLat * 10000.0), qRound64(roundedLon * 10000.0)};
}

QDate LocalDays::dayOf(qint64 secs) {
    const qint64 utcDay = floorDiv(secs, kDay);
    auto it = m_offsetByUtcDay.find(utcDay);
    if (it == m_offsetByUtcDay.end()) {
        const int atStart = QDateTime::fromSecsSinceEpoch(utcDay * kDay).offsetFromUtc();
        const int atEnd = QDateTime::fromSecsSinceEpoch((utcDay + 1) * kDay).offsetFromUtc();
        it = m_offsetByUtcDay.insert(utcDay, atStart == atEnd ? atStart : INT_MIN);
    }
    if (*it == INT_MIN)
        return QDateTime::fromSecsSinceEpoch(secs).date();
    return QDate(1970, 1, 1).addDays(floorDiv(secs + *it, kDay));
}

template <typename Key>
void FindMatcher::append(QHash<Key, Chain> &index, QVector<int> &next, const Key &key, int i) {
    Chain &c = index[key];
    if (c.tail < 0)
        c.head = i;
    else
        next[c.tail] = i;
    c.tail = i;
}

template <typename Key>
int FindMatcher::takeFirst(QHash<Key, Chain> &index, const QVector<int> &next, const Key &key) {
    const auto it = index.find(key);
    if (it == index.end())
        return -1;
    int i = it->head;
    while (i >= 0 && m_consumed[i])
        i = next[i];
    if (i < 0) {
        it->head = -1;
        return -1;
    }
    m_consumed[i] = true;
    it->head = next[i];
    return i;
}

FindMatcher::FindMatcher(QVector<ImportRecords::StoredFindKeys> stored, const QSet<QString> &archiveUuids,
                         const QSet<qint64> &archiveDays)
    : m_stored(std::move(stored)), m_consumed(m_stored.size(), false), m_nextUuid(m_stored.size(), -1),
      m_nextNameDay(m_stored.size(), -1), m_nextPosition(m_stored.size(), -1) {
    m_byPosition.reserve(m_stored.size());
    LocalDays days;
    for (int i = 0; i < m_stored.size(); ++i) {
        const auto &s = m_stored[i];
        // A stored find that carries the UUID of an archive find is that find's, and only that.
        if (!s.uuid.isEmpty() && archiveUuids.contains(s.uuid)) {
            append(m_byUuid, m_nextUuid, s.uuid, i);
            continue;
        }
        const qint64 day = days.dayOf(s.discoverySecs).toJulianDay();
        if (archiveDays.contains(day))
            append(m_byNameDay, m_nextNameDay, qMakePair(day, foldName(s.name)), i);
        append(m_byPosition, m_nextPosition, positionKey(s.roundedLatitude, s.roundedLongitude), i);
    }
}

FindMatcher::Match FindMatcher::match(const QString &uuid, const QString &name, const QDate &localDay,
                                      QPair<double, double> roundedPosition) {
    if (!uuid.isEmpty()) {
        const int i = takeFirst(m_byUuid, m_nextUuid, uuid);
        if (i >= 0)
            return {Kind::Uuid, m_stored[i].id, i};
    }
    int i = takeFirst(m_byNameDay, m_nextNameDay, qMakePair(localDay.toJulianDay(), foldName(name)));
    if (i >= 0)
        return {Kind::NameDay, m_stored[i].id, i};
    i = takeFirst(m_byPosition, m_nextPosition, positionKey(roundedPosition.first, roundedPosition.second));
    if (i >= 0)
        return {Kind::Position, m_stored[i].id, i};
    return {};
}

void NameIndex::add(qint64 id, const QString &name) {
    auto &ids = m_ids[foldCase(name)];
    ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
}

void NameIndex::remove(qint64 id, const QString &name) {
    auto it = m_ids.find(foldCase(name));
    if (it != m_ids.end())
        it->removeAll(id);
}

std::optional<qint64> NameIndex::first(const QString &name) const {
    const auto it = m_ids.constFind(foldCase(name));
    if (it == m_ids.constEnd() || it->isEmpty())
        return std::nullopt;
    return it->first();
}

}  // namespace ImportMatching
