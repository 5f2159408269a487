/*
 * Builds the column descriptions used by the check before a write, produces the SQLite CREATE
 * TABLE and CREATE INDEX text for the five tables, and runs that check. describe turns each
 * constexpr column table into a TableInfo kept in a function-local static, so each accessor
 * returns the same object for the life of the program. validate takes a TableInfo and a list of
 * SQL name and value pairs, collects one line per bad column and throws a single exception
 * carrying all of them. The CREATE TABLE column lists are written out apart from the record
 * columns, so renaming an SQL column means changing both places.
 */
#include "database/tables/schema.h"

#include "database/tables/record_columns.h"
#include "utils/errors.h"

#include <QHash>

namespace Schema {

namespace {
// The check's view of a table: its columns as the record columns describe them.
template <typename T>
TableInfo describe(const T &table) {
    // nullable comes from the field being std::optional and required from Insert::Required; the
    // lengths pass through unchanged, so 0 and 0 still mean no length check.
    TableInfo info{table.name, {}};
    table.each([&info](const auto &c) {
        info.columns.append(ColumnInfo{c.sql, c.field, c.nullable, c.insert == RecordSupport::Insert::Required,
                                       c.minLength, c.maxLength});
    });
    return info;
}

// SQLite expression for the current time in whole Unix seconds, the form the statement reader
// turns back into a QDateTime.
const char *const kNow = "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)";
const char *const kId = "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT";

// nowColumn("created_at") gives "created_at" INTEGER NOT NULL DEFAULT (CAST(...)); the outer
// parentheses are needed because SQLite accepts a non-constant default only as a parenthesised
// expression.
QString nowColumn(const char *name) {
    return QStringLiteral("\"%1\" INTEGER NOT NULL DEFAULT (%2)").arg(QLatin1String(name), QLatin1String(kNow));
}
}  // namespace

QStringList TableInfo::sqlColumnNames() const {
    QStringList out;
    for (const ColumnInfo &c : columns)
        out.append(QLatin1String(c.sqlName));
    return out;
}

// Each description is built on first call, and C++ runs that static initialisation once even
// across threads. The reference stays valid afterwards, which allTables relies on when it hands
// out pointers.
const TableInfo &finds() { static const TableInfo t = describe(RecordColumns::finds); return t; }
const TableInfo &photos() { static const TableInfo t = describe(RecordColumns::photos); return t; }
const TableInfo &tracks() { static const TableInfo t = describe(RecordColumns::tracks); return t; }
const TableInfo &categories() { static const TableInfo t = describe(RecordColumns::categories); return t; }
const TableInfo &prospections() { static const TableInfo t = describe(RecordColumns::prospections); return t; }

QList<const TableInfo *> allTables() {
    return {&finds(), &photos(), &tracks(), &categories(), &prospections()};
}

// table must be one of the five SQL table names; any other name throws StateError.
QString createTableSql(const QString &table) {
    QStringList defs;
    if (table == QLatin1String("finds")) {
        // IF NOT EXISTS leaves an existing table untouched, so a column added here never reaches a
        // table that is already there. The 0/1 CHECKs keep boolean columns to the two values the
        // statement reader maps to false and true.
        defs = {QLatin1String(kId),
                QStringLiteral("\"nazev\" TEXT NOT NULL"),
                QStringLiteral("\"material\" TEXT NOT NULL"),
                QStringLiteral("\"stav\" TEXT NOT NULL"),
                QStringLiteral("\"hloubka\" INTEGER NULL"),
                QStringLiteral("\"latitude\" REAL NOT NULL"),
                QStringLiteral("\"longitude\" REAL NOT NULL"),
                QStringLiteral("\"gps_accuracy_cm\" REAL NULL"),
                QStringLiteral("\"gps_source\" TEXT NULL"),
                QStringLiteral("\"gps_fix_quality\" TEXT NULL"),
                QStringLiteral("\"gps_satellites\" INTEGER NULL"),
                QStringLiteral("\"gps_hdop\" REAL NULL"),
                QStringLiteral("\"datum_nalezeni\" INTEGER NOT NULL"),
                QStringLiteral("\"poznamka\" TEXT NULL"),
                QStringLiteral("\"lokalita_typ\" TEXT NULL"),
                QStringLiteral("\"detektor_typ\" TEXT NULL"),
                nowColumn("imported_at"),
                nowColumn("created_at"),
                QStringLiteral("\"synced\" INTEGER NOT NULL DEFAULT 0 CHECK (\"synced\" IN (0, 1))"),
                QStringLiteral("\"server_id\" INTEGER NULL"),
                QStringLiteral("\"category_id\" INTEGER NULL"),
                QStringLiteral("\"prospection_id\" INTEGER NULL"),
                QStringLiteral("\"is_favorite\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_favorite\" IN (0, 1))"),
                QStringLiteral("\"find_uuid\" TEXT NULL")};
    } else if (table == QLatin1String("photos")) {
        // ON DELETE CASCADE removes a find's photos together with the find, but SQLite applies it
        // only when foreign key enforcement is on for the connection.
        defs = {QLatin1String(kId),
                QStringLiteral("\"find_id\" INTEGER NOT NULL REFERENCES finds (id) ON DELETE CASCADE"),
                QStringLiteral("\"filename\" TEXT NOT NULL"),
                QStringLiteral("\"local_path\" TEXT NOT NULL"),
                QStringLiteral("\"file_size\" INTEGER NULL"),
                QStringLiteral("\"width\" INTEGER NULL"),
                QStringLiteral("\"height\" INTEGER NULL"),
                QStringLiteral("\"captured_at\" INTEGER NULL"),
                QStringLiteral("\"photo_type\" TEXT NULL"),
                nowColumn("created_at")};
    } else if (table == QLatin1String("tracks")) {
        defs = {QLatin1String(kId),
                QStringLiteral("\"nazev_trasy\" TEXT NOT NULL"),
                QStringLiteral("\"filename\" TEXT NOT NULL"),
                QStringLiteral("\"local_path\" TEXT NOT NULL"),
                QStringLiteral("\"points_json\" TEXT NOT NULL"),
                QStringLiteral("\"point_count\" INTEGER NOT NULL"),
                QStringLiteral("\"color\" TEXT NOT NULL DEFAULT '#FF5722'"),
                QStringLiteral("\"stroke_width\" REAL NOT NULL DEFAULT 3.0"),
                QStringLiteral("\"is_visible\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_visible\" IN (0, 1))"),
                QStringLiteral("\"start_time\" INTEGER NULL"),
                QStringLiteral("\"end_time\" INTEGER NULL"),
                nowColumn("created_at")};
    } else if (table == QLatin1String("categories")) {
        defs = {QLatin1String(kId),
                QStringLiteral("\"name\" TEXT NOT NULL"),
                QStringLiteral("\"parent_id\" INTEGER NULL"),
                nowColumn("created_at")};
    } else if (table == QLatin1String("prospections")) {
        defs = {QLatin1String(kId),
                QStringLiteral("\"nazev_prospekce\" TEXT NOT NULL"),
                QStringLiteral("\"popis\" TEXT NULL"),
                QStringLiteral("\"points_json\" TEXT NOT NULL"),
                QStringLiteral("\"point_count\" INTEGER NOT NULL"),
                QStringLiteral("\"color\" TEXT NOT NULL DEFAULT '#4CAF50'"),
                QStringLiteral("\"is_visible\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_visible\" IN (0, 1))"),
                nowColumn("created_at")};
    } else {
        throw StateError(QStringLiteral("No table named %1").arg(table));
    }
    // Yields for example CREATE TABLE IF NOT EXISTS "categories" ("id" INTEGER NOT NULL PRIMARY
    // KEY AUTOINCREMENT, "name" TEXT NOT NULL, ...);.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2);").arg(table, defs.join(QStringLiteral(", ")));
}

// Every statement has IF NOT EXISTS, so running the list again changes nothing.
QStringList indexStatements() {
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_discovery_date ON finds(datum_nalezeni DESC);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_material ON finds(material);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_condition ON finds(stav);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_locality ON finds(lokalita_typ);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_photos_find_id ON photos(find_id);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_category ON finds(category_id);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_finds_prospection ON finds(prospection_id);"),
    };
}

