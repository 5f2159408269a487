/*
 * Matches archive finds, tracks and areas against rows already in the catalogue, entirely in
 * memory. FindMatcher is built once from stored find keys and chains each stored find under its
 * UUID, or else under name-and-day and position keys. Its match method then consumes the first
 * unconsumed candidate, so a stored find answers at most one archive find, and it remembers which
 * row each archive UUID settled on. NameIndex and TrackIndex map folded names to ascending ids and
 * must be told of every row written or renamed during the run. TrackIndex defers parsing stored
 * point lists until their name is first looked up.
 */
#include "services/import_matching.h"

#include <QDateTime>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ImportMatching {

QString foldCase(const QString &name) { return name.toCaseFolded(); }
// foldName also trims; the name and track indexes use foldCase, while find and area names go
// through foldName.
QString foldName(const QString &name) { return name.trimmed().toCaseFolded(); }

namespace {

constexpr qint64 kDay = 86400;

// Division that rounds toward negative infinity, since C++ division truncates toward zero.
// Example: floorDiv(-1, 86400) computes 0, sees a nonzero remainder with differing signs, and
// returns -1, so one second before the epoch falls on UTC day -1.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<QPair<qint64, qint64>> positionKey(double roundedLat, double roundedLon) {
    // Far inside qint64 and far outside the earth: no rounding here is undefined.
    constexpr double kLimit = 1e14;
    // The test is written as !(x < limit) so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(std::fabs(roundedLat) < kLimit) || !(std::fabs(roundedLon) < kLimit))
        return std::nullopt;
    // qRound64 absorbs floating error: for example, 50.1235 * 10000 may come out as 501234.99999,
    // and rounding gives 501235.
    return QPair<qint64, qint64>(qRound64(roundedLat * 10000.0), qRound64(roundedLon * 10000.0));
}

QDate LocalDays::dayOf(qint64 secs) {
    const qint64 utcDay = floorDiv(secs, kDay);
    auto it = m_offsetByUtcDay.find(utcDay);
    if (it == m_offsetByUtcDay.end()) {
        // The offset is sampled at this UTC day's midnight and the next; when the two agree the
        // whole day shares it, otherwise INT_MIN sends every time of that day to QDateTime.
        const int atStart = QDateTime::fromSecsSinceEpoch(utcDay * kDay).offsetFromUtc();
        const int atEnd = QDateTime::fromSecsSinceEpoch((utcDay + 1) * kDay).offsetFromUtc();
        it = m_offsetByUtcDay.insert(utcDay, atStart == atEnd ? atStart : INT_MIN);
    }
    if (*it == INT_MIN)
        return QDateTime::fromSecsSinceEpoch(secs).date();
    // Example: offset 3600 and secs 82800 (23:00 UTC on day 0) give 86400, floorDiv yields 1, and
    // the local day is 1970-01-02.
    return QDate(1970, 1, 1).addDays(floorDiv(secs + *it, kDay));
}

template <typename Key>
void FindMatcher::append(QHash<Key, Chain> &index, QVector<int> &next, const Key &key, int i) {
    // Indexes are appended in m_stored order, which is id order, so each chain runs from the
    // lowest id through next[] to the tail.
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
    // A candidate may already be consumed through another chain, since one find can sit on both a
    // name-day and a position chain; such entries are skipped.
    while (i >= 0 && m_consumed[i])
        i = next[i];
    if (i < 0) {
        it->head = -1;
        return -1;
    }
    m_consumed[i] = true;
    // The head moves past the taken entry, so later calls do not rescan consumed entries; a chain
    // found exhausted gets head -1.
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
            // Skipping here keeps a UUID-matched find out of the name-day and position chains
            // entirely.
            continue;
        }
        // Only days on which the archive has a find are chained, which keeps this index small;
        // positions are chained regardless.
        const qint64 day = days.dayOf(s.discoverySecs).toJulianDay();
        if (archiveDays.contains(day))
            append(m_byNameDay, m_nextNameDay, qMakePair(day, foldName(s.name)), i);
        if (const auto key = positionKey(s.roundedLatitude, s.roundedLongitude))
            append(m_byPosition, m_nextPosition, *key, i);
    }
}

