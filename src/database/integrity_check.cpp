#include "database/integrity_check.h"

#include "database/sqlite_error.h"
#include "database/statement.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <thread>

struct IntegrityCheck::Connection {
    // sqlite3_close_v2 is the deleter, so a connection is closed when its Connection goes,
    // including when the constructor throws after the handle was stored.
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db{nullptr, sqlite3_close_v2};
};

namespace {

using Db = sqlite3 *;

// Only names like these go into the SQL text the check writes (quoted); any other name of a
// table, index or column sends its table to SQLite's own check, which takes the name bound.
bool plainName(const QString &name) {
    // Compiled once and shared by every call.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString quoted(const QString &plain) { return QLatin1Char('"') + plain + QLatin1Char('"'); }

// Scrambles a 64-bit value with xor-shifts and multiplications; every hash below ends in it, so
// the sums kept in a Tally depend on all bits of each entry.
quint64 mix(quint64 x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

quint64 bytesHash(const unsigned char *bytes, int size) {
    quint64 h = 0xcbf29ce484222325ULL;
    for (int i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ULL;
    // The length is folded in at the end, so inputs of different lengths hash differently even
    // when their running value matches.
    return mix(h ^ static_cast<quint64>(size));
}

// A whole number held as REAL compares and hashes as the integer: SQLite may store 2.0 as 2.
bool wholeNumber(double d, qint64 *out) {
    // Rejects NaN, infinities, fractions and anything outside the qint64 range, so the cast below
    // cannot overflow; for example 2.0 gives 2, while 2.5 gives false.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
        return false;
    *out = static_cast<qint64>(d);
    return true;
}

// One value of a result row, kept for the comparison with the next row (BINARY collation).
struct Value {
    int rank = 0;  // 0 NULL, 1 number, 2 text, 3 blob: SQLite's order of storage classes
    bool isInteger = true;
    qint64 integer = 0;
    double real = 0;
    std::string bytes;

    void read(sqlite3_stmt *s, int column) {
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_NULL:
            rank = 0;
            break;
        case SQLITE_INTEGER:
            rank = 1;
            isInteger = true;
            integer = sqlite3_column_int64(s, column);
            break;
        case SQLITE_FLOAT:
            rank = 1;
            real = sqlite3_column_double(s, column);
            // A whole REAL keeps its value in `real` but compares and hashes through `integer`.
            isInteger = wholeNumber(real, &integer);
            break;
        case SQLITE_TEXT: {
            rank = 2;
            const unsigned char *text = sqlite3_column_text(s, column);
            bytes.assign(reinterpret_cast<const char *>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)));
            break;
        }
        default: {
            rank = 3;
            const void *blob = sqlite3_column_blob(s, column);
            const int size = sqlite3_column_bytes(s, column);
            // An empty blob may come back as a null pointer, so an empty literal is used instead.
            bytes.assign(size > 0 ? static_cast<const char *>(blob) : "", static_cast<size_t>(size));
            break;
        }
        }
    }

    quint64 hash(quint64 seed) const {
        switch (rank) {
        case 0:
            return mix(seed ^ 1);
        case 1: {
            // Integers and whole reals share tag 2, so 2 and 2.0 hash alike; other reals hash
            // their bit pattern under tag 3.
            if (isInteger)
                return mix(seed ^ 2 ^ mix(static_cast<quint64>(integer)));
            quint64 bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            return mix(seed ^ 3 ^ mix(bits));
        }
        default:
            // rank + 2 gives tag 4 for text and tag 5 for blobs, so they stay apart from tags 1 to
            // 3 and from each other even when their bytes are equal.
            return mix(seed ^ static_cast<quint64>(rank + 2) ^
                       bytesHash(reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size())));
        }
    }

    // <0, 0, >0 as SQLite orders the two under BINARY.
    int compare(const Value &other) const {
        // Storage classes order by rank first, so any number sorts before any text, whatever its
        // value.
        if (rank != other.rank)
            return rank < other.rank ? -1 : 1;
        if (rank == 0)
            return 0;
        if (rank == 1) {
            if (isInteger && other.isInteger)
                return integer < other.integer ? -1 : integer > other.integer ? 1 : 0;
            // A mix of integer and real is compared as long double.
            const long double a = isInteger ? static_cast<long double>(integer) : real;
            const long double b = other.isInteger ? static_cast<long double>(other.integer) : other.real;
            return a < b ? -1 : a > b ? 1 : 0;
        }
        // Bytes are compared over the common prefix, then the shorter value comes first: "ab"
        // sorts before "abc".
        const int c = std::memcmp(bytes.data(), other.bytes.data(), std::min(bytes.size(), other.bytes.size()));
        if (c != 0)
            return c;
        return bytes.size() < other.bytes.size() ? -1 : bytes.size() > other.bytes.size() ? 1 : 0;
    }
};

