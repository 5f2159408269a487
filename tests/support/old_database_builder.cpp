#include "support/old_database_builder.h"

#include <sqlite3.h>
#include <stdexcept>

namespace OldDatabase {

namespace {

// Holds one connection for a scope, and the destructor closes it when the scope ends.
struct Db {
    sqlite3 *db = nullptr;
    explicit Db(const QString &path) {
        // sqlite3_open creates the file when it is absent, so a new path gives an empty database.
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Db() { sqlite3_close(db); }
    void run(const QString &sql) {
        char *err = nullptr;
        // sqlite3_exec runs each statement of the text in turn and stops at the first that fails.
        // This lets callers pass several ALTER TABLE statements in one string.
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            // SQLite allocates the message, so it is copied before sqlite3_free releases it. The
            // thrown text ends with the failing SQL.
            std::string msg = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error(msg + " in: " + sql.toStdString());
        }
    }
};

// An SQL expression for the current time in whole Unix seconds. It is the default of every
// created_at and imported_at column.
const char *kNow = "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)";

// The version 1 finds table. The single %1 fills both the imported_at and the created_at defaults
// with kNow.
QString findsV1() {
    return QStringLiteral(
               "CREATE TABLE \"finds\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
               "\"nazev\" TEXT NOT NULL, \"material\" TEXT NOT NULL, \"stav\" TEXT NOT NULL, "
               "\"hloubka\" INTEGER NULL, \"latitude\" REAL NOT NULL, \"longitude\" REAL NOT NULL, "
               "\"gps_accuracy_cm\" REAL NULL, \"gps_source\" TEXT NULL, \"gps_fix_quality\" TEXT NULL, "
               "\"gps_satellites\" INTEGER NULL, \"gps_hdop\" REAL NULL, "
               "\"datum_nalezeni\" INTEGER NOT NULL, \"poznamka\" TEXT NULL, "
               "\"lokalita_typ\" TEXT NULL, \"detektor_typ\" TEXT NULL, "
               "\"imported_at\" INTEGER NOT NULL DEFAULT (%1), \"created_at\" INTEGER NOT NULL DEFAULT (%1), "
               "\"synced\" INTEGER NOT NULL DEFAULT 0 CHECK (\"synced\" IN (0, 1)), "
               "\"server_id\" INTEGER NULL);")
        .arg(QLatin1String(kNow));
}

// The version 1 photos table, with each row pointing at a find through find_id.
QString photosV1() {
    return QStringLiteral(
               "CREATE TABLE \"photos\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
               "\"find_id\" INTEGER NOT NULL REFERENCES finds (id) ON DELETE CASCADE, "
               "\"filename\" TEXT NOT NULL, \"local_path\" TEXT NOT NULL, \"file_size\" INTEGER NULL, "
               "\"width\" INTEGER NULL, \"height\" INTEGER NULL, \"captured_at\" INTEGER NULL, "
               "\"created_at\" INTEGER NOT NULL DEFAULT (%1));")
        .arg(QLatin1String(kNow));
}

// Tracks as version 2 created them: no start/end time, no line width.
QString tracksV2() {
    return QStringLiteral(
               "CREATE TABLE \"tracks\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
               "\"nazev_trasy\" TEXT NOT NULL, \"filename\" TEXT NOT NULL, \"local_path\" TEXT NOT NULL, "
               "\"points_json\" TEXT NOT NULL, \"point_count\" INTEGER NOT NULL, "
               "\"color\" TEXT NOT NULL DEFAULT '#FF5722', "
               "\"is_visible\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_visible\" IN (0, 1)), "
               "\"created_at\" INTEGER NOT NULL DEFAULT (%1));")
        .arg(QLatin1String(kNow));
}

// Categories as version 3 created them, before parent_id.
QString categoriesV3() {
    return QStringLiteral(
               "CREATE TABLE \"categories\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
               "\"name\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL DEFAULT (%1));")
        .arg(QLatin1String(kNow));
}

// The prospections table as version 5 created it.
QString prospectionsV5() {
    return QStringLiteral(
               "CREATE TABLE \"prospections\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
               "\"nazev_prospekce\" TEXT NOT NULL, \"popis\" TEXT NULL, \"points_json\" TEXT NOT NULL, "
               "\"point_count\" INTEGER NOT NULL, \"color\" TEXT NOT NULL DEFAULT '#4CAF50', "
               "\"is_visible\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_visible\" IN (0, 1)), "
               "\"created_at\" INTEGER NOT NULL DEFAULT (%1));")
        .arg(QLatin1String(kNow));
}

// hasTracks and hasCategories skip tables a version lacks, since inserting into them would throw.
// Photos use the loop index as find_id, which matches the AUTOINCREMENT ids only when the finds
// table starts empty.
void addRows(Db &db, const Contents &c, bool hasTracks, bool hasCategories) {
    for (int i = 1; i <= c.finds; ++i) {
        // Finds are a day apart: find 1 is dated 1600086400 and find 2 is dated 1600172800, so the
        // date orders them.
        db.run(QStringLiteral("INSERT INTO finds (nazev, material, stav, latitude, longitude, datum_nalezeni) "
                              "VALUES ('Old find %1', 'Bronz', 'dobrý', 49.5, 16.25, %2);")
                   .arg(i)
                   .arg(1600000000 + i * 86400));
        // File names repeat from find to find, and the path tells them apart: find 2's first photo
        // is '/photos/2_p1.jpg'.
        for (int p = 1; p <= c.photosPerFind; ++p)
            db.run(QStringLiteral("INSERT INTO photos (find_id, filename, local_path) "
                                  "VALUES (%1, 'p%2.jpg', '/photos/%1_p%2.jpg');")
                       .arg(i)
                       .arg(p));
    }
    // Each track row holds a one-point JSON list and an empty local_path.
    if (hasTracks)
        for (int i = 1; i <= c.tracks; ++i)
            db.run(QStringLiteral("INSERT INTO tracks (nazev_trasy, filename, local_path, points_json, point_count) "
                                  "VALUES ('Old track %1', 't.gpx', '', '[{\"lat\":49.0,\"lon\":16.0}]', 1);")
                       .arg(i));
    // Names run 'Own category 1', 'Own category 2' and so on. The default count of zero adds none.
    if (hasCategories)
        for (int i = 1; i <= c.categories; ++i)
            db.run(QStringLiteral("INSERT INTO categories (name) VALUES ('Own category %1');").arg(i));
}

// Builds the latest layout the builders know, with every column added up to version 10.
// withStrokeWidth alone decides whether tracks gets stroke_width.
void fullSchema(Db &db, bool withStrokeWidth) {
    db.run(findsV1());
    db.run(photosV1());
    db.run(QStringLiteral("ALTER TABLE finds ADD COLUMN category_id INTEGER;"
                          "ALTER TABLE finds ADD COLUMN prospection_id INTEGER;"
                          "ALTER TABLE finds ADD COLUMN is_favorite INTEGER NOT NULL DEFAULT 0;"
                          "ALTER TABLE finds ADD COLUMN find_uuid TEXT;"
                          "ALTER TABLE photos ADD COLUMN photo_type TEXT;"));
    db.run(tracksV2());
    db.run(QStringLiteral("ALTER TABLE tracks ADD COLUMN start_time INTEGER;"
                          "ALTER TABLE tracks ADD COLUMN end_time INTEGER;"));
    if (withStrokeWidth)
        db.run(QStringLiteral("ALTER TABLE tracks ADD COLUMN stroke_width REAL NOT NULL DEFAULT 3.0;"));
    db.run(categoriesV3());
    db.run(QStringLiteral("ALTER TABLE categories ADD COLUMN parent_id INTEGER;"));
    db.run(prospectionsV5());
}

}  // namespace

void createV1(const QString &path, const Contents &contents) {
    Db db(path);
    db.run(findsV1());
    db.run(photosV1());
    addRows(db, contents, false, false);
    // user_version is written last, so a throw from an earlier step leaves the file at version 0
    // with whatever tables were already made.
    db.run(QStringLiteral("PRAGMA user_version = 1;"));
}

// Tables and columns come in version order. Tracks get no time columns or stroke_width, and
// categories get no parent_id.
void createV6(const QString &path, const Contents &contents) {
    Db db(path);
    db.run(findsV1());
    db.run(photosV1());
    db.run(tracksV2());
    db.run(categoriesV3());
    db.run(QStringLiteral("ALTER TABLE finds ADD COLUMN category_id INTEGER;"
                          "ALTER TABLE photos ADD COLUMN photo_type TEXT;"));
    db.run(prospectionsV5());
    db.run(QStringLiteral("ALTER TABLE finds ADD COLUMN prospection_id INTEGER;"
                          "ALTER TABLE finds ADD COLUMN is_favorite INTEGER NOT NULL DEFAULT 0;"));
    addRows(db, contents, true, true);
    db.run(QStringLiteral("PRAGMA user_version = 6;"));
}

void createV10WithoutStrokeWidth(const QString &path, const Contents &contents) {
    Db db(path);
    fullSchema(db, false);
    addRows(db, contents, true, true);
    db.run(QStringLiteral("PRAGMA user_version = 10;"));
}

void createV11(const QString &path, const Contents &contents) {
    Db db(path);
    fullSchema(db, true);
    // Adds a column that none of the known versions define, standing for one a newer program
    // added.
    db.run(QStringLiteral("ALTER TABLE finds ADD COLUMN future_column TEXT;"));
    addRows(db, contents, true, true);
    db.run(QStringLiteral("PRAGMA user_version = 11;"));
}

// Runs without any upgrade logic, so a test can change a file before the program opens it.
void exec(const QString &path, const QString &sql) {
    Db db(path);
    db.run(sql);
}

int userVersion(const QString &path) {
    // The open creates a missing file empty, so such a file reads 0 and looks like a file of no
    // version.
    const QStringList v = queryColumn(path, QStringLiteral("PRAGMA user_version"));
    return v.isEmpty() ? 0 : v.first().toInt();
}

QStringList columnDescriptions(const QString &path, const QString &table) {
    Db db(path);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(table).toUtf8();
    if (sqlite3_prepare_v2(db.db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.db));
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList parts;
        // Result columns 1 to 5 skip the first column, cid. The id column of the version 1 finds
        // table reads "id|INTEGER|1|NULL|1".
        for (int i = 1; i <= 5; ++i) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
            // An SQL NULL, such as the default of a column that has none, becomes the text "NULL".
            parts.append(t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
        }
        out.append(parts.join(QLatin1Char('|')));
    }
    // The statement is finalized before the Db destructor closes the connection, which
    // sqlite3_close needs in order to succeed.
    sqlite3_finalize(st);
    return out;
}

// Only the first result column is read, with rows in the order the query returns them.
QStringList queryColumn(const QString &path, const QString &sql) {
    Db db(path);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.db));
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        // NULL comes back as the text "NULL", so it can't be told apart from a stored string
        // "NULL".
        out.append(t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace OldDatabase