// With asInsert true, a required column missing from values fails; with false, missing columns are
// skipped and only the values given are checked. recordText is called only when something fails.
void validate(const TableInfo &table, const ColumnValues &values, bool asInsert,
              const std::function<QString()> &recordText) {
    QString failures;
    for (const ColumnInfo &c : table.columns) {
        // The first pair with this SQL name wins, and pairs naming columns the table does not
        // describe are never looked at.
        const SqlValue *value = nullptr;
        for (const auto &pair : values) {
            if (pair.first == QLatin1String(c.sqlName)) {
                value = &pair.second;
                break;
            }
        }
        QString message;
        if (value) {
            // A null fails for any column whose record field is not std::optional, on updates as
            // well as inserts, even where the table would supply a default.
            if (value->isNull()) {
                if (!c.nullable)
                    message = QStringLiteral("This column is not nullable and doesn't have a default "
                                             "value. Null fields thus can't be inserted.");
            } else if (c.maxLength > 0) {
                // Length is the UTF-16 size of the value's text form: an empty category name gives
                // 0, below the minimum of 1, and the line Must at least be 1 characters long.
                const qsizetype length = value->toString().size();
                if (length < c.minLength)
                    message = QStringLiteral("Must at least be %1 characters long.").arg(c.minLength);
                else if (length > c.maxLength)
                    message = QStringLiteral("Must at most be %1 characters long.").arg(c.maxLength);
            }
        } else if (asInsert && c.required) {
            message = QStringLiteral("This value was required, but isn't present");
        }
        // Lines are labelled with field names. Inserting a prospection without pointsJson and
        // pointCount gives two lines: one reading • pointsJson: This value was required, but isn't
        // present, and a matching one for pointCount.
        if (!message.isEmpty())
            failures += QStringLiteral("• ") + QLatin1String(c.fieldName) + QStringLiteral(": ") +
                        message + QLatin1Char('\n');
    }
    // Every column is checked before anything is thrown, so one exception lists all failures; when
    // nothing failed, validate returns normally.
    if (!failures.isEmpty())
        throw InvalidDataException(QStringLiteral("Sorry, ") + recordText() +
                                   QStringLiteral(" cannot be used for that because: \n") + failures);
}

}  // namespace Schema