struct IndexPlan {
    QString name;
    // Positions start at 1 because column 0 of the table scan is the rowid.
    QList<int> scanColumns;  // the index's key columns, as positions in the table scan's row
    QList<bool> descending;
    QString sql;  // its entries, in index order, read from the index alone
};

struct TablePlan {
    QString name;
    QString scanSql;  // the rowid and every indexed column, read from the table alone
    QList<IndexPlan> indexes;
};

// The entries of a scan: how many, and their hashes summed.
struct Tally {
    qint64 count = 0;
    quint64 sum = 0;
    bool operator==(const Tally &o) const { return count == o.count && sum == o.sum; }
};

struct Job {
    enum Kind { Quick, WholeTable, TableScan, IndexScan } kind;
    int table = -1;
    int index = -1;
    QString slowTable;
    // Results
    QString verdict;
    // On an order fault an IndexScan leaves this empty and sets verdict instead.
    QList<Tally> tallies;  // TableScan: one per index of the table; IndexScan: one
    std::exception_ptr failure;
};

// Every column is read as text. A null `bound` means the SQL has no parameter to bind.
QList<QStringList> rows(Db db, const QString &sql, const QString &bound = QString()) {
    Statement s(db, sql);
    if (!bound.isNull())
        s.bind(1, bound);
    QList<QStringList> out;
    while (s.step()) {
        QStringList row;
        for (int i = 0; i < s.columnCount(); ++i)
            row.append(s.columnText(i));
        out.append(row);
    }
    return out;
}

// The plan of one index of a plain table, when the comparison can check it: a plain name, not
// unique or partial, BINARY key columns of the table (no expressions), read by the index alone.
// `scanned` gathers the table scan's columns (after the rowid).
std::optional<IndexPlan> comparableIndex(Db db, const QString &table, const QStringList &listed, QStringList &scanned) {
    IndexPlan index{listed[0], {}, {}, QString()};
    // A unique or partial index is refused, and that refusal sends the whole table to the slow
    // check.
    if (!plainName(index.name) || listed[1] != QLatin1String("0") || listed[2] != QLatin1String("0"))
        return std::nullopt;
    QStringList keyColumns;
    for (const QStringList &k : rows(db, QStringLiteral("SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1"),
                                     index.name)) {
        // A negative cid is the rowid or an expression. A key that is not plain or not BINARY also
        // sends the table to the slow check.
        if (k[0].toInt() < 0 || !plainName(k[1]) || k[3].compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const QString column = quoted(k[1]);
        keyColumns.append(column);
        index.descending.append(k[2] == QLatin1String("1"));
        // A column shared by several indexes is scanned once. For example, indexes on (a) and (a,
        // b) give scanned [a, b], with positions [1] and [1, 2].
        if (!scanned.contains(column))
            scanned.append(column);
        index.scanColumns.append(static_cast<int>(scanned.indexOf(column)) + 1);
    }
    if (keyColumns.isEmpty())
        return std::nullopt;
    index.sql = QStringLiteral("SELECT %1, rowid FROM %2 INDEXED BY %3")
                    .arg(keyColumns.join(QLatin1String(", ")), quoted(table), quoted(index.name));
    // Read from the index alone, or the table would be compared with itself.
    try {
        // Column 3 of EXPLAIN QUERY PLAN is the detail text. If the plan cannot be read or fails,
        // the index counts as not comparable.
        for (const QStringList &step : rows(db, QStringLiteral("EXPLAIN QUERY PLAN ") + index.sql))
            if (step.value(3).endsWith(QStringLiteral("COVERING INDEX ") + index.name))
                return index;
    } catch (const SqliteException &) {
    }
    return std::nullopt;
}

// How each table is checked; tables without indexes need nothing beyond quick_check.
void plan(Db db, QList<TablePlan> &fast, QStringList &slow) {
    // Text is read as UTF-8 and compared with memcmp, which follows BINARY order only when the
    // database stores UTF-8.
    const bool utf8 = rows(db, QStringLiteral("PRAGMA encoding")).value(0).value(0) == QLatin1String("UTF-8");
    // wr marks a WITHOUT ROWID table, which has no rowid to pair entries with, so such a table
    // goes to the slow check. Views and virtual tables are not listed.
    for (const QStringList &t : rows(db, QStringLiteral("SELECT name, wr FROM pragma_table_list WHERE schema = 'main' AND type IN ('table', 'shadow')"))) {
        const QString &table = t[0];
        const QList<QStringList> indexes = rows(db, QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?)"), table);
        // A table without indexes gets no job of its own; quick_check covers it.
        if (indexes.isEmpty())
            continue;
        // A column named like the rowid hides it from the scan.
        bool comparable = utf8 && t[1] == QLatin1String("0") && plainName(table);
        for (const QStringList &c : rows(db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), table))
            for (const char *rowid : {"rowid", "_rowid_", "oid"})
                comparable = comparable && c[0].compare(QLatin1String(rowid), Qt::CaseInsensitive) != 0;
        TablePlan p{table, QString(), {}};
        QStringList scanned;
        // The loop stops at the first index that cannot be compared, and one such index sends the
        // whole table to the slow check.
        for (qsizetype i = 0; comparable && i < indexes.size(); ++i) {
            const std::optional<IndexPlan> index = comparableIndex(db, table, indexes[i], scanned);
            comparable = index.has_value();
            if (index)
                p.indexes.append(*index);
        }
        if (!comparable) {
            slow.append(table);
            continue;
        }
        // NOT INDEXED makes SQLite read the table itself, so its rows are independent of every
        // index.
        p.scanSql = QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED").arg(scanned.join(QLatin1String(", ")), quoted(table));
        fast.append(p);
    }
}