FindMatcher::Match FindMatcher::match(const QString &uuid, const QString &name, const QDate &localDay,
                                      QPair<double, double> roundedPosition) {
    if (!uuid.isEmpty()) {
        // A repeat UUID resolves to the row the first archive find reached, with index -1 because
        // no stored entry is consumed again.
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
    // The name is trimmed and folded as in the constructor, so " Coin" and "coin" on the same
    // local day meet.
    int i = takeFirst(m_byNameDay, m_nextNameDay, qMakePair(localDay.toJulianDay(), foldName(name)));
    if (i >= 0) {
        m = {Kind::NameDay, m_stored[i].id, i};
    } else {
        const auto key = positionKey(roundedPosition.first, roundedPosition.second);
        // Position is tried only when no name-and-day candidate is left.
        i = key ? takeFirst(m_byPosition, m_nextPosition, *key) : -1;
        if (i >= 0)
            m = {Kind::Position, m_stored[i].id, i};
    }
    if (m.kind != Kind::None && !uuid.isEmpty())
        claim(uuid, m.id);  // the stored find takes the archive's UUID
    return m;
}

void FindMatcher::claim(const QString &uuid, qint64 id) {
    // The first claim of a UUID wins; a later claim with another id is ignored.
    if (!uuid.isEmpty() && !m_claimed.contains(uuid))
        m_claimed.insert(uuid, id);
}

void NameIndex::add(qint64 id, const QString &name) {
    auto &ids = m_ids[foldCase(name)];
    ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
}

void NameIndex::remove(qint64 id, const QString &name) {
    auto it = m_ids.find(foldCase(name));
    // removeAll drops every copy of the id; an emptied list stays in the map, and first treats it
    // as no match.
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
    // An empty point list leaves first and last absent, and such a shape equals only another with
    // no end points.
    if (!points.isEmpty()) {
        s.first = points.first();
        s.last = points.last();
    }
    s.firstTime = firstTime;
    s.lastTime = lastTime;
    return s;
}

bool TrackShape::sameAs(const TrackShape &o) const {
    // Example: a stored firstTime of none against an asked 100 still counts as the same time.
    auto sameTime = [](const std::optional<qint64> &a, const std::optional<qint64> &b) { return !a || !b || *a == *b; };
    return pointCount == o.pointCount && first == o.first && last == o.last && sameTime(firstTime, o.firstTime) &&
           sameTime(lastTime, o.lastTime);
}

namespace {

// The shape's identity without its times; -0.0 and 0.0 are one coordinate, as == takes them.
QByteArray shapeKey(const QString &folded, const TrackShape &shape) {
    QByteArray key = folded.toUtf8();
    // The NUL byte separates the name from the binary count that follows, so the name's text
    // cannot run into the count.
    key.append('\0');
    // Values are appended as raw bytes, so two keys are equal exactly when the encoded values are.
    auto put = [&key](const auto &v) { key.append(reinterpret_cast<const char *>(&v), sizeof v); };
    put(shape.pointCount);
    for (const auto &p : {shape.first, shape.last}) {
        // A presence flag keeps an absent end point distinct from a present one.
        put(p.has_value());
        if (p) {
            // Adding 0.0 turns -0.0 into +0.0, so both zeros produce the same bytes.
            put(p->lat + 0.0);
            put(p->lon + 0.0);
        }
    }
    return key;
}

QByteArray withTime(QByteArray key, char tag, const std::optional<qint64> &t) {
    key.append(tag);
    // A missing time writes '0' and no seconds, so "no time" is a key value of its own rather than
    // being left out.
    key.append(t ? '1' : '0');
    if (t)
        key.append(reinterpret_cast<const char *>(&*t), sizeof *t);
    return key;
}

bool isNanFree(const TrackShape &s) {
    // A NaN end point never equals itself under ==, but its bytes would still match; findEqual
    // refuses such shapes so keyed lookup agrees with sameAs.
    for (const auto &p : {s.first, s.last})
        if (p && (std::isnan(p->lat) || std::isnan(p->lon)))
            return false;
    return true;
}

}  // namespace

// Keeping ids sorted makes first() the lowest id in every bucket.
void TrackIndex::insertId(Ids &ids, qint64 id) { ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id); }

void TrackIndex::removeId(Ids &ids, qint64 id) {
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it != ids.end() && *it == id)
        ids.erase(it);
}

// Each track is filed under four keys: the base shape, the base plus its first time, plus its last
// time, and plus both. Removal undoes each of the four and erases buckets it leaves empty.
void TrackIndex::keyShape(const QString &folded, qint64 id, const TrackShape &shape, bool add) {
    const QByteArray base = shapeKey(folded, shape);
    const QByteArray first = withTime(base, 'f', shape.firstTime);
    const QByteArray last = withTime(base, 'l', shape.lastTime);
    // "both" is built on top of "first", so 'f' precedes 'l', the same order findEqual uses.
    const QByteArray both = withTime(first, 'l', shape.lastTime);
    const std::pair<QHash<QByteArray, Ids> *, const QByteArray *> keys[] = {
        {&m_any, &base}, {&m_byFirst, &first}, {&m_byLast, &last}, {&m_byBoth, &both}};
    for (const auto &[map, key] : keys) {
        if (add) {
            insertId((*map)[*key], id);
        } else if (auto it = map->find(*key); it != map->end()) {
            removeId(*it, id);
            if (it->isEmpty())
                map->erase(it);
        }
    }
    // The shape is kept so that rename can rebuild the keys without parsing the points again.
    if (add)
        m_shapes.insert(id, shape);
    else
        m_shapes.remove(id);
}

