// The query and change operations on the five tables.
#include "database/app_database.h"

#include "database/tables/schema.h"
#include "database/tables/table_readers.h"
#include "utils/errors.h"

#include <QSet>
#include <algorithm>

namespace {

// Steps once before resolving columns, so an empty result returns an empty list without calling
// columns; otherwise the column indexes come from the first row and are reused for every row read.
template <typename Record, typename ColumnsFn, typename ReadFn>
QList<Record> readAll(Statement &s, ColumnsFn columns, ReadFn read) {
    QList<Record> out;
    if (!s.step())
        return out;
    const auto idx = columns(s);
    do {
        out.append(read(s, idx));
    } while (s.step());
    return out;
}

QList<Find> readFinds(Statement &s) {
    // Every finds query goes through here, so all of them share one column lookup and row reader.
    return readAll<Find>(s, TableReaders::findColumns, TableReaders::readFind);
}

// Maps the caller's sort key to a finds column. Any other key, the empty string included, falls
// back to datum_nalezeni, so "date" and "xyz" both sort by find date.
QString sortColumn(const QString &sortBy) {
    // Fixed whitelist: the sort key never reaches the SQL text.
    if (sortBy == QLatin1String("name"))
        return QStringLiteral("nazev");
    if (sortBy == QLatin1String("material"))
        return QStringLiteral("material");
    if (sortBy == QLatin1String("depth"))
        return QStringLiteral("hloubka");
    return QStringLiteral("datum_nalezeni");
}

// Prepares, binds and runs one statement without reading result rows; the transactional deletes
// use it on m_connection.
void runStatement(Connection &c, const QString &sql, const SqlArgs &args) {
    Statement s(c, sql);
    s.bindAll(args);
    s.run();
}

}  // namespace

// ---------------- finds ----------------

QList<Find> AppDatabase::getAllFinds(qint64 limit, qint64 offset, const std::optional<QString> &searchQuery,
                                     const std::optional<QString> &materialFilter,
                                     std::optional<qint64> categoryFilter,
                                     std::optional<bool> favoritesOnly, const QString &sortBy,
                                     bool ascending) {
    // WHERE fragments and their arguments are appended in step, so the n-th "?" in the joined text
    // always meets the n-th entry of args.
    Connection &c = db();
    QStringList where;
    SqlArgs args;
    // An empty search string counts as no search. The pattern wraps the text in %, so LIKE matches
    // it anywhere, and it is bound twice: once for nazev and once for poznamka.
    if (searchQuery && !searchQuery->isEmpty()) {
        const QString pattern = QLatin1Char('%') + *searchQuery + QLatin1Char('%');
        where.append(QStringLiteral("(nazev LIKE ? OR poznamka LIKE ?)"));
        args.append(pattern);
        args.append(pattern);
    }
    if (materialFilter) {
        where.append(QStringLiteral("material = ?"));
        args.append(*materialFilter);
    }
    if (categoryFilter) {
        // Only direct children are fetched, so grandchildren of the chosen category are not
        // matched.
        const QList<qint64> children = getChildCategoryIds(*categoryFilter);
        // The parent id goes in before the children because its "?" comes first in the fragment.
        // For category 3 with children 7 and 9 the text is "(category_id = ? OR category_id IN (?,
        // ?))" and the args are 3, 7, 9.
        args.append(*categoryFilter);
        if (children.isEmpty()) {
            where.append(QStringLiteral("category_id = ?"));
        } else {
            QStringList marks;
            for (qint64 child : children) {
                marks.append(QStringLiteral("?"));
                args.append(child);
            }
            where.append(QStringLiteral("(category_id = ? OR category_id IN (%1))").arg(marks.join(QStringLiteral(", "))));
        }
    }
    // Both nullopt and false mean no favourites filter.
    if (favoritesOnly.value_or(false))
        where.append(QStringLiteral("is_favorite = 1"));

    QString sql = QStringLiteral("SELECT * FROM finds");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The placeholders for LIMIT and OFFSET sit at the end of the text, so their values have to be
    // appended after all filter arguments.
    sql += QStringLiteral(" ORDER BY ") + sortColumn(sortBy) +
           (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) +
           QStringLiteral(" LIMIT ? OFFSET ?");
    args.append(limit);
    args.append(offset);

    Statement s(c, sql);
    s.bindAll(args);
    return readFinds(s);
}

