#include "database/tables/schema.h"

#include "utils/errors.h"

#include <QHash>

namespace Schema {

namespace {
// Column description: sql, field, nullable, required, min, max.
ColumnInfo col(const char *sql, const char *field, bool nullable, bool required, int minLen = 0,
               int maxLen = 0) {
    return ColumnInfo{sql, field, nullable, required, minLen, maxLen};
}

const char *const kNow = "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)";
const char *const kId = "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT";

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

const TableInfo &finds() {
    static const TableInfo t{"finds",
                             {col("id", "id", false, false),
                              col("nazev", "name", false, true, 1, 200),
                              col("material", "material", false, true),
                              col("stav", "condition", false, true),
                              col("hloubka", "depth", true, false),
                              col("latitude", "latitude", false, true),
                              col("longitude", "longitude", false, true),
                              col("gps_accuracy_cm", "gpsAccuracy", true, false),
                              col("gps_source", "gpsSource", true, false),
                              col("gps_fix_quality", "gpsFixQuality", true, false),
                              col("gps_satellites", "gpsSatellites", true, false),
                              col("gps_hdop", "gpsHdop", true, false),
                              col("datum_nalezeni", "discoveryDate", false, true),
                              col("poznamka", "notes", true, false),
                              col("lokalita_typ", "localityType", true, false),
                              col("detektor_typ", "detectorType", true, false),
                              col("imported_at", "importedAt", false, false),
                              col("created_at", "createdAt", false, false),
                              col("synced", "synced", false, false),
                              col("server_id", "serverId", true, false),
                              col("category_id", "categoryId", true, false),
                              col("prospection_id", "prospectionId", true, false),
                              col("is_favorite", "isFavorite", false, false),
                              col("find_uuid", "findUuid", true, false)}};
    return t;
}

const TableInfo &photos() {
    static const TableInfo t{"photos",
                             {col("id", "id", false, false),
                              col("find_id", "findId", false, true),
                              col("filename", "filename", false, true),
                              col("local_path", "localPath", false, true),
                              col("file_size", "fileSize", true, false),
                              col("width", "width", true, false),
                              col("height", "height", true, false),
                              col("captured_at", "capturedAt", true, false),
                              col("photo_type", "photoType", true, false),
                              col("created_at", "createdAt", false, false)}};
    return t;
}

const TableInfo &tracks() {
    static const TableInfo t{"tracks",
                             {col("id", "id", false, false),
                              col("nazev_trasy", "name", false, true),
                              col("filename", "filename", false, true),
                              col("local_path", "localPath", false, true),
                              col("points_json", "pointsJson", false, true),
                              col("point_count", "pointCount", false, true),
                              col("color", "color", false, false),
                              col("stroke_width", "strokeWidth", false, false),
                              col("is_visible", "isVisible", false, false),
                              col("start_time", "startTime", true, false),
                              col("end_time", "endTime", true, false),
                              col("created_at", "createdAt", false, false)}};
    return t;
}

const TableInfo &categories() {
    static const TableInfo t{"categories",
                             {col("id", "id", false, false),
                              col("name", "name", false, true, 1, 100),
                              col("parent_id", "parentId", true, false),
                              col("created_at", "createdAt", false, false)}};
    return t;
}

const TableInfo &prospections() {
    static const TableInfo t{"prospections",
                             {col("id", "id", false, false),
                              col("nazev_prospekce", "name", false, true),
                              col("popis", "description", true, false),
                              col("points_json", "pointsJson", false, true),
                              col("point_count", "pointCount", false, true),
                              col("color", "color", false, false),
                              col("is_visible", "isVisible", false, false),
                              col("created_at", "createdAt", false, false)}};
    return t;
}

QList<const TableInfo *> allTables() {
    return {&finds(), &photos(), &tracks(), &categories(), &prospections()};
}

QString createTableSql(const QString &table) {
    QStringList defs;
    if (table == QLatin1String("finds")) {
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
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2);").arg(table, defs.join(QStringLiteral(", ")));
}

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

void validate(const TableInfo &table, const ColumnValues &values, bool asInsert,
              const std::function<QString()> &recordText) {
    QString failures;
    for (const ColumnInfo &c : table.columns) {
        const SqlValue *value = nullptr;
        for (const auto &pair : values) {
            if (pair.first == QLatin1String(c.sqlName)) {
                value = &pair.second;
                break;
            }
        }
        QString message;
        if (value) {
            if (value->isNull()) {
                if (!c.nullable)
                    message = QStringLiteral("This column is not nullable and doesn't have a default "
                                             "value. Null fields thus can't be inserted.");
            } else if (c.maxLength > 0) {
                const qsizetype length = value->toString().size();
                if (length < c.minLength)
                    message = QStringLiteral("Must at least be %1 characters long.").arg(c.minLength);
                else if (length > c.maxLength)
                    message = QStringLiteral("Must at most be %1 characters long.").arg(c.maxLength);
            }
        } else if (asInsert && c.required) {
            message = QStringLiteral("This value was required, but isn't present");
        }
        if (!message.isEmpty())
            failures += QStringLiteral("• ") + QLatin1String(c.fieldName) + QStringLiteral(": ") +
                        message + QLatin1Char('\n');
    }
    if (!failures.isEmpty())
        throw InvalidDataException(QStringLiteral("Sorry, ") + recordText() +
                                   QStringLiteral(" cannot be used for that because: \n") + failures);
}

}  // namespace Schema
