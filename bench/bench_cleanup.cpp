// The clean-up of duplicates and orphans against bare sqlite3 and readdir on the same data, same
// run: the five counts of the check, the orphaned-file scan and merging 1000 groups.
#include "database/app_database.h"
#include "database/database_cleanup.h"
#include "support/synthetic_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Each count sums count - 1 over its groups, so a group of three rows adds 2. The fourth query
// returns two columns, and the baseline reads the last column of each row, which here is the
// surplus total.
const char *const kCounts[] = {
    "SELECT COALESCE(SUM(grp_count - 1), 0) as cnt FROM (  SELECT nazev, latitude, longitude, datum_nalezeni, "
    "COUNT(*) as grp_count  FROM finds  GROUP BY nazev, latitude, longitude, datum_nalezeni  HAVING COUNT(*) > 1) AS duplicates",
    "SELECT COALESCE(SUM(grp_count - 1), 0) as cnt FROM (  SELECT local_path, COUNT(*) as grp_count  FROM photos  "
    "GROUP BY local_path  HAVING COUNT(*) > 1) AS duplicates",
    "SELECT COUNT(*) as cnt FROM photos WHERE find_id NOT IN (SELECT id FROM finds)",
    "SELECT COUNT(*) as group_cnt, COALESCE(SUM(cnt - 1), 0) as total FROM (  SELECT COUNT(*) as cnt  FROM finds  "
    "GROUP BY LOWER(TRIM(nazev))  HAVING COUNT(*) > 1) AS duplicates",
    "SELECT COALESCE(SUM(cnt - 1), 0) as total FROM (  SELECT COUNT(*) as cnt  FROM finds  GROUP BY ROUND(latitude, 4), "
    "ROUND(longitude, 4), DATE(datum_nalezeni, 'unixepoch')  HAVING COUNT(*) > 1 AND COUNT(DISTINCT LOWER(TRIM(nazev))) > 1) AS duplicates",
};

// A plain connection opened read-write on an existing file. It waits up to 5,000 ms when the file
// is locked.
struct Bare {
    sqlite3 *db = nullptr;
    explicit Bare(const QString &path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        // The program's own connection settings.
        exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA cache_size = 10000; PRAGMA synchronous = NORMAL;");
    }
    ~Bare() { sqlite3_close(db); }
    // Errors are ignored, so a failed statement goes unnoticed here.
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    qint64 one(const char *sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    }
};