// Chains the key columns in order and then the rowid. Each entry's hash depends on column order,
// but the Tally's sum does not depend on row order, so the table order and the index order can
// give equal tallies.
quint64 entryHash(const std::vector<Value> &values, const QList<int> &positions, qint64 rowid, quint64 seed) {
    quint64 h = seed;
    for (int at : positions)
        h = mix(h + values[static_cast<size_t>(at)].hash(seed));
    return mix(h + mix(static_cast<quint64>(rowid) ^ seed));
}

void tableScan(Db db, const TablePlan &table, quint64 seed, Job &job) {
    Statement s(db, table.scanSql);
    sqlite3_stmt *raw = s.handle();
    const int columns = s.columnCount();
    std::vector<Value> values(static_cast<size_t>(columns));
    // Each table row adds one entry to every index's tally, since none of the compared indexes is
    // partial.
    job.tallies = QList<Tally>(table.indexes.size());
    while (s.step()) {
        // Column 0 is the rowid and is read separately below.
        for (int c = 1; c < columns; ++c)
            values[static_cast<size_t>(c)].read(raw, c);
        const qint64 rowid = sqlite3_column_int64(raw, 0);
        for (qsizetype i = 0; i < table.indexes.size(); ++i) {
            job.tallies[i].count += 1;
            job.tallies[i].sum += entryHash(values, table.indexes[i].scanColumns, rowid, seed);
        }
    }
}

void indexScan(Db db, const IndexPlan &index, quint64 seed, Job &job) {
    Statement s(db, index.sql);
    sqlite3_stmt *raw = s.handle();
    const int keys = static_cast<int>(index.descending.size());
    std::vector<Value> current(static_cast<size_t>(keys)), previous(static_cast<size_t>(keys));
    QList<int> positions;
    for (int k = 0; k < keys; ++k)
        positions.append(k);
    Tally tally;
    qint64 previousRowid = 0;
    while (s.step()) {
        for (int k = 0; k < keys; ++k)
            current[static_cast<size_t>(k)].read(raw, k);
        const qint64 rowid = sqlite3_column_int64(raw, keys);
        // The first entry has nothing before it to compare with.
        if (tally.count > 0) {
            int order = 0;
            for (int k = 0; k < keys && order == 0; ++k) {
                order = previous[static_cast<size_t>(k)].compare(current[static_cast<size_t>(k)]);
                // A descending key column reverses its order before the next key column is
                // consulted.
                if (index.descending[k])
                    order = -order;
            }
            // Equal keys must have strictly rising rowids, so the same rowid seen twice, or a
            // smaller rowid after a larger one, is also a fault.
            if (order > 0 || (order == 0 && previousRowid >= rowid)) {
                job.verdict = QStringLiteral("the index %1 is out of order").arg(index.name);
                return;
            }
        }
        tally.count += 1;
        tally.sum += entryHash(current, positions, rowid, seed);
        // After the swap, `previous` holds this entry and the old buffer is reused for the next
        // read.
        std::swap(current, previous);
        previousRowid = rowid;
    }
    job.tallies = {tally};
}

}  // namespace

