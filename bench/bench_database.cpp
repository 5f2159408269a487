// Our data store against bare sqlite3 prepare/step on the same file, same SQL, same run.
// The baseline reads every column by index into the same records, so the ratio is the cost of
// our layer (binding, name lookup, the query builder, lazy opening) and nothing else.
#include "database/app_database.h"
#include "support/synthetic_catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// A plain read-write connection with only the cache size set.
struct Baseline {
    sqlite3 *db = nullptr;
    explicit Baseline(const QString &path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size = 10000;", nullptr, nullptr, nullptr);
    }
    ~Baseline() { sqlite3_close(db); }
};

QString text(sqlite3_stmt *st, int i) {
    // Reads a text column as UTF-8, using its byte length.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}
std::optional<QString> optText(sqlite3_stmt *st, int i) {
    // The type is checked first because sqlite reads NULL as 0 or as empty text, which would hide
    // the missing value.
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    return text(st, i);
}
std::optional<qint64> optInt(sqlite3_stmt *st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(st, i);
}
std::optional<double> optDouble(sqlite3_stmt *st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(st, i);
}
QDateTime time(sqlite3_stmt *st, int i) {
    // The column holds seconds since the epoch, so 1600000000 becomes 1,600,000,000,000 ms. The
    // value is read in local time, which is why main sets TZ.
    return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(st, i) * 1000, Qt::LocalTime);
}

// Rows of "SELECT * FROM finds ..." of a freshly created file (columns in declared order).
QList<Find> baselineFinds(sqlite3 *db, const char *sql, const std::vector<std::variant<qint64, QByteArray>> &args) {
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (size_t i = 0; i < args.size(); ++i) {
        // Integers and text bind to 1-based parameters in the order given; SQLITE_TRANSIENT makes
        // sqlite copy the text.
        if (std::holds_alternative<qint64>(args[i]))
            sqlite3_bind_int64(st, int(i) + 1, std::get<qint64>(args[i]));
        else
            sqlite3_bind_text(st, int(i) + 1, std::get<QByteArray>(args[i]).constData(), -1, SQLITE_TRANSIENT);
    }
    QList<Find> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Find f;
        // Columns are read by position, 0 to 23, so this depends on the finds table's declared
        // column order.
        f.id = sqlite3_column_int64(st, 0);
        f.name = text(st, 1);
        f.material = text(st, 2);
        f.condition = text(st, 3);
        f.depth = optInt(st, 4);
        f.latitude = sqlite3_column_double(st, 5);
        f.longitude = sqlite3_column_double(st, 6);
        f.gpsAccuracy = optDouble(st, 7);
        f.gpsSource = optText(st, 8);
        f.gpsFixQuality = optText(st, 9);
        f.gpsSatellites = optInt(st, 10);
        f.gpsHdop = optDouble(st, 11);
        // Nullable columns go through the opt helpers, and required ones are read directly.
        f.discoveryDate = time(st, 12);
        f.notes = optText(st, 13);
        f.localityType = optText(st, 14);
        f.detectorType = optText(st, 15);
        f.importedAt = time(st, 16);
        f.createdAt = time(st, 17);
        f.synced = sqlite3_column_int64(st, 18) != 0;
        f.serverId = optInt(st, 19);
        f.categoryId = optInt(st, 20);
        f.prospectionId = optInt(st, 21);
        f.isFavorite = sqlite3_column_int64(st, 22) != 0;
        f.findUuid = optText(st, 23);
        out.append(std::move(f));
    }
    sqlite3_finalize(st);
    return out;
}

// Collects the first column of every row of a query that has one integer parameter.
QList<qint64> baselineIds(sqlite3 *db, const char *sql, qint64 arg) {
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, arg);
    QList<qint64> out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out.append(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return out;
}

// Median of the per-call times over `rounds` calls, in milliseconds.
double medianMs(int rounds, const std::function<qsizetype()> &work, qsizetype &sink) {
    std::vector<double> times;
    times.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        // Each call's row count is added to sink so that the two sides' totals can be compared.
        sink += work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // Takes the middle element of the sorted times; with 5 rounds that is index 2.
    return times[times.size() / 2];
}

