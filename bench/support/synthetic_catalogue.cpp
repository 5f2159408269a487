/*
 * Builds a benchmark catalogue file in two passes over the same path. First the program's own
 * AppDatabase creates the schema and optionally the default categories, and reports their ids.
 * Then a bare SQLite connection inserts finds, photos, tracks and prospections inside one
 * transaction. Every value comes from one mt19937 seeded with Options::seed and drawn in a fixed
 * order, so the same options give the same rows, and moving any draw changes every later row.
 * Photo and find rows name find and prospection ids by number, counting on the fresh tables
 * numbering rows from 1.
 */
#include "support/synthetic_catalogue.h"

#include "database/app_database.h"
#include "database/data_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <stdexcept>

namespace SyntheticCatalogue {

namespace {

const char *const kNouns[] = {"Mince", "Denár", "Groš", "Prsten", "Spona", "Fibula", "Přezka",
                              "Knoflík", "Hrot šípu", "Hrot kopí", "Střep", "Kachel", "Klíč",
                              "Nůž", "Křížek", "Medailon", "Plomba", "Náušnice", "Jehlice",
                              "Coin", "Buckle", "Ring", "Arrowhead", "Button", "Pendant"};
const char *const kAdjectives[] = {"římský", "středověký", "novověký", "zdobený", "zlomený",
                                   "malý", "velký", "keltský", "barokní", "neurčený",
                                   "Roman", "medieval", "decorated", "broken"};
const char *const kMaterials[] = {"Bronz", "Železo", "Keramika", "Stříbro", "Měď", "Olovo",
                                  "Zlato", "Mosaz", "Sklo", "Kost", "Cín"};
const char *const kConditions[] = {"výborný", "dobrý", "poškozený", "fragment", "korodovaný"};
const char *const kLocalities[] = {"pole", "les", "louka", "zahrada", "břeh řeky", "field", "forest"};
const char *const kDetectors[] = {"XP Deus", "Minelab Equinox 800", "Garrett AT Pro", "Nokta Legend"};
const char *const kNotes[] = {"Nalezeno u cesty", "v ornici", "poblíž zříceniny", "found near the old road",
                              "hloubka odhadem", "vedle kamenné zídky"};
const char *const kPhotoTypes[] = {"field", "cleaned", "home"};

// N is deduced from the array, so adding a word to a list needs no count; the distribution's
// bounds are inclusive, hence N - 1.
template <size_t N>
const char *pick(std::mt19937 &rng, const char *const (&list)[N]) {
    return list[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

// Throwing wrapper over one raw connection; any SQLite failure becomes a std::runtime_error
// carrying sqlite3_errmsg.
struct Db {
    sqlite3 *db = nullptr;
    explicit Db(const QString &path) {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    // Also runs when open failed, because sqlite3_open can hand back a handle even then.
    ~Db() { sqlite3_close(db); }
    void exec(const char *sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3_stmt *prepare(const char *sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        return st;
    }
    // Accepts only SQLITE_DONE, so it suits statements that return no rows. The reset lets the
    // loop reuse the prepared statement, but it keeps the old bindings, which is why every loop
    // below binds each parameter, NULL included, on every row.
    void step(sqlite3_stmt *st) {
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
};

void bindText(sqlite3_stmt *st, int i, const QByteArray &text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray passed in is often a
    // temporary that dies at the end of the statement.
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Random text in the version-4 UUID layout 8-4-4-4-12.
QByteArray uuid(std::mt19937 &rng) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out(36, '-');
    std::uniform_int_distribution<int> d(0, 15);
    for (int i = 0; i < 36; ++i)
        if (i != 8 && i != 13 && i != 18 && i != 23)
            out[i] = hex[d(rng)];
    // Version digit.
    out[14] = '4';
    // hex[8..11], i.e. one of 8, 9, a, b: the variant nibble.
    out[19] = hex[8 + (d(rng) & 3)];
    return out;
}

}  // namespace

// Lowercase starts of entries in kNouns, so a search for any of them matches many generated names.
QStringList nameWords() { return {"mince", "spona", "prsten", "hrot", "coin"}; }

Summary generate(const QString &path, const Options &o) {
    Summary summary;
    {
        // The program's own opening creates the schema at version 10.
        AppDatabase db(path);
        if (o.defaultCategories)
            db.seedDefaultCategories();
        // A category with a parentId goes to the children; all others are roots.
        for (const Category &c : db.getAllCategories())
            (c.parentId ? summary.childCategoryIds : summary.rootCategoryIds).append(c.id);
        std::sort(summary.rootCategoryIds.begin(), summary.rootCategoryIds.end());
        // Closed before the raw connection below opens, so the two connections never overlap.
        db.close();
    }

    Db db(path);
    std::mt19937 rng(o.seed);
    // unit drives every yes/no choice below: a draw below p happens with probability p.
    std::uniform_real_distribution<double> lat(48.55, 51.05), lon(12.09, 18.86), unit(0.0, 1.0);
    const qint64 start = QDateTime(QDate(2015, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
    const qint64 end = QDateTime(QDate(2025, 10, 31), QTime(18, 0)).toSecsSinceEpoch();
    std::uniform_int_distribution<qint64> when(start, end);
    QList<qint64> allCategories = summary.rootCategoryIds + summary.childCategoryIds;

    // One transaction for all rows; without it each INSERT would commit on its own.
    db.exec("BEGIN");
    sqlite3_stmt *find = db.prepare(
        "INSERT INTO finds (nazev, material, stav, hloubka, latitude, longitude, gps_accuracy_cm, "
        "gps_source, gps_satellites, gps_hdop, datum_nalezeni, poznamka, lokalita_typ, detektor_typ, "
        "imported_at, created_at, category_id, prospection_id, is_favorite, find_uuid) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < o.finds; ++i) {
        // Noun, adjective and the 1-based index, so names are unique by their number; i = 0 gives
        // "<noun> <adjective> 1".
        const QByteArray name = (QString::fromUtf8(pick(rng, kNouns)) + QLatin1Char(' ') +
                                 QString::fromUtf8(pick(rng, kAdjectives)) +
                                 QStringLiteral(" %1").arg(i + 1)).toUtf8();
        const qint64 discovered = when(rng);
        bindText(find, 1, name);
        bindText(find, 2, pick(rng, kMaterials));
        bindText(find, 3, pick(rng, kConditions));
        // Depth set for about 70 % of finds, between 2 and 60; NULL otherwise.
        if (unit(rng) < 0.7)
            sqlite3_bind_int64(find, 4, std::uniform_int_distribution<int>(2, 60)(rng));
        else
            sqlite3_bind_null(find, 4);
        sqlite3_bind_double(find, 5, lat(rng));
        sqlite3_bind_double(find, 6, lon(rng));
        // Accuracy 150 to 950, satellites 4 to 20, HDOP 0.6 to 2.6.
        sqlite3_bind_double(find, 7, 150 + unit(rng) * 800);
        bindText(find, 8, "gps");
        sqlite3_bind_int64(find, 9, std::uniform_int_distribution<int>(4, 20)(rng));
        sqlite3_bind_double(find, 10, 0.6 + unit(rng) * 2);
        sqlite3_bind_int64(find, 11, discovered);
        if (unit(rng) < 0.4)
            bindText(find, 12, pick(rng, kNotes));
        else
            sqlite3_bind_null(find, 12);
        bindText(find, 13, pick(rng, kLocalities));
        bindText(find, 14, pick(rng, kDetectors));
        // Imported and created exactly one day (86400 s) after discovery.
        sqlite3_bind_int64(find, 15, discovered + 86400);
        sqlite3_bind_int64(find, 16, discovered + 86400);
        // About 60 % of finds get a category, drawn evenly over roots and children; none when no
        // category exists.
        if (!allCategories.isEmpty() && unit(rng) < 0.6)
            sqlite3_bind_int64(find, 17, allCategories[std::uniform_int_distribution<qsizetype>(0, allCategories.size() - 1)(rng)]);
        else
            sqlite3_bind_null(find, 17);
        // About 30 % of finds name a prospection id from 1 to o.prospections, matching the rows
        // the last loop inserts.
        if (o.prospections > 0 && unit(rng) < 0.3)
            sqlite3_bind_int64(find, 18, std::uniform_int_distribution<int>(1, o.prospections)(rng));
        else
            sqlite3_bind_null(find, 18);
        sqlite3_bind_int(find, 19, unit(rng) < o.favouriteShare ? 1 : 0);
        bindText(find, 20, uuid(rng));
        db.step(find);
    }
    sqlite3_finalize(find);

    const QByteArray photoFolder =
        o.photosFolder.isEmpty() ? QByteArray("/home/user/Documents/Kelmora/photos") : o.photosFolder.toUtf8();
    sqlite3_stmt *photo = db.prepare(
        "INSERT INTO photos (find_id, filename, local_path, file_size, photo_type) VALUES (?, ?, ?, ?, ?)");
    // The o.finds > 0 test keeps the distribution's bounds from becoming (1, 0).
    for (int i = 0; i < o.photos && o.finds > 0; ++i) {
        const int findId = std::uniform_int_distribution<int>(1, o.finds)(rng);
        // Five-digit zero padding: i = 0 gives IMG_00001.jpg; from i = 99999 the number is simply
        // wider (IMG_100000.jpg).
        const QByteArray file = QStringLiteral("IMG_%1.jpg").arg(i + 1, 5, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_int64(photo, 1, findId);
        bindText(photo, 2, file);
        // The folder, the find id and the file name, e.g. "<folder>/7_IMG_00001.jpg".
        bindText(photo, 3, photoFolder + "/" + QByteArray::number(findId) + "_" + file);
        sqlite3_bind_int64(photo, 4, std::uniform_int_distribution<int>(200000, 6000000)(rng));
        bindText(photo, 5, pick(rng, kPhotoTypes));
        db.step(photo);
    }
    sqlite3_finalize(photo);

    sqlite3_stmt *track = db.prepare(
        "INSERT INTO tracks (nazev_trasy, filename, local_path, points_json, point_count, start_time, end_time) "
        "VALUES (?, ?, '', ?, ?, ?, ?)");
    // Each track is a random walk of 200 points from a random start, with each step moving up to
    // ±0.0002 in both latitude and longitude.
    for (int i = 0; i < o.tracks; ++i) {
        QByteArray points = "[";
        const int n = 200;
        double la = lat(rng), lo = lon(rng);
        for (int k = 0; k < n; ++k) {
            la += (unit(rng) - 0.5) * 0.0004;
            lo += (unit(rng) - 0.5) * 0.0004;
            // A comma goes before every point but the first; 10 significant digits keep the small
            // steps visible.
            points += (k ? ",{\"lat\":" : "{\"lat\":") + QByteArray::number(la, 'g', 10) + ",\"lon\":" +
                      QByteArray::number(lo, 'g', 10) + "}";
        }
        points += "]";
        const qint64 t0 = when(rng);
        bindText(track, 1, QStringLiteral("Trasa %1").arg(i + 1).toUtf8());
        bindText(track, 2, QStringLiteral("trasa_%1.gpx").arg(i + 1).toUtf8());
        bindText(track, 3, points);
        sqlite3_bind_int64(track, 4, n);
        sqlite3_bind_int64(track, 5, t0);
        // Every track lasts two hours (7200 s).
        sqlite3_bind_int64(track, 6, t0 + 7200);
        db.step(track);
    }
    sqlite3_finalize(track);

    sqlite3_stmt *area = db.prepare(
        "INSERT INTO prospections (nazev_prospekce, popis, points_json, point_count) VALUES (?, ?, ?, 4)");
    for (int i = 0; i < o.prospections; ++i) {
        const double la = lat(rng), lo = lon(rng);
        // A square whose corners are 0.01 apart, listed in order around it; its four points match
        // the literal point_count of 4. The default number format keeps 6 significant digits.
        const QByteArray points = "[{\"lat\":" + QByteArray::number(la) + ",\"lon\":" + QByteArray::number(lo) +
                                  "},{\"lat\":" + QByteArray::number(la + 0.01) + ",\"lon\":" + QByteArray::number(lo) +
                                  "},{\"lat\":" + QByteArray::number(la + 0.01) + ",\"lon\":" + QByteArray::number(lo + 0.01) +
                                  "},{\"lat\":" + QByteArray::number(la) + ",\"lon\":" + QByteArray::number(lo + 0.01) + "}]";
        bindText(area, 1, QStringLiteral("Prospekce %1").arg(i + 1).toUtf8());
        bindText(area, 2, "Pole za vesnicí");
        bindText(area, 3, points);
        db.step(area);
    }
    sqlite3_finalize(area);
    db.exec("COMMIT");
    // With the file in WAL mode, this copies the WAL into the main file and truncates it, so the
    // database file alone holds the catalogue.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");

    // Taken from the options, not counted from inserted rows.
    summary.finds = o.finds;
    summary.photos = o.photos;
    return summary;
}

QString generateCatalogueFile(const Options &options) {
    // The program's own catalogue path; its parent folder may not exist yet under a fresh HOME.
    const QString path = DataFolder::databaseFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::fprintf(stderr, "generating %d finds and %d photos...\n", options.finds, options.photos);
    generate(path, options);
    return path;
}

}  // namespace SyntheticCatalogue
