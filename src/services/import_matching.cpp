#include "services/import_matching.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>

namespace ImportMatching {

QString foldCase(const QString &name) { return name.toCaseFolded(); }
QString foldName(const QString &name) { return name.trimmed().toCaseFolded(); }

namespace {
double round4(double v) {
    // Decimal rounding of the binary value, as SQLite's ROUND(x, 4) does it through printf.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return std::strtod(buf, nullptr) + 0.0;  // + 0.0 folds -0.0 into 0.0
}
QString dayKey(const QDate &day, const QString &folded) { return day.toString(Qt::ISODate) + QLatin1Char('|') + folded; }
}  // namespace

QString positionKey(double lat, double lon) {
    return QString::number(round4(lat), 'f', 4) + QLatin1Char('|') + QString::number(round4(lon), 'f', 4);
}

FindMatcher::FindMatcher(QVector<ImportRecords::StoredFindKeys> stored, const QSet<QString> &archiveUuids)
    : m_stored(std::move(stored)), m_consumed(m_stored.size(), false) {
    for (int i = 0; i < m_stored.size(); ++i) {
        const auto &s = m_stored[i];
        if (!s.uuid.isEmpty())
            m_byUuid[s.uuid].push_back(i);
        // A stored find that carries the UUID of an archive find is that find's, and only that.
        if (!s.uuid.isEmpty() && archiveUuids.contains(s.uuid))
            continue;
        const QDate day = QDateTime::fromSecsSinceEpoch(s.discoverySecs).date();
        m_byNameDay[dayKey(day, foldName(s.name))].push_back(i);
        m_byPosition[positionKey(s.latitude, s.longitude)].push_back(i);
    }
}

int FindMatcher::takeFirst_(QHash<QString, QVector<int>> &index, QHash<QString, int> &cursor, const QString &key) {
    const auto it = index.constFind(key);
    if (it == index.constEnd())
        return -1;
    int &c = cursor[key];
    const QVector<int> &list = *it;
    while (c < list.size() && m_consumed[list[c]])
        ++c;
    if (c >= list.size())
        return -1;
    const int found = list[c];
    m_consumed[found] = true;
    ++c;
    return found;
}

FindMatcher::Match FindMatcher::match(const QString &uuid, const QString &name, const QDate &localDay,
                                      double lat, double lon) {
    Match m;
    if (!uuid.isEmpty()) {
        const int i = takeFirst_(m_byUuid, m_uuidCursor, uuid);
        if (i >= 0)
            return {Kind::Uuid, m_stored[i].id, i};
    }
    int i = takeFirst_(m_byNameDay, m_nameDayCursor, dayKey(localDay, foldName(name)));
    if (i >= 0)
        return {Kind::NameDay, m_stored[i].id, i};
    i = takeFirst_(m_byPosition, m_positionCursor, positionKey(lat, lon));
    if (i >= 0)
        return {Kind::Position, m_stored[i].id, i};
    return m;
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
