// The statistics queries: counts grouped by SQLite, and the depth bands, years and months
// counted here from one column of every find. They step their statements directly (columns
// resolved once, no Row per find), since the statistics page runs them over the whole catalogue.
#include "database/app_database.h"

#include "utils/errors.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

int resultColumn(const Statement &s, const char *name) {
    const int index = s.columnIndex(name);
    if (index < 0)
        throw StateError(QStringLiteral("No column ") + QString::fromUtf8(name));
    return index;
}

// Counts of a "SELECT key, COUNT(id) AS c ... GROUP BY key": NULL keys skipped.
TextCounts groupedTextCounts(Connection &c, const QString &sql) {
    Statement s(c, sql);
    TextCounts out;
    if (!s.step())
        return out;
    const int key = resultColumn(s, "k");
    const int count = resultColumn(s, "c");
    do {
        if (!s.isNull(key))
            out.add(s.columnText(key), s.isNull(count) ? 0 : s.columnInt(count));
    } while (s.step());
    return out;
}

// Local calendar spans (years or months) of unix seconds. A find's year or month is looked up
// among the spans met so far; only a value outside all of them asks the time zone, so a whole
// catalogue costs one conversion per distinct year or month instead of one per find.
class LocalSpans {
public:
    enum Unit { Years, Months };
    explicit LocalSpans(Unit unit) : unit_(unit) {}

    // The year (Years) or year * 12 + month - 1 (Months) of the local date; nullopt when the
    // value lies outside the dates Qt can represent.
    std::optional<qint64> keyOf(qint64 secs) {
        auto it = std::upper_bound(spans_.begin(), spans_.end(), secs,
                                   [](qint64 v, const Span &span) { return v < span.start; });
        if (it != spans_.begin() && secs < std::prev(it)->end)
            return std::prev(it)->key;

        const QDate date = QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).date();
        if (!date.isValid())
            return std::nullopt;
        const qint64 key = unit_ == Years ? date.year() : qint64(date.year()) * 12 + date.month() - 1;
        const QDate first = unit_ == Years ? QDate(date.year(), 1, 1) : QDate(date.year(), date.month(), 1);
        const QDate next = unit_ == Years ? first.addYears(1) : first.addMonths(1);
        const QDateTime from(first, QTime(0, 0), Qt::LocalTime);
        const QDateTime to(next, QTime(0, 0), Qt::LocalTime);
        if (from.isValid() && to.isValid()) {
            const Span span{from.toSecsSinceEpoch(), to.toSecsSinceEpoch(), key};
            // Only a span that really holds the value is remembered (a zone's odd midnight must
            // not mislabel its neighbours).
            if (span.start <= secs && secs < span.end)
                spans_.insert(it, span);
        }
        return key;
    }

private:
    struct Span {
        qint64 start;
        qint64 end;
        qint64 key;
    };
    Unit unit_;
    std::vector<Span> spans_;  // sorted by start, disjoint
};

QDateTime localMonthStart(int year, int month) {
    return QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::LocalTime);
}

}  // namespace

TextCounts AppDatabase::getMaterialCounts() {
    return groupedTextCounts(db(), QStringLiteral("SELECT material AS k, COUNT(id) AS c FROM finds GROUP BY material"));
}

TextCounts AppDatabase::getConditionCounts() {
    return groupedTextCounts(db(), QStringLiteral("SELECT stav AS k, COUNT(id) AS c FROM finds GROUP BY stav"));
}

TextCounts AppDatabase::getCategoryCounts() {
    Connection &c = db();
    QHash<qint64, QString> names;
    {
        Statement s(c, QStringLiteral("SELECT id, name FROM categories"));
        if (s.step()) {
            const int id = resultColumn(s, "id");
            const int name = resultColumn(s, "name");
            do {
                names.insert(s.columnInt(id), s.columnText(name));
            } while (s.step());
        }
    }
    Statement s(c, QStringLiteral("SELECT category_id AS k, COUNT(id) AS c FROM finds GROUP BY category_id"));
    TextCounts out;
    if (!s.step())
        return out;
    const int key = resultColumn(s, "k");
    const int count = resultColumn(s, "c");
    const QString missing = QStringLiteral("?");
    do {
        if (s.isNull(key))
            continue;
        // Equal names (two "Fragment" under different roots, every deleted category as "?")
        // share one entry holding the sum, at the place the name first appeared.
        const auto it = names.constFind(s.columnInt(key));
        out.add(it == names.cend() ? missing : *it, s.isNull(count) ? 0 : s.columnInt(count));
    } while (s.step());
    return out;
}

