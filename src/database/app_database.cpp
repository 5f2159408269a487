// Opening, schema creation and upgrades, transactions and the raw SQL access.
#include "database/app_database.h"

#include "database/data_folder.h"
#include "database/sqlite_error.h"
#include "database/tables/schema.h"
#include "utils/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <sqlite3.h>

namespace {

// One root of the default category tree with the names of its children; an empty list gives a root
// without children.
struct DefaultRoot {
    const char *name;
    std::initializer_list<const char *> children;
};

// The tree that seedDefaultCategoriesOn inserts: 8 roots with 4+6+5+3+3+4+3+0 = 28 children.
const DefaultRoot kDefaultTree[] = {
    {"Mince", {"Antické", "Středověké", "Novověké", "Neurčené"}},
    {"Šperky a ozdoby", {"Prsteny", "Náušnice", "Náhrdelníky", "Přívěsky", "Spony / Fibuly", "Jehlice"}},
    {"Zbraně a výstroj", {"Hroty šípů", "Hroty kopí", "Části meče", "Části zbroje", "Projektily"}},
    {"Nástroje a nářadí", {"Zemědělské nástroje", "Řemeslné nástroje", "Nože"}},
    {"Keramika", {"Celá nádoba", "Fragment", "Kachle"}},
    {"Předměty denní potřeby", {"Klíče", "Zámky", "Knoflíky", "Přezky"}},
    {"Náboženské předměty", {"Kříže", "Medailony", "Votivní předměty"}},
    {"Ostatní", {}},
};

// The schema version kept in the file header. openNow reads 0, whether from a new empty file or
// from no row, as "create the whole schema".
int readUserVersion(Connection &c) {
    Statement s(c, QStringLiteral("PRAGMA user_version;"));
    return s.step() ? int(s.columnInt(0)) : 0;
}

// Prepares one statement, binds the arguments in order and runs it, without reading any rows.
void run(Connection &c, const QString &sql, const SqlArgs &args = {}) {
    Statement s(c, sql);
    s.bindAll(args);
    s.run();
}
}  // namespace

// QUuid::createUuid gives a random version-4 UUID; dropping the braces and lower-casing gives the
// 36-character form.
QString newFindUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

// The path is taken without creating the folder. openNow replaces it with the created folder's
// path at the first statement, so constructing touches nothing on disk.
AppDatabase::AppDatabase()
    : m_filePath(DataFolder::databaseFilePathUncreated()), m_inDataFolder(true) {}

AppDatabase::AppDatabase(QString filePath) : m_filePath(std::move(filePath)) {}

// close can throw, and a destructor must not pass an exception on.
AppDatabase::~AppDatabase() {
    try {
        m_connection.close();
    } catch (...) {
        // The connection's destructor releases it regardless.
    }
}

QString AppDatabase::filePath() const { return m_filePath; }

bool AppDatabase::isOpen() const { return m_connection.isOpen() && !m_closed; }

// Only the first call that succeeds sets m_closed; from then on this returns at once and db()
// throws StateError.
void AppDatabase::close() {
    if (m_closed)
        return;
    m_connection.close();  // passes SQLite's refusal on; then the database stays usable
    m_closed = true;
}

Connection &AppDatabase::connection() { return db(); }

// Every operation gets its connection here. A closed database throws StateError. A failed first
// opening is kept and rethrown on every later call instead of being retried. Otherwise the
// connection opens at the first call.
Connection &AppDatabase::db() {
    if (m_closed)
        throw StateError(QStringLiteral("The database has been closed"));
    if (m_openFailure)
        std::rethrow_exception(m_openFailure);
    if (!m_opened) {
        try {
            openNow();
            m_opened = true;
        } catch (...) {
            // The failure is stored before the cleanup, and the half-opened connection is closed
            // so that no file handle stays held.
            m_openFailure = std::current_exception();
            try {
                m_connection.close();
            } catch (...) {
            }
            throw;
        }
    }
    return m_connection;
}