// Returns the fastest of the runs timed passes, in milliseconds.
double best(int runs, const std::function<void()> &work) {
    double fastest = 1e100;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// Ours and the baseline in turns, so a change in the machine's load meets both alike.
std::pair<double, double> interleaved(int runs, const std::function<void()> &ours, const std::function<void()> &baseline) {
    double o = 1e100, b = 1e100;
    for (int i = 0; i < runs; ++i) {
        // Each side runs once per turn and keeps its fastest time so far.
        o = std::min(o, best(1, ours));
        b = std::min(b, best(1, baseline));
    }
    return {o, b};
}

void report(const char *name, double ours, double baseline) {
    std::printf("bench %s: ratio %.2f (ours %.3f ms, baseline %.3f ms)\n", name, ours / baseline, ours, baseline);
    std::fflush(stdout);
}

// Duplicates on top of the synthetic catalogue: exact copies, 1000 name groups of three finds
// with two photos each (one path shared in the group), and position pairs under two names.
void addDuplicates(const QString &path) {
    Bare b(path);
    b.exec("BEGIN");
    // Re-inserting the first 2,000 finds with the same name, position and date adds exact copies
    // for the first count.
    b.exec("INSERT INTO finds (nazev, material, stav, latitude, longitude, datum_nalezeni, imported_at, created_at) "
           "SELECT nazev, material, stav, latitude, longitude, datum_nalezeni, imported_at, created_at FROM finds WHERE id <= 2000");
    sqlite3_stmt *find = nullptr;
    sqlite3_prepare_v2(b.db,
                       "INSERT INTO finds (nazev, material, stav, latitude, longitude, datum_nalezeni, imported_at, created_at) "
                       "VALUES (?, 'Bronz', 'ok', ?, ?, ?, 0, 0)",
                       -1, &find, nullptr);
    sqlite3_stmt *photo = nullptr;
    sqlite3_prepare_v2(b.db, "INSERT INTO photos (find_id, filename, local_path) VALUES (?, ?, ?)", -1, &photo, nullptr);
    // Returns the new find's rowid so that its photos can point at it.
    auto addFind = [&](const std::string &name, double lat, double lon, qint64 when) {
        sqlite3_bind_text(find, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(find, 2, lat);
        sqlite3_bind_double(find, 3, lon);
        sqlite3_bind_int64(find, 4, when);
        sqlite3_step(find);
        sqlite3_reset(find);
        return sqlite3_last_insert_rowid(b.db);
    };
    auto addPhoto = [&](qint64 findId, const std::string &file) {
        // Paths are absolute with the file name last, so the orphan scan matches on the part after
        // the final slash.
        const std::string p = "/home/user/Documents/Kelmora/photos/" + file;
        sqlite3_bind_int64(photo, 1, findId);
        sqlite3_bind_text(photo, 2, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(photo, 3, p.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(photo);
        sqlite3_reset(photo);
    };
    for (int g = 0; g < 1000; ++g) {
        const std::string n = std::to_string(g);
        // The three spellings differ only in case and surrounding spaces, so LOWER(TRIM(nazev))
        // puts all three in one group, "skupina N".
        const char *spellings[] = {"Skupina ", "skupina ", " SKUPINA "};
        for (int k = 0; k < 3; ++k) {
            // Within a group the latitude moves by 0.0003 per find. For g = 5 the values are
            // 49.005, 49.0053 and 49.0056, which stay distinct when rounded to four places.
            const qint64 id = addFind(spellings[k] + n, 49.0 + g * 0.001 + k * 0.0003, 16.0, 1600000000 + g * 100);
            // Each group gets six photo rows, with the shared path three times, which adds 2
            // duplicate photos per group.
            addPhoto(id, "group" + n + "_shared.jpg");
            addPhoto(id, "group" + n + "_" + std::to_string(k) + ".jpg");
        }
    }
    for (int p = 0; p < 500; ++p) {
        // Each coin pair shares position and time but has two names, so it forms one position
        // group that adds 1. For example, p = 2 gives 48.502, 15.0 and 1650000020.
        addFind("Mince " + std::to_string(p), 48.5 + p * 0.001, 15.0, 1650000000 + p * 10);
        addFind("Coin " + std::to_string(p), 48.5 + p * 0.001, 15.0, 1650000000 + p * 10);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(photo);
    b.exec("COMMIT");
    // Folds the WAL into the main file, so the later copy of the main file alone, made for the
    // merge, holds every row written here.
    b.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

void benchCheck(const QString &path) {
    AppDatabase db(path);
    DatabaseCleanup cleanup(db);
    cleanup.countDuplicates();  // opens the connection outside the timing
    qint64 ourSum = 0;
    // A second connection to the same file runs the bare SQL.
    Bare b(path);
    qint64 bareSum = 0;
    const auto [ours, baseline] = interleaved(7, [&] {
        // The surplus of the smart groups is compared with the total column that the baseline
        // reads for the fourth query.
        ourSum = cleanup.countDuplicates() + cleanup.countDuplicatePhotos() + cleanup.countOrphanedPhotos() +
                 cleanup.countSmartDuplicateGroups().surplus + cleanup.countGpsDuplicates();
    }, [&] {
        bareSum = 0;
        for (const char *sql : kCounts) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(b.db, sql, -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW)
                bareSum += sqlite3_column_int64(st, sqlite3_column_count(st) - 1);
            sqlite3_finalize(st);
        }
    });
    // A mismatch is printed as a warning, but the timing is still reported.
    if (ourSum != bareSum)
        std::fprintf(stderr, "warning: check counts differ (%lld vs %lld)\n", (long long)ourSum, (long long)bareSum);
    report("cleanup-check-100k", ours, baseline);
}

bool imageName(const std::string &name) {
    const size_t dot = name.rfind('.');
    // A name with no dot, or with only a leading dot such as ".jpg", is not an image.
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string ext = name.substr(dot + 1);
    // The cast to unsigned char keeps tolower defined for bytes above 127. For example,
    // "Photo.JPG" gives "jpg" and passes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "gif" || ext == "webp";
}

void benchOrphanScan(const QString &path, const QString &photos) {
    // 20,000 files: half named by rows, half orphaned.
    QDir().mkpath(photos);
    {
        Bare b(path);
        sqlite3_stmt *st = nullptr;
        // Creates an empty file under the base name of each of the first 10,000 photo rows' paths,
        // so these files are named by a row.
        sqlite3_prepare_v2(b.db, "SELECT local_path FROM photos ORDER BY id LIMIT 10000", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString p = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            QFile(photos + QLatin1Char('/') + p.section(QLatin1Char('/'), -1)).open(QIODevice::WriteOnly);
        }
        sqlite3_finalize(st);
    }
    for (int i = 0; i < 10000; ++i)
        QFile(photos + QStringLiteral("/orphan_%1.jpg").arg(i)).open(QIODevice::WriteOnly);

    AppDatabase db(path);
    // This cleanup is given the photo folder to scan.
    DatabaseCleanup cleanup(db, photos);
    qsizetype ourCount = 0;
    Bare b(path);
    const QByteArray folder = photos.toUtf8();
    const std::string prefix = folder.toStdString() + "/";
    size_t bareCount = 0;
    const auto [ours, baseline] = interleaved(7, [&] { ourCount = cleanup.getOrphanedPhotoFiles().size(); }, [&] {
        std::unordered_set<std::string> named;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(b.db, "SELECT local_path FROM photos", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string p(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            // Backslashes become slashes first, so a Windows-style path also yields its base name.
            std::replace(p.begin(), p.end(), '\\', '/');
            const size_t cut = p.rfind('/');
            named.insert(cut == std::string::npos ? p : p.substr(cut + 1));
        }
        sqlite3_finalize(st);
        std::vector<std::string> orphaned;
        DIR *dir = opendir(folder.constData());
        while (dirent *e = readdir(dir)) {
            // Only regular files count; the . and .. entries and any folders are skipped.
            if (e->d_type != DT_REG)
                continue;
            const std::string name = e->d_name;
            // An orphan is an image-named file that no row's base name matches. It is kept as a
            // full path under the folder.
            if (imageName(name) && !named.count(name))
                orphaned.push_back(prefix + name);
        }
        closedir(dir);
        bareCount = orphaned.size();
    });
    if (size_t(ourCount) != bareCount)
        std::fprintf(stderr, "warning: orphan scans differ (%lld vs %zu)\n", (long long)ourCount, bareCount);
    report("orphan-scan-100k", ours, baseline);
}

// keep is the find that survives a merge, and others are the finds merged into it.
struct Group {
    qint64 keep;
    QList<qint64> others;
};

void benchMerge(const QString &path, const QString &work) {
    QList<Group> groups;
    {
        AppDatabase db(path);
        DatabaseCleanup cleanup(db);
        // The groups added by addDuplicates have keys starting with "skupina ". The first id of
        // each is kept and the rest are merged into it.
        for (const DuplicateGroup &g : cleanup.findSmartDuplicateGroups())
            if (g.groupKey.startsWith(QStringLiteral("skupina ")) && g.findIds.size() > 1)
                groups.append({g.findIds.first(), g.findIds.mid(1)});
    }
    if (groups.size() != 1000)
        std::fprintf(stderr, "warning: %lld groups to merge\n", (long long)groups.size());

    // Each side starts from a fresh copy of the checkpointed file. The copy's old WAL and
    // shared-memory files are removed first, so none of them is paired with the new copy.
    auto fresh = [&] {
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-wal"));
        QFile::remove(work + QStringLiteral("-shm"));
        QFile::copy(path, work);
    };
    double ours = 1e100, baseline = 1e100;
    for (int run = 0; run < 3; ++run) {
        fresh();
        {
            AppDatabase db(work);
            DatabaseCleanup cleanup(db);
            // Counting once opens the connection outside the timing.
            db.countFinds();
            QElapsedTimer t;
            t.start();
            for (const Group &g : groups)
                cleanup.mergeDuplicateGroup(g.keep, g.others);
            ours = std::min(ours, t.nsecsElapsed() / 1e6);
        }
        fresh();
        {
            AppDatabase opening(work);  // the same connection settings and schema check
            opening.countFinds();
            // The program's connection is closed before the bare one opens, so only one connection
            // writes during the timing.
            opening.close();
            Bare b(work);
            sqlite3_stmt *move = nullptr, *dedupe = nullptr, *drop = nullptr;
            // These statements bind exactly two other ids, because each added group has three
            // finds.
            sqlite3_prepare_v2(b.db, "UPDATE photos SET find_id = ? WHERE find_id IN (?, ?)", -1, &move, nullptr);
            sqlite3_prepare_v2(b.db,
                               "DELETE FROM photos WHERE find_id = ? AND id NOT IN (  SELECT MIN(id) FROM photos "
                               "WHERE find_id = ?  GROUP BY local_path)",
                               -1, &dedupe, nullptr);
            sqlite3_prepare_v2(b.db, "DELETE FROM finds WHERE id IN (?, ?)", -1, &drop, nullptr);
            QElapsedTimer t;
            t.start();
            for (const Group &g : groups) {
                // Each group is merged in its own immediate transaction: the photos move to the
                // kept find, extra copies of a path are removed, and then the other finds are
                // deleted.
                b.exec("BEGIN IMMEDIATE");
                sqlite3_bind_int64(move, 1, g.keep);
                sqlite3_bind_int64(move, 2, g.others[0]);
                sqlite3_bind_int64(move, 3, g.others[1]);
                sqlite3_step(move);
                sqlite3_reset(move);
                sqlite3_bind_int64(dedupe, 1, g.keep);
                sqlite3_bind_int64(dedupe, 2, g.keep);
                // Keeps the lowest photo id for each local_path of the kept find. Of the six rows
                // a group brings together, the two extra copies of the shared path go and four
                // remain.
                sqlite3_step(dedupe);
                sqlite3_reset(dedupe);
                sqlite3_bind_int64(drop, 1, g.others[0]);
                sqlite3_bind_int64(drop, 2, g.others[1]);
                sqlite3_step(drop);
                sqlite3_reset(drop);
                b.exec("COMMIT");
            }
            baseline = std::min(baseline, t.nsecsElapsed() / 1e6);
            sqlite3_finalize(move);
            sqlite3_finalize(dedupe);
            sqlite3_finalize(drop);
        }
    }
    // Reports each side's fastest of the three runs.
    report("merge-all-1000", ours, baseline);
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catalogue.db"));
    std::fprintf(stderr, "generating 100000 finds and 100000 photos with duplicates...\n");
    SyntheticCatalogue::Options options;
    // No tracks or prospections are generated for this catalogue.
    options.tracks = 0;
    options.prospections = 0;
    SyntheticCatalogue::generate(path, options);
    // Duplicates are added once. The check and the scan read the file as it then stands, and the
    // merge works on copies of it.
    addDuplicates(path);
    benchCheck(path);
    benchOrphanScan(path, dir.filePath(QStringLiteral("photos")));
    benchMerge(path, dir.filePath(QStringLiteral("work.db")));
    return 0;
}