IntegrityCheck::IntegrityCheck(const QString &path, int threads, const std::atomic<bool> &stop) : m_stop(stop) {
    const qint64 bytes = QFileInfo(path).size();
    // The pages are read straight from the system's cache instead of being copied into
    // SQLite's small one (about three times faster on a large catalogue); the mapped pages are
    // the file's, which the system takes back under pressure.
    constexpr qint64 kMappedBytes = 256LL * 1024 * 1024;
    // At least one connection is opened, even when threads is 0 or negative.
    for (int i = 0; i < std::max(1, threads); ++i) {
        auto c = std::make_unique<Connection>();
        sqlite3 *raw = openDatabaseFile(QFile::encodeName(path), SQLITE_OPEN_READONLY);
        c->db.reset(raw);
        // Every 10000 virtual-machine steps the handler returns 1 once stop is set, which
        // interrupts the running statement. The const_cast is only for SQLite's void* parameter;
        // the flag is only read.
        sqlite3_progress_handler(
            raw, 10000, [](void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool> *>(&m_stop));
        // The mapping is capped at the file's size and at 256 MiB.
        Statement(raw, QStringLiteral("PRAGMA mmap_size = %1").arg(std::min(bytes, kMappedBytes))).run();
        // BEGIN alone takes no snapshot; the read on the next line does, so every later job on
        // this connection sees one state of the file.
        Statement(raw, QStringLiteral("BEGIN")).run();
        Statement(raw, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")).run();  // the snapshot starts here
        m_connections.push_back(std::move(c));
    }
}

IntegrityCheck::~IntegrityCheck() = default;

QString IntegrityCheck::run() {
    // Only the first connection plans the work; the helpers receive jobs that index into `fast`.
    Db first = m_connections.front()->db.get();
    QList<TablePlan> fast;
    QStringList slow;
    plan(first, fast, slow);

    std::vector<Job> jobs;
    std::vector<size_t> scanOfTable;  // each fast table's scan job
    for (int t = 0; t < fast.size(); ++t) {
        scanOfTable.push_back(jobs.size());
        // A table's scan job comes right before its index jobs. Slow tables follow, and
        // quick_check comes last.
        jobs.push_back({Job::TableScan, t, -1, {}, {}, {}, {}});
        for (int i = 0; i < fast[t].indexes.size(); ++i)
            jobs.push_back({Job::IndexScan, t, i, {}, {}, {}, {}});
    }
    for (const QString &table : slow)
        jobs.push_back({Job::WholeTable, -1, -1, table, {}, {}, {}});
    jobs.push_back({Job::Quick, -1, -1, {}, {}, {}, {}});

    // A fresh random seed on each run; table and index scans use the same seed, so their sums stay
    // comparable.
    const quint64 seed = QRandomGenerator::global()->generate64();
    std::atomic<size_t> next{0};
    auto work = [&](Db db) {
        // The atomic increment hands each job to exactly one thread; stop is checked only between
        // jobs.
        for (size_t k = next++; k < jobs.size() && !m_stop; k = next++) {
            Job &job = jobs[k];
            try {
                switch (job.kind) {
                case Job::Quick:
                    job.verdict = rows(db, QStringLiteral("PRAGMA quick_check")).value(0).value(0);
                    break;
                case Job::WholeTable:
                    job.verdict = rows(db, QStringLiteral("SELECT * FROM pragma_integrity_check(?)"), job.slowTable).value(0).value(0);
                    break;
                case Job::TableScan:
                    tableScan(db, fast[job.table], seed, job);
                    break;
                case Job::IndexScan:
                    indexScan(db, fast[job.table].indexes[job.index], seed, job);
                    break;
                }
            } catch (...) {
                job.failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // Connection 0 serves the calling thread, and each other connection gets a helper thread.
    for (size_t c = 1; c < m_connections.size(); ++c)
        helpers.emplace_back(work, m_connections[c]->db.get());
    work(first);
    for (std::thread &h : helpers)
        h.join();

    // Checked before failures, because an interrupted statement can throw, and an interruption
    // should read as "interrupted".
    if (m_stop)
        return QStringLiteral("interrupted");
    // The first failure in job order is rethrown, and any later ones are dropped.
    for (const Job &job : jobs)
        if (job.failure)
            std::rethrow_exception(job.failure);
    // SQLite's verdicts first: the pages, then the tables it checked whole.
    for (const Job &job : jobs)
        if ((job.kind == Job::Quick || job.kind == Job::WholeTable) && job.verdict != QLatin1String("ok"))
            return job.verdict;
    // Order faults come before tally mismatches, since an index scan that stopped early has no
    // tally to compare.
    for (const Job &job : jobs)
        if (job.kind == Job::IndexScan && !job.verdict.isEmpty())
            return job.verdict;
    // The index's one tally must equal its table scan's tally at the same index position. A
    // missing or extra entry changes the count; a wrong key or rowid changes the sum.
    for (const Job &job : jobs)
        if (job.kind == Job::IndexScan &&
            job.tallies.value(0) != jobs[scanOfTable[static_cast<size_t>(job.table)]].tallies.value(job.index))
            return QStringLiteral("the index %1 does not match its table %2")
                .arg(fast[job.table].indexes[job.index].name, fast[job.table].name);
    return QStringLiteral("ok");
}