void AppDatabase::openNow() {
    if (m_inDataFolder)
        m_filePath = DataFolder::databaseFilePath();  // creates the folder when missing
    m_connection.open(m_filePath);
    // Statements wait up to m_busyTimeoutMs for another connection's lock instead of failing with
    // SQLITE_BUSY at once; the value is 5000 unless setBusyTimeout was called before the first
    // statement.
    sqlite3_busy_timeout(m_connection.handle(), m_busyTimeoutMs);

    // A file written by a newer program (version above ours) is left as it is.
    const int seen = readUserVersion(m_connection);
    if (seen != schemaVersion && seen < schemaVersion) {
        // The creation or the whole upgrade commits together with the version, so an
        // interrupted one leaves the file at its old version and the next opening starts again.
        // IMMEDIATE takes the write lock first: another connection opening the same file waits
        // and then finds the work done.
        m_connection.exec(QStringLiteral("BEGIN IMMEDIATE;"));
        try {
            // The version is read again inside the write lock. Another connection may have
            // finished the work between the first read and BEGIN IMMEDIATE; then version equals
            // schemaVersion and only the COMMIT runs.
            const int version = readUserVersion(m_connection);
            // Version 0 builds the current schema directly. Any other older version runs the
            // upgrade steps: for example, 7 runs the blocks for 8, 9 and 10.
            if (version == 0)
                createSchema();
            else if (version < schemaVersion)
                upgradeFrom(version);
            if (version < schemaVersion)
                m_connection.exec(QStringLiteral("PRAGMA user_version = 10;"));
            m_connection.exec(QStringLiteral("COMMIT;"));
        } catch (...) {
            try {
                m_connection.exec(QStringLiteral("ROLLBACK;"));
            } catch (...) {
            }
            throw;
        }
    }
    // Runs at every opening, including the ones that needed no schema work.
    applyEveryOpenStatements();
}

// Creates every table and every index of the current schema; it is reached only for version 0,
// inside openNow's transaction.
void AppDatabase::createSchema() {
    for (const Schema::TableInfo *t : Schema::allTables())
        m_connection.exec(Schema::createTableSql(QLatin1String(t->name)));
    for (const QString &sql : Schema::indexStatements())
        m_connection.exec(sql);
}