void bench(const char *name, int rounds, const std::function<qsizetype()> &ours,
           const std::function<qsizetype()> &baseline) {
    qsizetype sinkA = 0, sinkB = 0;
    // Warm both (page cache, prepared schema) before measuring; then alternate halves.
    ours();
    baseline();
    // The order is ours, baseline, baseline, ours, and the lower of each side's two medians is
    // kept. That way a drift in the machine's speed affects both sides alike.
    const double a1 = medianMs(rounds, ours, sinkA);
    const double b1 = medianMs(rounds, baseline, sinkB);
    const double b2 = medianMs(rounds, baseline, sinkB);
    const double a2 = medianMs(rounds, ours, sinkA);
    const double o = std::min(a1, a2), b = std::min(b1, b2);
    // The warm-up calls are not counted, so each sink holds the rows of the 2 × rounds measured
    // calls.
    if (sinkA != sinkB)
        std::fprintf(stderr, "warning: %s returned different row counts (%lld vs %lld)\n", name,
                     static_cast<long long>(sinkA), static_cast<long long>(sinkB));
    std::printf("bench %s: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", name, o / b, o, b);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    // Without TZ, glibc re-reads /etc/localtime on every local-time conversion (a stat each),
    // which would swamp both sides of the comparison; the program's start-up does the same.
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_catalogue.db"));
    std::fprintf(stderr, "generating 100000 finds and 100000 photos...\n");
    QElapsedTimer gen;
    gen.start();
    const SyntheticCatalogue::Summary summary = SyntheticCatalogue::generate(path);
    std::fprintf(stderr, "generated in %lld ms\n", static_cast<long long>(gen.elapsed()));

    AppDatabase db(path);
    Baseline base(path);
    // The first root category of the generated catalogue drives the filtered page.
    const qint64 root = summary.rootCategoryIds.first();

    bench("first page default sort", 201,
          [&] { return db.getAllFinds(5).size(); },
          [&] {
              // The page is five rows at offset 0, newest discovery date first.
              return baselineFinds(base.db, "SELECT * FROM finds ORDER BY datum_nalezeni DESC LIMIT ? OFFSET ?", {qint64(5), qint64(0)}).size();
          });
    bench("page sorted by name", 21,
          [&] { return db.getAllFinds(5, 0, {}, {}, {}, {}, QStringLiteral("name"), true).size(); },
          [&] { return baselineFinds(base.db, "SELECT * FROM finds ORDER BY nazev ASC LIMIT ? OFFSET ?", {qint64(5), qint64(0)}).size(); });
    bench("page with search text", 21,
          [&] { return db.getAllFinds(5, 0, QStringLiteral("spona")).size(); },
          [&] {
              // The search matches the text anywhere in the name or in the notes.
              return baselineFinds(base.db,
                                   "SELECT * FROM finds WHERE (nazev LIKE ? OR poznamka LIKE ?) ORDER BY datum_nalezeni DESC LIMIT ? OFFSET ?",
                                   {QByteArray("%spona%"), QByteArray("%spona%"), qint64(5), qint64(0)})
                  .size();
          });
    bench("page filtered by root category", 51,
          [&] { return db.getAllFinds(5, 0, {}, {}, root).size(); },
          [&] {
              // A root's page includes its direct children. With three children the SQL becomes
              // "(category_id = ? OR category_id IN (?, ?, ?))", bound with the root, the three
              // ids, then 5 and 0.
              const QList<qint64> children = baselineIds(base.db, "SELECT id FROM categories WHERE parent_id = ?", root);
              QByteArray sql = "SELECT * FROM finds WHERE (category_id = ? OR category_id IN (";
              std::vector<std::variant<qint64, QByteArray>> args{root};
              for (qsizetype i = 0; i < children.size(); ++i) {
                  sql += i ? ", ?" : "?";
                  args.push_back(children[i]);
              }
              sql += ")) ORDER BY datum_nalezeni DESC LIMIT ? OFFSET ?";
              args.push_back(qint64(5));
              args.push_back(qint64(0));
              return baselineFinds(base.db, sql.constData(), args).size();
          });
    // Every row of the catalogue is read, so only 5 rounds are run.
    bench("getFindsForMap 100000 finds", 5,
          [&] { return db.getFindsForMap().size(); },
          [&] { return baselineFinds(base.db, "SELECT * FROM finds", {}).size(); });
    bench("countFinds", 51,
          [&] { return qsizetype(db.countFinds()); },
          [&] {
              sqlite3_stmt *st = nullptr;
              // The baseline prepares, steps and finalizes the count on each call.
              sqlite3_prepare_v2(base.db, "SELECT COUNT(id) AS c FROM finds", -1, &st, nullptr);
              qint64 n = 0;
              if (sqlite3_step(st) == SQLITE_ROW)
                  n = sqlite3_column_int64(st, 0);
              sqlite3_finalize(st);
              return qsizetype(n);
          });
    return 0;
}
