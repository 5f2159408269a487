#pragma once
// The single facade over the SQLite store.
//
// Each AppDatabase holds one connection, opened lazily at its first statement (then the schema
// is created or upgraded to version 10 and the connection settings are applied). A connection
// is used from one thread at a time: a worker thread makes its own AppDatabase over the same
// file (WAL, busy timeout 5 s) instead of sharing the UI thread's. Every failure is thrown:
// SqliteException for SQLite's errors, InvalidDataException for rows rejected by the check
// before a write, StateError once the database has been closed.
#include "database/ordered_counts.h"
#include "database/sql_value.h"
#include "database/statement.h"
#include "database/tables/category.h"
#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"
#include "database/tables/track.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The arguments of getAllFinds, for callers that prefer named fields:
// db.getAllFinds(FindQuery{.limit = 5, .offset = 10, .sortBy = u"name"_s}).
struct FindQuery {
    qint64 limit = 50;
    qint64 offset = 0;
    std::optional<QString> searchQuery{};
    std::optional<QString> materialFilter{};
    std::optional<qint64> categoryFilter{};
    std::optional<bool> favoritesOnly{};
    QString sortBy = QStringLiteral("discoveryDate");
    bool ascending = false;
};

struct PhotoTypeCounts {
    qint64 all = 0;
    qint64 field = 0;  // "field" or no type
    qint64 cleaned = 0;
    qint64 home = 0;
};

class AppDatabase {
public:
    static constexpr int schemaVersion = 10;

    // Over the catalogue's file in the data folder (looked up at the first statement).
    AppDatabase();
    // Over an explicit file; touches nothing on disk until the first statement.
    explicit AppDatabase(QString filePath);
    ~AppDatabase();
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;

    // The database file (a worker thread opens its own AppDatabase on it).
    QString filePath() const;
    // How long a statement waits for another connection's lock (5 s unless set before the
    // first statement).
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    bool isOpen() const;
    bool isClosed() const { return m_closed; }
    // Closes the connection if it was ever opened; later operations throw StateError.
    void close();

    // ---- finds ----
    QList<Find> getAllFinds(qint64 limit, qint64 offset = 0,
                            const std::optional<QString> &searchQuery = std::nullopt,
                            const std::optional<QString> &materialFilter = std::nullopt,
                            std::optional<qint64> categoryFilter = std::nullopt,
                            std::optional<bool> favoritesOnly = std::nullopt,
                            const QString &sortBy = QStringLiteral("discoveryDate"),
                            bool ascending = false);
    QList<Find> getAllFinds(const FindQuery &query);
    std::optional<Find> getFindById(qint64 id);
    // Every find in table order.
    QList<Find> getFindsForMap();
    qint64 countFinds();
    qint64 countPhotos();
    QStringList getAllMaterials();
    // Gives the find a new UUID v4 when the companion has none; returns the new row id.
    qint64 insertFind(FindsCompanion companion);
    // Whole-row update; false when no row has the find's id.
    bool updateFind(const Find &find);
    void updateFavorite(qint64 id, bool isFavorite);
    // Deletes the find and its photo rows together; returns 1, or 0 when there was none.
    int deleteFind(qint64 id);

    // ---- photos ----
    qint64 insertPhoto(const PhotosCompanion &companion);
    QList<Photo> getPhotosForFind(qint64 findId);
    // The first photo (in getPhotosForFind's order) of each of these finds that has one, in one
    // query: a page of finds lists its thumbnails with it.
    QList<Photo> getFirstPhotosForFinds(const QList<qint64> &findIds);
    // Ordered by find id, then id.
    QList<Photo> getAllPhotos();
    void updatePhotoType(qint64 photoId, const std::optional<QString> &photoType);

    // ---- gallery ----
    // The gallery reads the photos in getAllPhotos' order a few whole finds at a time, so its
    // grid fills from the top while the rest still loads. Photos carry id, find id, file name,
    // path, size and type only (the times, a local-time conversion each, stay unset).
    //
    //   db.readTransaction([&] {
    //       const PhotoTypeCounts counts = db.getPhotoTypeCounts();
    //       std::optional<qint64> after;
    //       for (QList<Photo> page; !(page = db.getGalleryPhotos(after, 4096)).isEmpty(); after = page.last().findId)
    //           ...;
    //   });
    //
    // The photos of the finds after `afterFindId` (none: from the first), at least `minRows` of
    // them unless the table ends first, always ending with the whole of the last find's photos.
    QList<Photo> getGalleryPhotos(std::optional<qint64> afterFindId, int minRows);
    // The photos by type as the gallery's filters count them: every photo, "field" or no type,
    // "cleaned", "home" (types compared exactly).
    PhotoTypeCounts getPhotoTypeCounts();
    // The finds with these ids, by id; ids without a find are left out.
    QList<Find> getFindsByIds(const QList<qint64> &ids);
    // Runs `work` as one read of a single snapshot (a deferred transaction: writers on other
    // connections go on meanwhile), ended when it returns or throws (passed on).
    void readTransaction(const std::function<void()> &work);