// The table's column names; a table that does not exist gives an empty list.
QStringList AppDatabase::tableColumns(const QString &table) {
    // The table name is one of ours; PRAGMA arguments cannot be bound.
    Statement s(m_connection, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    const int nameIndex = s.columnIndex("name");
    QStringList names;
    while (s.step())
        names.append(s.columnText(nameIndex));
    return names;
}

// ALTER TABLE ADD COLUMN fails on an existing column, so each step checks first. A table that an
// earlier step here created from the current schema, such as categories at step 3, already has the
// columns that later steps add.
void AppDatabase::addColumnIfMissing(const QString &table, const QString &column, const QString &sql) {
    if (!tableColumns(table).contains(column))
        m_connection.exec(sql);
}

// Each block applies to every file older than its version, and the blocks run in ascending order.
// A file at version 4 therefore runs the blocks for 5 through 10.
void AppDatabase::upgradeFrom(int v) {
    if (v < 2)
        m_connection.exec(Schema::createTableSql(QStringLiteral("tracks")));
    if (v < 3) {
        m_connection.exec(Schema::createTableSql(QStringLiteral("categories")));
        addColumnIfMissing(QStringLiteral("finds"), QStringLiteral("category_id"),
                           QStringLiteral("ALTER TABLE finds ADD COLUMN category_id INTEGER;"));
        m_connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_category ON finds(category_id);"));
    }
    if (v < 4) {
        addColumnIfMissing(QStringLiteral("photos"), QStringLiteral("photo_type"),
                           QStringLiteral("ALTER TABLE photos ADD COLUMN photo_type TEXT;"));
        // Photos from before the column existed are all marked 'field'.
        m_connection.exec(QStringLiteral("UPDATE photos SET photo_type = 'field' WHERE photo_type IS NULL;"));
    }
    if (v < 5) {
        m_connection.exec(Schema::createTableSql(QStringLiteral("prospections")));
        addColumnIfMissing(QStringLiteral("finds"), QStringLiteral("prospection_id"),
                           QStringLiteral("ALTER TABLE finds ADD COLUMN prospection_id INTEGER;"));
        m_connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_prospection ON finds(prospection_id);"));
    }
    if (v < 6)
        addColumnIfMissing(QStringLiteral("finds"), QStringLiteral("is_favorite"),
                           QStringLiteral("ALTER TABLE finds ADD COLUMN is_favorite INTEGER NOT NULL DEFAULT 0;"));
    if (v < 7) {
        addColumnIfMissing(QStringLiteral("categories"), QStringLiteral("parent_id"),
                           QStringLiteral("ALTER TABLE categories ADD COLUMN parent_id INTEGER;"));
        // The defaults are inserted only into an empty table, so categories a user already made
        // stay the only ones.
        Statement count(m_connection, QStringLiteral("SELECT COUNT(*) as cnt FROM categories"));
        if (count.step() && count.columnInt(0) == 0)
            seedDefaultCategoriesOn();
    }
    if (v < 8) {
        addColumnIfMissing(QStringLiteral("finds"), QStringLiteral("find_uuid"),
                           QStringLiteral("ALTER TABLE finds ADD COLUMN find_uuid TEXT;"));
        // The ids are collected and the reading statement is finished when its scope ends, before
        // any update writes to the table it was stepping over.
        QList<qint64> ids;
        {
            Statement s(m_connection, QStringLiteral("SELECT id FROM finds WHERE find_uuid IS NULL"));
            while (s.step())
                ids.append(s.columnInt(0));
        }
        Statement update(m_connection, QStringLiteral("UPDATE finds SET find_uuid = ? WHERE id = ?"));
        for (qint64 id : ids) {
            // One prepared UPDATE is reused: it is reset, then bound to each row's new UUID and
            // id.
            update.reset();
            update.bindAll({newFindUuid(), id});
            update.run();
        }
    }
    if (v < 9) {
        addColumnIfMissing(QStringLiteral("tracks"), QStringLiteral("start_time"),
                           QStringLiteral("ALTER TABLE tracks ADD COLUMN start_time INTEGER;"));
        addColumnIfMissing(QStringLiteral("tracks"), QStringLiteral("end_time"),
                           QStringLiteral("ALTER TABLE tracks ADD COLUMN end_time INTEGER;"));
    }
    if (v < 10)
        addColumnIfMissing(QStringLiteral("tracks"), QStringLiteral("stroke_width"),
                           QStringLiteral("ALTER TABLE tracks ADD COLUMN stroke_width REAL NOT NULL DEFAULT 3.0;"));
}

// Each step looks first and writes only when it has something to do: an up-to-date file opens
// without the write lock, so a worker's connection opens while an import batch holds it.
void AppDatabase::applyEveryOpenStatements() {
    // SQLite keeps foreign-key enforcement per connection and off by default, so it is switched on
    // at every opening.
    m_connection.exec(QStringLiteral("PRAGMA foreign_keys = ON;"));
    // WAL mode is stored in the file, so only the first opening of a file switches it.
    if (journalMode().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        m_connection.exec(QStringLiteral("PRAGMA journal_mode = WAL;"));
    // cache_size and synchronous are per-connection settings and write nothing to the file.
    m_connection.exec(QStringLiteral("PRAGMA cache_size = 10000;"));
    m_connection.exec(QStringLiteral("PRAGMA synchronous = NORMAL;"));
    // The archive import looks finds up by UUID and by position, and photos by their path
    // with "\" read as "/"; older files get these indexes at their next opening.
    const QStringList findColumns = tableColumns(QStringLiteral("finds"));
    // Each index is created only when its columns exist and hasIndex finds no index of that name.
    if (findColumns.contains(QLatin1String("find_uuid")) && !hasIndex(QStringLiteral("idx_finds_uuid"), QStringLiteral("finds")))
        m_connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_uuid ON finds(find_uuid);"));
    if (findColumns.contains(QLatin1String("latitude")) && findColumns.contains(QLatin1String("longitude")) &&
        !hasIndex(QStringLiteral("idx_finds_position"), QStringLiteral("finds")))
        m_connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_position ON finds(latitude, longitude);"));
    // The index is on the expression itself, so a query comparing REPLACE(local_path, '\', '/')
    // with the same expression can use it.
    if (tableColumns(QStringLiteral("photos")).contains(QLatin1String("local_path")) &&
        !hasIndex(QStringLiteral("idx_photos_local_path"), QStringLiteral("photos")))
        m_connection.exec(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_photos_local_path ON photos(REPLACE(local_path, '\\', '/'));"));
    const QStringList trackColumns = tableColumns(QStringLiteral("tracks"));
    if (trackColumns.isEmpty())
        return;  // no tracks table (a file of a newer program); nothing to repair
    // Adding the column fills every existing row with 3.0, so the NULL check below would find
    // nothing.
    if (!trackColumns.contains(QLatin1String("stroke_width"))) {
        m_connection.exec(QStringLiteral("ALTER TABLE tracks ADD COLUMN stroke_width REAL NOT NULL DEFAULT 3.0;"));
        return;
    }
    // A cheap probe for a NULL width; the UPDATE, which needs the write lock, runs only when one
    // exists.
    Statement nulls(m_connection, QStringLiteral("SELECT 1 FROM tracks WHERE stroke_width IS NULL LIMIT 1"));
    const bool anyNull = nulls.step();
    nulls.reset();
    if (anyNull)
        m_connection.exec(QStringLiteral("UPDATE tracks SET stroke_width = 3.0 WHERE stroke_width IS NULL;"));
}

QString AppDatabase::journalMode() {
    Statement s(m_connection, QStringLiteral("PRAGMA journal_mode;"));
    return s.step() ? s.columnText(0) : QString();
}

// Looks the name up among sqlite_master's indexes; no row means the index is absent.
bool AppDatabase::hasIndex(const QString &name, const QString &table) {
    Statement s(m_connection, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?"));
    s.bindAll({name});
    if (!s.step())
        return false;
    // An index of our name on another table is not ours; taking it for ours would leave our
    // table without it, unnoticed.
    const QString on = s.columnText(0);
    // The table names are compared without regard to case, as SQLite compares them.
    if (on.compare(table, Qt::CaseInsensitive) != 0)
        throw SqliteException(SQLITE_ERROR, QStringLiteral("the index %1 is on table %2, not %3").arg(name, on, table));
    return true;
}

// Opens no transaction of its own: it runs inside openNow's upgrade or seedDefaultCategories'
// transaction. Each root is inserted first, so its new row id becomes its children's parentId.
void AppDatabase::seedDefaultCategoriesOn() {
    for (const DefaultRoot &root : kDefaultTree) {
        CategoriesCompanion rootRow;
        rootRow.name = QString::fromUtf8(root.name);
        // Each row is checked against the categories schema before it is written; a rejected row
        // throws and stops the seeding.
        Schema::validate(Schema::categories(), rootRow.toColumns(), true, rootRow);
        const qint64 rootId = insertColumns("categories", rootRow.toColumns());
        for (const char *child : root.children) {
            CategoriesCompanion childRow;
            childRow.name = QString::fromUtf8(child);
            childRow.parentId = rootId;
            Schema::validate(Schema::categories(), childRow.toColumns(), true, childRow);
            insertColumns("categories", childRow.toColumns());
        }
    }
}

void AppDatabase::seedDefaultCategories() {
    transaction([&] { seedDefaultCategoriesOn(); });
}

// Quotes each column name and binds one "?" per value, in order. {name, parent_id} gives INSERT
// INTO "categories" ("name", "parent_id") VALUES (?, ?);. An empty list uses DEFAULT VALUES.
// Returns the new row id.
qint64 AppDatabase::insertColumns(const char *table, const ColumnValues &columns) {
    QString sql;
    SqlArgs args;
    if (columns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES;").arg(QLatin1String(table));
    } else {
        QStringList names, marks;
        for (const auto &c : columns) {
            names.append(QLatin1Char('"') + c.first + QLatin1Char('"'));
            marks.append(QStringLiteral("?"));
            args.append(c.second);
        }
        sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3);")
                  .arg(QLatin1String(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    run(m_connection, sql, args);
    return m_connection.lastInsertRowId();
}

// Any "id" entry is skipped, so only the WHERE uses the id. {id, name} gives UPDATE "t" SET "name"
// = ? WHERE "id" = ?; with the name bound, then the id. Returns 0 when nothing but the id was
// given or no row matched.
int AppDatabase::updateById(const char *table, qint64 id, const ColumnValues &columns) {
    QStringList sets;
    SqlArgs args;
    for (const auto &c : columns) {
        if (c.first == QLatin1String("id"))
            continue;
        sets.append(QLatin1Char('"') + c.first + QStringLiteral("\" = ?"));
        args.append(c.second);
    }
    if (sets.isEmpty())
        return 0;
    args.emplaceBack(id);
    run(m_connection,
        QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"id\" = ?;").arg(QLatin1String(table), sets.join(QStringLiteral(", "))),
        args);
    return m_connection.changes();
}

void AppDatabase::transaction(const std::function<void()> &work) {
    Connection &c = db();
    // The connection's own state decides, not the depth, so a transaction opened by
    // readTransaction or raw SQL also makes this call a savepoint.
    const bool outer = !c.inTransaction();
    // The outer call runs at depth 0 and raises it to 1, so the first nested call names its
    // savepoint kelmora_1, the next one inside it kelmora_2.
    const QString savepoint = QStringLiteral("kelmora_%1").arg(m_transactionDepth);
    // For a savepoint, ROLLBACK TO undoes its work but leaves it open, and RELEASE then removes
    // it, so the outer transaction goes on.
    c.exec(outer ? QStringLiteral("BEGIN IMMEDIATE;") : QStringLiteral("SAVEPOINT %1;").arg(savepoint));
    const auto rollback = [&] {
        try {
            if (outer)
                c.exec(QStringLiteral("ROLLBACK;"));
            else
                c.exec(QStringLiteral("ROLLBACK TO %1; RELEASE %1;").arg(savepoint));
        } catch (...) {
            // The original failure is the one worth reporting.
        }
    };
    ++m_transactionDepth;
    try {
        work();
    } catch (...) {
        // The depth is restored on both paths, so the next transaction's savepoint name matches
        // its real nesting.
        --m_transactionDepth;
        rollback();
        throw;
    }
    --m_transactionDepth;
    try {
        // A COMMIT or RELEASE that fails, for example on a busy lock, is followed by a rollback,
        // so the connection is not left inside the transaction.
        c.exec(outer ? QStringLiteral("COMMIT;") : QStringLiteral("RELEASE %1;").arg(savepoint));
    } catch (...) {
        rollback();
        throw;
    }
}

void AppDatabase::executeSql(const QString &sql, const SqlArgs &args) { run(db(), sql, args); }

// Steps through every result row and copies each one into the list.
QList<Row> AppDatabase::querySql(const QString &sql, const SqlArgs &args) {
    Statement s(db(), sql);
    s.bindAll(args);
    QList<Row> rows;
    while (s.step())
        rows.append(s.row());
    return rows;
}

// changes() is read right after this statement, so it counts only the rows this statement changed.
int AppDatabase::updateSql(const QString &sql, const SqlArgs &args) {
    Connection &c = db();
    run(c, sql, args);
    return c.changes();
}

// The target path is bound as a parameter rather than spliced into the SQL.
void AppDatabase::backupDatabase(const QString &path) {
    executeSql(QStringLiteral("VACUUM INTO ?"), {path});
}
