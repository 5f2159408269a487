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
        const auto claimed = m_claimed.constFind(uuid);
        if (claimed != m_claimed.constEnd())
            return {Kind::Uuid, *claimed, -1};
        const int i = takeFirst(m_byUuid, m_nextUuid, uuid);
        if (i >= 0) {
            claim(uuid, m_stored[i].id);
            return {Kind::Uuid, m_stored[i].id, i};
        }
    }
    Match m;
    int i = takeFirst(m_byNameDay, m_nextNameDay, qMakePair(localDay.toJulianDay(), foldName(name)));
    if (i >= 0) {
        m = {Kind::NameDay, m_stored[i].id, i};
    } else {
        i = takeFirst(m_byPosition, m_nextPosition, positionKey(roundedPosition.first, roundedPosition.second));
        if (i >= 0)
            m = {Kind::Position, m_stored[i].id, i};
    }
    if (m.kind != Kind::None && !uuid.isEmpty())
        claim(uuid, m.id);  // the stored find takes the archive's UUID
    return m;
}

void FindMatcher::claim(const QString &uuid, qint64 id) {
    if (!uuid.isEmpty() && !m_claimed.contains(uuid))
        m_claimed.insert(uuid, id);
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

TrackShape TrackShape::of(const QVector<GeoPoint> &points, std::optional<qint64> firstTime,
                          std::optional<qint64> lastTime) {
    TrackShape s;
    s.pointCount = static_cast<int>(points.size());
    if (!points.isEmpty()) {
        s.first = points.first();
        s.last = points.last();
    }
    s.firstTime = firstTime;
    s.lastTime = lastTime;
    return s;
}

bool TrackShape::sameAs(const TrackShape &o) const {
    auto sameTime = [](const std::optional<qint64> &a, const std::optional<qint64> &b) { return !a || !b || *a == *b; };
    return pointCount == o.pointCount && first == o.first && last == o.last && sameTime(firstTime, o.firstTime) &&
           sameTime(lastTime, o.lastTime);
}

void TrackIndex::addStored(const ImportRecords::StoredTrack &track) {
    Entry e;
    e.id = track.id;
    e.pointsJson = track.pointsJson;
    e.pointCount = track.pointCount;
    e.startSecs = track.startSecs;
    e.endSecs = track.endSecs;
    auto &list = m_byName[foldCase(track.name)];
    list.insert(std::lower_bound(list.begin(), list.end(), e.id, [](const Entry &a, qint64 id) { return a.id < id; }),
                std::move(e));
}

void TrackIndex::add(qint64 id, const QString &name, const TrackShape &shape) {
    Entry e;
    e.id = id;
    e.shape = shape;
    auto &list = m_byName[foldCase(name)];
    list.insert(std::lower_bound(list.begin(), list.end(), id, [](const Entry &a, qint64 v) { return a.id < v; }),
                std::move(e));
}

void TrackIndex::rename(qint64 id, const QString &from, const QString &to) {
    auto it = m_byName.find(foldCase(from));
    if (it == m_byName.end())
        return;
    for (qsizetype i = 0; i < it->size(); ++i) {
        if ((*it)[i].id != id)
            continue;
        Entry e = it->takeAt(i);
        auto &list = m_byName[foldCase(to)];
        list.insert(std::lower_bound(list.begin(), list.end(), id, [](const Entry &a, qint64 v) { return a.id < v; }),
                    std::move(e));
        return;
    }
}

std::optional<qint64> TrackIndex::findEqual(const QString &name, const TrackShape &shape) {
    const auto it = m_byName.find(foldCase(name));
    if (it == m_byName.end())
        return std::nullopt;
    for (Entry &e : *it) {
        if (!e.shape) {
            // The stored count stands; the end points come from the list (an unreadable list
            // has none and matches no track with points).
            const auto points = PointList::read(e.pointsJson);
            e.shape = TrackShape::of(points.value_or(QVector<GeoPoint>()), e.startSecs, e.endSecs);
            e.shape->pointCount = e.pointCount;
            e.pointsJson.clear();
        }
        if (e.shape->sameAs(shape))
            return e.id;
    }
    return std::nullopt;
}

std::optional<qint64> TrackIndex::findByName(const QString &name) const {
    const auto it = m_byName.constFind(foldCase(name));
    if (it == m_byName.constEnd() || it->isEmpty())
        return std::nullopt;
    return it->first().id;
}

}  // namespace ImportMatching