QList<Find> AppDatabase::getAllFinds(const FindQuery &q) {
    // Unpacks the query object field by field into the long overload.
    return getAllFinds(q.limit, q.offset, q.searchQuery, q.materialFilter, q.categoryFilter,
                       q.favoritesOnly, q.sortBy, q.ascending);
}

std::optional<Find> AppDatabase::getFindById(qint64 id) {
    Statement s(db(), QStringLiteral("SELECT * FROM finds WHERE id = ?"));
    s.bindAll({id});
    // Matching on the primary key yields at most one row; an empty list becomes nullopt.
    const QList<Find> rows = readFinds(s);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<Find> AppDatabase::getFindsForMap() {
    // Returns every find, with no filter, order or limit.
    Statement s(db(), QStringLiteral("SELECT * FROM finds"));
    return readFinds(s);
}

qint64 AppDatabase::countFinds() {
    Statement s(db(), QStringLiteral("SELECT COUNT(id) AS c FROM finds"));
    // Returns 0 when there is no row or the count is NULL.
    return s.step() && !s.isNull(0) ? s.columnInt(0) : 0;
}

qint64 AppDatabase::countPhotos() {
    Statement s(db(), QStringLiteral("SELECT COUNT(id) AS c FROM photos"));
    return s.step() && !s.isNull(0) ? s.columnInt(0) : 0;
}

QStringList AppDatabase::getAllMaterials() {
    // No ORDER BY, so the order of the materials is whatever SQLite returns.
    Statement s(db(), QStringLiteral("SELECT DISTINCT material FROM finds"));
    QStringList out;
    while (s.step())
        out.append(s.columnText(0));
    return out;
}

// The companion is taken by value so it can be replaced with the copy that carries a generated
// uuid.
qint64 AppDatabase::insertFind(FindsCompanion companion) {
    db();
    // A missing uuid, or one whose value tests false, is replaced from newFindUuid() before
    // validation. The validated and inserted columns therefore include it.
    if (!companion.findUuid.present() || !companion.findUuid.value())
        companion = companion.copyWith(FindsCompanion{.findUuid = newFindUuid()});
    const ColumnValues columns = companion.toColumns();
    // A full insert validates with the third argument true; the single-field updates below pass
    // false.
    Schema::validate(Schema::finds(), columns, true, companion);
    return insertColumns("finds", columns);
}

bool AppDatabase::updateFind(const Find &find) {
    db();
    // The columns are validated as toColumns(true) but written as toColumns(false). The result is
    // true only when updateById reports at least one changed row, so an unknown id gives false.
    Schema::validate(Schema::finds(), find.toColumns(true), true, find);
    return updateById("finds", find.id, find.toColumns(false)) > 0;
}

void AppDatabase::updateFavorite(qint64 id, bool isFavorite) {
    db();
    // Only isFavorite is set in the companion, and the update's row count is discarded, so an
    // unknown id passes silently.
    const FindsCompanion change{.isFavorite = isFavorite};
    Schema::validate(Schema::finds(), change.toColumns(), false, change);
    updateById("finds", id, change.toColumns());
}

int AppDatabase::deleteFind(qint64 id) {
    // Together, so a failure cannot leave the find without its photo rows.
    int deleted = 0;
    transaction([&] {
        // The photos are deleted before their find. changes() is read after the last statement, so
        // the result counts only the finds row, 1 or 0, and not the photos.
        runStatement(m_connection, QStringLiteral("DELETE FROM photos WHERE find_id = ?"), {id});
        runStatement(m_connection, QStringLiteral("DELETE FROM finds WHERE id = ?"), {id});
        deleted = m_connection.changes();
    });
    return deleted;
}

// ---------------- photos ----------------

qint64 AppDatabase::insertPhoto(const PhotosCompanion &companion) {
    db();
    // The same columns are validated and then inserted.
    const ColumnValues columns = companion.toColumns();
    Schema::validate(Schema::photos(), columns, true, companion);
    return insertColumns("photos", columns);
}

QList<Photo> AppDatabase::getPhotosForFind(qint64 findId) {
    // The query has no ORDER BY clause.
    Statement s(db(), QStringLiteral("SELECT * FROM photos WHERE find_id = ?"));
    s.bindAll({findId});
    return readAll<Photo>(s, TableReaders::photoColumns, TableReaders::readPhoto);
}

QList<Photo> AppDatabase::getFirstPhotosForFinds(const QList<qint64> &findIds) {
    // Returning early avoids building "IN ()", which SQLite rejects as a syntax error.
    if (findIds.isEmpty())
        return {};
    QStringList marks;
    SqlArgs args;
    for (qint64 id : findIds) {
        marks.append(QStringLiteral("?"));
        args.append(id);
    }
    // The photo index keeps each find's rows in id order, which is getPhotosForFind's order.
    Statement s(db(), QStringLiteral("SELECT * FROM photos WHERE id IN (SELECT MIN(id) FROM photos WHERE find_id IN "
                                     "(%1) GROUP BY find_id)")
                          .arg(marks.join(QStringLiteral(", "))));
    s.bindAll(args);
    return readAll<Photo>(s, TableReaders::photoColumns, TableReaders::readPhoto);
}

QList<Photo> AppDatabase::getAllPhotos() {
    // Photos are grouped by find, and within each find ordered by id.
    Statement s(db(), QStringLiteral("SELECT * FROM photos ORDER BY find_id ASC, id ASC"));
    return readAll<Photo>(s, TableReaders::photoColumns, TableReaders::readPhoto);
}

void AppDatabase::updatePhotoType(qint64 photoId, const std::optional<QString> &photoType) {
    db();
    // Only photoType is set in the change, and a missing photo id is not reported.
    const PhotosCompanion change{.photoType = photoType};
    Schema::validate(Schema::photos(), change.toColumns(), false, change);
    updateById("photos", photoId, change.toColumns());
}

// ---------------- tracks ----------------

qint64 AppDatabase::insertTrack(const TracksCompanion &companion) {
    db();
    const ColumnValues columns = companion.toColumns();
    // Validated as a full insert, like the other insert methods.
    Schema::validate(Schema::tracks(), columns, true, companion);
    return insertColumns("tracks", columns);
}

QList<Track> AppDatabase::getAllTracks() {
    // The order first, then each row by its id: sorting the whole rows would copy every point
    // list into the sorter (a track of millions of points several times over).
    QList<Track> out;
    // Both queries run inside one readTransaction call; an id whose row lookup yields nothing is
    // skipped, not turned into an empty Track.
    readTransaction([&] {
        QList<qint64> ids;
        Statement order(db(), QStringLiteral("SELECT id FROM tracks ORDER BY created_at DESC"));
        while (order.step())
            ids.append(order.columnInt(0));
        // The statement is prepared once and then reset and rebound for each id.
        Statement s(db(), QStringLiteral("SELECT * FROM tracks WHERE id = ?"));
        // The twelve column indexes are resolved from the first row actually found and reused for
        // every later track.
        std::optional<TableReaders::Columns<12>> columns;
        out.reserve(ids.size());
        for (qint64 id : std::as_const(ids)) {
            // The reset must come before rebinding, or the statement would still sit on the
            // previous id's row.
            s.reset();
            s.bindAll({id});
            if (!s.step())
                continue;
            if (!columns)
                columns = TableReaders::trackColumns(s);
            out.append(TableReaders::readTrack(s, *columns));
        }
    });
    return out;
}

void AppDatabase::updateTrackVisibility(qint64 id, bool isVisible) {
    db();
    const TracksCompanion change{.isVisible = isVisible};
    Schema::validate(Schema::tracks(), change.toColumns(), false, change);
    updateById("tracks", id, change.toColumns());
}

void AppDatabase::updateTrackColor(qint64 id, const QString &color) {
    db();
    // Only color is set in the change, and the update's row count is discarded.
    const TracksCompanion change{.color = color};
    Schema::validate(Schema::tracks(), change.toColumns(), false, change);
    updateById("tracks", id, change.toColumns());
}

void AppDatabase::updateTrackStrokeWidth(qint64 id, double strokeWidth) {
    db();
    // Only strokeWidth is set in the change.
    const TracksCompanion change{.strokeWidth = strokeWidth};
    Schema::validate(Schema::tracks(), change.toColumns(), false, change);
    updateById("tracks", id, change.toColumns());
}

// Returns the count that updateSql reports for the delete.
int AppDatabase::deleteTrack(qint64 id) { return updateSql(QStringLiteral("DELETE FROM tracks WHERE id = ?"), {id}); }

// ---------------- categories ----------------

QList<Category> AppDatabase::getAllCategories() {
    Statement s(db(), QStringLiteral("SELECT * FROM categories"));
    // Rows are read unordered, and all ordering happens below in memory.
    const QList<Category> all = readAll<Category>(s, TableReaders::categoryColumns, TableReaders::readCategory);

    // QString's operator< compares UTF-16 code units: "Z" < "a" < "Š".
    const auto byName = [](const Category &a, const Category &b) { return a.name < b.name; };
    // Roots are categories without a parent, stable-sorted by name so equal names keep their read
    // order.
    QList<Category> roots;
    for (const Category &c : all)
        if (!c.parentId)
            roots.append(c);
    std::stable_sort(roots.begin(), roots.end(), byName);

    QList<Category> result;
    QSet<qint64> placed;
    // Each root is followed by its direct children, sorted by name. For roots Pottery(1) and
    // Coins(2), Shards(3) under 1 and Rim(4) under 3, the result is Coins, Pottery, Shards, then
    // Rim from the rest pass.
    for (const Category &root : roots) {
        result.append(root);
        placed.insert(root.id);
        QList<Category> children;
        for (const Category &c : all)
            if (c.parentId && *c.parentId == root.id && c.id != root.id)
                children.append(c);
        std::stable_sort(children.begin(), children.end(), byName);
        for (const Category &c : children) {
            if (!placed.contains(c.id)) {
                result.append(c);
                placed.insert(c.id);
            }
        }
    }
    // Everything not placed under a root is appended last, sorted by name: grandchildren,
    // categories whose parent id matches no root, and self-parented ones.
    QList<Category> rest;
    for (const Category &c : all)
        if (!placed.contains(c.id))
            rest.append(c);
    std::stable_sort(rest.begin(), rest.end(), byName);
    result.append(rest);
    return result;
}

std::optional<Category> AppDatabase::getCategoryById(qint64 id) {
    Statement s(db(), QStringLiteral("SELECT * FROM categories WHERE id = ?"));
    s.bindAll({id});
    // The lookup is by primary key, so at most one row comes back.
    const QList<Category> rows = readAll<Category>(s, TableReaders::categoryColumns, TableReaders::readCategory);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<qint64> AppDatabase::getChildCategoryIds(qint64 parentId) {
    // Returns direct children only, in unspecified order; getAllFinds and deleteCategory both rely
    // on this single level.
    Statement s(db(), QStringLiteral("SELECT id FROM categories WHERE parent_id = ?"));
    s.bindAll({parentId});
    QList<qint64> ids;
    while (s.step())
        ids.append(s.columnInt(0));
    return ids;
}

qint64 AppDatabase::insertCategory(const CategoriesCompanion &companion) {
    db();
    const ColumnValues columns = companion.toColumns();
    Schema::validate(Schema::categories(), columns, true, companion);
    return insertColumns("categories", columns);
}

bool AppDatabase::updateCategory(const Category &category) {
    db();
    Schema::validate(Schema::categories(), category.toColumns(true), true, category);
    // The update returns true only when a row changed.
    return updateById("categories", category.id, category.toColumns(false)) > 0;
}

int AppDatabase::deleteCategory(qint64 id) {
    // One transaction: a failure half-way cannot leave finds unassigned while the category stays.
    int deleted = 0;
    transaction([&] {
        QList<qint64> children;
        {
            Statement s(m_connection, QStringLiteral("SELECT * FROM categories WHERE parent_id = ?"));
            s.bindAll({id});
            // The id index is looked up by name because the query selects every column.
            const int idIndex = s.columnIndex("id");
            while (s.step())
                children.append(s.columnInt(idIndex));
        }
        // Each child's finds are unassigned before the child itself is deleted. Only one level
        // below the category is handled here.
        for (qint64 child : children) {
            runStatement(m_connection, QStringLiteral("UPDATE finds SET category_id = NULL WHERE category_id = ?"), {child});
            runStatement(m_connection, QStringLiteral("DELETE FROM categories WHERE id = ?"), {child});
        }
        runStatement(m_connection, QStringLiteral("UPDATE finds SET category_id = NULL WHERE category_id = ?"), {id});
        runStatement(m_connection, QStringLiteral("DELETE FROM categories WHERE id = ?"), {id});
        // changes() reflects only the last DELETE, so the result is 1 or 0 for the category
        // itself; deleted children are not counted.
        deleted = m_connection.changes();
    });
    return deleted;
}

// ---------------- prospection areas ----------------

qint64 AppDatabase::insertProspection(const ProspectionsCompanion &companion) {
    db();
    const ColumnValues columns = companion.toColumns();
    // Validated as a full insert, like the other insert methods.
    Schema::validate(Schema::prospections(), columns, true, companion);
    return insertColumns("prospections", columns);
}

QList<Prospection> AppDatabase::getAllProspections() {
    // Newest prospection areas come first.
    Statement s(db(), QStringLiteral("SELECT * FROM prospections ORDER BY created_at DESC"));
    return readAll<Prospection>(s, TableReaders::prospectionColumns, TableReaders::readProspection);
}

std::optional<Prospection> AppDatabase::getProspectionById(qint64 id) {
    Statement s(db(), QStringLiteral("SELECT * FROM prospections WHERE id = ?"));
    s.bindAll({id});
    // The lookup is by primary key, so at most one row comes back.
    const QList<Prospection> rows = readAll<Prospection>(s, TableReaders::prospectionColumns, TableReaders::readProspection);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void AppDatabase::updateProspectionVisibility(qint64 id, bool isVisible) {
    db();
    // Only isVisible is set in the change.
    const ProspectionsCompanion change{.isVisible = isVisible};
    Schema::validate(Schema::prospections(), change.toColumns(), false, change);
    updateById("prospections", id, change.toColumns());
}

void AppDatabase::updateProspectionColor(qint64 id, const QString &color) {
    db();
    // Only color is set in the change.
    const ProspectionsCompanion change{.color = color};
    Schema::validate(Schema::prospections(), change.toColumns(), false, change);
    updateById("prospections", id, change.toColumns());
}

int AppDatabase::deleteProspection(qint64 id) {
    int deleted = 0;
    transaction([&] {
        // Finds pointing at the area are unassigned first, inside the same transaction. The result
        // counts only the deleted area row.
        runStatement(m_connection, QStringLiteral("UPDATE finds SET prospection_id = NULL WHERE prospection_id = ?"), {id});
        runStatement(m_connection, QStringLiteral("DELETE FROM prospections WHERE id = ?"), {id});
        deleted = m_connection.changes();
    });
    return deleted;
}