    // ---- tracks ----
    qint64 insertTrack(const TracksCompanion &companion);
    // Newest first.
    QList<Track> getAllTracks();
    void updateTrackVisibility(qint64 id, bool isVisible);
    void updateTrackColor(qint64 id, const QString &color);
    void updateTrackStrokeWidth(qint64 id, double strokeWidth);
    int deleteTrack(qint64 id);

    // ---- categories ----
    // Tree order: roots by name, each followed by its children by name, then the rest by name
    // (UTF-16 code unit order).
    QList<Category> getAllCategories();
    std::optional<Category> getCategoryById(qint64 id);
    QList<qint64> getChildCategoryIds(qint64 parentId);
    qint64 insertCategory(const CategoriesCompanion &companion);
    bool updateCategory(const Category &category);
    // Deletes the category and its direct children (their finds lose the category) in one
    // transaction; returns 1 for the category itself, or 0.
    int deleteCategory(qint64 id);
    // Inserts the default tree of 8 roots and 28 children (again, when called again) in one
    // transaction: a failure leaves none of it.
    void seedDefaultCategories();

    // ---- finds per category ----
    // Finds with that category; with includeChildren also those of its direct children.
    qint64 getFindsCountByCategory(qint64 categoryId, bool includeChildren);

    // ---- prospection areas ----
    qint64 insertProspection(const ProspectionsCompanion &companion);
    // Newest first.
    QList<Prospection> getAllProspections();
    std::optional<Prospection> getProspectionById(qint64 id);
    void updateProspectionVisibility(qint64 id, bool isVisible);
    void updateProspectionColor(qint64 id, const QString &color);
    // Clears the area from its finds and deletes it, in one transaction.
    int deleteProspection(qint64 id);

    // ---- statistics: whole-table scans, for a worker thread at catalogue size ----
    // Finds per material, in SQLite's group order (byte order of the key); NULL keys skipped.
    TextCounts getMaterialCounts();
    // The same for the condition (stav).
    TextCounts getConditionCounts();
    // Finds per category name, in order of first appearance by category id; finds without a
    // category are not counted, an id no category has counts as "?", equal names are summed.
    TextCounts getCategoryCounts();
    // Finds per area id, ascending by id; areas without finds have no entry.
    IdCounts getProspectionFindsCounts();
    // Exactly the six bands "<10", "10–20", ... "40–50", ">50"; finds without a depth counted nowhere.
    TextCounts getDepthDistribution();
    // Finds per local year of discovery ("2024"), keys ascending.
    TextCounts getFindsByYear();
    // The 12 local months ending with the month of now, oldest first.
    QList<TimelineMonth> getFindsTimeline(const QDateTime &now = QDateTime::currentDateTime());

    // ---- backup copy ----
    // "VACUUM INTO ?": a consistent copy into a file that must not exist or be empty.
    void backupDatabase(const QString &path);

    // ---- raw SQL: one statement, "?" parameters bound in order ----
    void executeSql(const QString &sql, const SqlArgs &args = {});
    QList<Row> querySql(const QString &sql, const SqlArgs &args = {});
    // An UPDATE or DELETE; the number of rows it changed.
    int updateSql(const QString &sql, const SqlArgs &args = {});

    // Runs `work` inside one transaction (a savepoint when one is already open): committed when
    // it returns, rolled back when it throws (the exception is passed on). For bulk work such
    // as an import on a worker thread.
    void transaction(const std::function<void()> &work);

    // The open connection, opening it first (for the benchmark and tests of the layer).
    Connection &connection();

private:
    Connection &db();
    void openNow();
    void createSchema();
    void upgradeFrom(int version);
    void applyEveryOpenStatements();
    void seedDefaultCategoriesOn();
    QStringList tableColumns(const QString &table);
    QString journalMode();
    // Whether our index is there; throws SqliteException when one of its name is on another table.
    bool hasIndex(const QString &name, const QString &table);
    void addColumnIfMissing(const QString &table, const QString &column, const QString &sql);
    qint64 insertColumns(const char *table, const ColumnValues &columns);
    int updateById(const char *table, qint64 id, const ColumnValues &columns);

    QString m_filePath;
    bool m_inDataFolder = false;  // the data folder is created at the opening
    Connection m_connection;
    bool m_opened = false;
    int m_busyTimeoutMs = 5000;
    bool m_closed = false;
    std::exception_ptr m_openFailure;
    int m_transactionDepth = 0;
};

// A random version-4 UUID, lower-case, 36 characters.
QString newFindUuid();