IdCounts AppDatabase::getProspectionFindsCounts() {
    Statement s(db(), QStringLiteral("SELECT prospection_id AS k, COUNT(id) AS c FROM finds "
                                     "WHERE prospection_id IS NOT NULL GROUP BY prospection_id"));
    IdCounts out;
    if (!s.step())
        return out;
    const int key = resultColumn(s, "k");
    const int count = resultColumn(s, "c");
    do {
        out.add(s.columnInt(key), s.isNull(count) ? 0 : s.columnInt(count));
    } while (s.step());
    return out;
}

TextCounts AppDatabase::getDepthDistribution() {
    Statement s(db(), QStringLiteral("SELECT hloubka AS d FROM finds"));
    std::array<qint64, 6> bands{};
    if (s.step()) {
        const int depth = resultColumn(s, "d");
        do {
            if (s.isNull(depth))
                continue;
            const double d = s.columnDouble(depth);
            const int band = d < 10 ? 0 : d < 20 ? 1 : d < 30 ? 2 : d < 40 ? 3 : d < 50 ? 4 : 5;
            ++bands[band];
        } while (s.step());
    }
    TextCounts out;
    const QString names[6] = {QStringLiteral("<10"), QStringLiteral("10\u201320"), QStringLiteral("20\u201330"),
                              QStringLiteral("30\u201340"), QStringLiteral("40\u201350"), QStringLiteral(">50")};
    for (int i = 0; i < 6; ++i)
        out.add(names[i], bands[i]);
    return out;
}

TextCounts AppDatabase::getFindsByYear() {
    Statement s(db(), QStringLiteral("SELECT datum_nalezeni AS t FROM finds"));
    QHash<qint64, qint64> perYear;
    if (s.step()) {
        const int time = resultColumn(s, "t");
        LocalSpans years(LocalSpans::Years);
        do {
            if (s.isNull(time))
                continue;
            if (const auto year = years.keyOf(s.columnInt(time)))
                ++perYear[*year];
        } while (s.step());
    }
    QList<std::pair<QString, qint64>> sorted;
    sorted.reserve(perYear.size());
    for (auto it = perYear.cbegin(); it != perYear.cend(); ++it)
        sorted.append({QString::number(it.key()), it.value()});
    // By UTF-16 code units of the text (for four-digit years the same as by number).
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    TextCounts out;
    for (const auto &[year, count] : sorted)
        out.add(year, count);
    return out;
}

QList<TimelineMonth> AppDatabase::getFindsTimeline(const QDateTime &now) {
    const QDate today = now.toLocalTime().date();
    const QDate current(today.year(), today.month(), 1);
    const QDate first = current.addMonths(-12);
    const qint64 start = localMonthStart(first.year(), first.month()).toSecsSinceEpoch();

    Statement s(db(), QStringLiteral("SELECT datum_nalezeni AS t FROM finds WHERE datum_nalezeni >= ? "
                                     "ORDER BY datum_nalezeni ASC"));
    s.bind(1, start);
    QHash<qint64, qint64> perMonth;
    if (s.step()) {
        const int time = resultColumn(s, "t");
        LocalSpans months(LocalSpans::Months);
        do {
            if (const auto key = months.keyOf(s.columnInt(time)))
                ++perMonth[*key];
        } while (s.step());
    }
    QList<TimelineMonth> out;
    out.reserve(12);
    for (int n = 11; n >= 0; --n) {
        const QDate month = current.addMonths(-n);
        const qint64 key = qint64(month.year()) * 12 + month.month() - 1;
        out.append(TimelineMonth{perMonth.value(key, 0), localMonthStart(month.year(), month.month())});
    }
    return out;
}