void TrackIndex::addStored(const ImportRecords::StoredTrack &track) {
    const QString folded = foldCase(track.name);
    insertId(m_idsByName[folded], track.id);
    // The name is indexed at once so findByName works, but the shape keys wait in m_pending until
    // the name is looked up.
    m_pending[folded].push_back({track.id, track.pointsJson, track.pointCount, track.startSecs, track.endSecs});
}

void TrackIndex::add(qint64 id, const QString &name, const TrackShape &shape) {
    const QString folded = foldCase(name);
    insertId(m_idsByName[folded], id);
    keyShape(folded, id, shape, true);
}

void TrackIndex::parsePending(const QString &folded) {
    const auto it = m_pending.find(folded);
    if (it == m_pending.end())
        return;
    // The list is moved out and erased before parsing, so each name's pending tracks are parsed
    // only once.
    const QVector<Pending> pending = std::move(*it);
    m_pending.erase(it);
    for (const Pending &p : pending) {
        // The stored count stands; the end points come from the list (an unreadable list has
        // none and matches no track with points).
        const auto points = PointList::read(p.pointsJson);
        TrackShape shape = TrackShape::of(points.value_or(QVector<GeoPoint>()), p.startSecs, p.endSecs);
        // The stored count overrides the size of the parsed list.
        shape.pointCount = p.pointCount;
        keyShape(folded, p.id, shape, true);
    }
}

void TrackIndex::rename(qint64 id, const QString &from, const QString &to) {
    const QString oldName = foldCase(from), newName = foldCase(to);
    const auto ids = m_idsByName.find(oldName);
    // An id not filed under the old name leaves the index unchanged.
    if (ids == m_idsByName.end() || !std::binary_search(ids->begin(), ids->end(), id))
        return;
    // Pending tracks are parsed first, so this track's shape is in m_shapes and its old keys exist
    // before they are removed.
    parsePending(oldName);
    removeId(*ids, id);
    if (ids->isEmpty())
        m_idsByName.erase(ids);
    insertId(m_idsByName[newName], id);
    const TrackShape shape = m_shapes.value(id);
    keyShape(oldName, id, shape, false);
    keyShape(newName, id, shape, true);
}

std::optional<qint64> TrackIndex::findEqual(const QString &name, const TrackShape &shape) {
    const QString folded = foldCase(name);
    if (!m_idsByName.contains(folded) || !isNanFree(shape))
        return std::nullopt;
    parsePending(folded);
    // A time missing on either side is not compared: with both times asked, the tracks with
    // each, either or neither of them match; with one asked, those with it or without any.
    const QByteArray base = shapeKey(folded, shape);
    std::vector<std::pair<const QHash<QByteArray, Ids> *, QByteArray>> keys;
    const auto f = shape.firstTime, l = shape.lastTime;
    if (f && l) {
        // Example: asked first 100 and last 200, the four m_byBoth keys are (100,200), (100,none),
        // (none,200) and (none,none). These accept tracks with both times equal, with one equal
        // and the other missing, or with neither.
        for (const auto &ff : {f, std::optional<qint64>()})
            for (const auto &ll : {l, std::optional<qint64>()})
                keys.emplace_back(&m_byBoth, withTime(withTime(base, 'f', ff), 'l', ll));
    } else if (f) {
        // Only the first time was asked, so the tracks' last times play no part.
        keys.emplace_back(&m_byFirst, withTime(base, 'f', f));
        keys.emplace_back(&m_byFirst, withTime(base, 'f', std::nullopt));
    } else if (l) {
        keys.emplace_back(&m_byLast, withTime(base, 'l', l));
        keys.emplace_back(&m_byLast, withTime(base, 'l', std::nullopt));
    } else {
        keys.emplace_back(&m_any, base);
    }
    std::optional<qint64> best;
    for (const auto &[map, key] : keys) {
        const auto it = map->constFind(key);
        // Taking the smallest bucket head across all keys yields the lowest matching id overall.
        if (it != map->constEnd() && !it->isEmpty() && (!best || it->first() < *best))
            best = it->first();
    }
    return best;
}

std::optional<qint64> TrackIndex::findByName(const QString &name) const {
    const auto it = m_idsByName.constFind(foldCase(name));
    if (it == m_idsByName.constEnd() || it->isEmpty())
        return std::nullopt;
    return it->first();
}

}  // namespace ImportMatching
