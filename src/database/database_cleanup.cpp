/*
 * Duplicate and orphan maintenance on top of AppDatabase. SQL constants count and remove exact
 * duplicate finds (same name, coordinates and date), list near-duplicate groups by normalised name
 * or by rounded coordinates plus day, and find photo rows and photo files that no find claims.
 * Group queries return comma-joined ids, which splitIds turns into lists for
 * getDuplicateGroupDetails and mergeDuplicateGroup. Row changes run inside m_db.transaction; photo
 * files are deleted only afterwards through PhotoFileDeletion, and a failure there is logged
 * instead of thrown.
 */
#include "database/database_cleanup.h"

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/photo_file_deletion.h"
#include "utils/errors.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace {

// Counts the surplus rows: each group of identical finds adds its size minus one, so a group of 3
// adds 2. COALESCE turns the NULL sum of no groups into 0.
const QString kCountDuplicates = QStringLiteral(
    "SELECT COALESCE(SUM(grp_count - 1), 0) as cnt FROM ("
    "  SELECT nazev, latitude, longitude, datum_nalezeni, COUNT(*) as grp_count"
    "  FROM finds"
    "  GROUP BY nazev, latitude, longitude, datum_nalezeni"
    "  HAVING COUNT(*) > 1) AS duplicates");
// Keeps the lowest id of each group and deletes the rest; SQLite's GROUP BY puts NULLs in the same
// group.
const QString kRemoveDuplicates = QStringLiteral(
    "DELETE FROM finds WHERE id NOT IN ("
    "  SELECT MIN(id) FROM finds"
    "  GROUP BY nazev, latitude, longitude, datum_nalezeni)");
// Returns the number of groups and the surplus rows. Groups of 2 and 3 give group_cnt 2 and total
// 3.
const QString kCountSmart = QStringLiteral(
    "SELECT COUNT(*) as group_cnt, COALESCE(SUM(cnt - 1), 0) as total FROM ("
    "  SELECT COUNT(*) as cnt"
    "  FROM finds"
    "  GROUP BY LOWER(TRIM(nazev))"
    "  HAVING COUNT(*) > 1) AS duplicates");
// Names are compared after trimming and lower-casing; the largest groups come first. GROUP_CONCAT
// does not promise any id order.
const QString kSmartGroups = QStringLiteral(
    "SELECT LOWER(TRIM(nazev)) as norm_name, GROUP_CONCAT(id) as ids, COUNT(*) as cnt FROM finds "
    "GROUP BY LOWER(TRIM(nazev)) HAVING COUNT(*) > 1 ORDER BY cnt DESC");
// Coordinates are rounded to four decimals and the date is taken as a UTC day. Only groups holding
// at least two different normalised names count, so same-name finds are left to the name grouping.
const QString kCountGps = QStringLiteral(
    "SELECT COALESCE(SUM(cnt - 1), 0) as total FROM ("
    "  SELECT COUNT(*) as cnt"
    "  FROM finds"
    "  GROUP BY ROUND(latitude, 4), ROUND(longitude, 4), DATE(datum_nalezeni, 'unixepoch')"
    "  HAVING COUNT(*) > 1 AND COUNT(DISTINCT LOWER(TRIM(nazev))) > 1) AS duplicates");
const QString kGpsGroups = QStringLiteral(
    "SELECT GROUP_CONCAT(id) as ids, COUNT(*) as cnt, ROUND(latitude, 4) || ',' || ROUND(longitude, 4) as gps_key "
    "FROM finds GROUP BY ROUND(latitude, 4), ROUND(longitude, 4), DATE(datum_nalezeni, 'unixepoch') "
    "HAVING COUNT(*) > 1 AND COUNT(DISTINCT LOWER(TRIM(nazev))) > 1 ORDER BY cnt DESC");
// Counts surplus photo rows sharing one local_path.
const QString kCountDuplicatePhotos = QStringLiteral(
    "SELECT COALESCE(SUM(grp_count - 1), 0) as cnt FROM ("
    "  SELECT local_path, COUNT(*) as grp_count"
    "  FROM photos"
    "  GROUP BY local_path"
    "  HAVING COUNT(*) > 1) AS duplicates");
const QString kRemoveDuplicatePhotos = QStringLiteral(
    "DELETE FROM photos WHERE id NOT IN ("
    "  SELECT MIN(id) FROM photos"
    "  GROUP BY local_path)");
// A NULL find_id compares as NULL with NOT IN, so such rows are neither counted, listed nor
// removed.
const QString kCountOrphanedPhotos =
    QStringLiteral("SELECT COUNT(*) as cnt FROM photos WHERE find_id NOT IN (SELECT id FROM finds)");
const QString kOrphanedPhotoPaths =
    QStringLiteral("SELECT local_path FROM photos WHERE find_id NOT IN (SELECT id FROM finds)");
const QString kRemoveOrphanedPhotos =
    QStringLiteral("DELETE FROM photos WHERE find_id NOT IN (SELECT id FROM finds)");
// Scoped to the kept find: the rows merged into it are the only ones that can newly repeat.
const QString kDedupeKeptPhotos = QStringLiteral(
    "DELETE FROM photos WHERE find_id = ? AND id NOT IN ("
    "  SELECT MIN(id) FROM photos WHERE find_id = ?"
    "  GROUP BY local_path)");

// Well below SQLite's limit on "?" parameters in one statement.
constexpr qsizetype kIdsPerStatement = 500;

// placeholders(3) gives "?, ?, ?".
QString placeholders(qsizetype n) {
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Pieces that do not parse are dropped, so "4, 7,x" gives [4, 7].
QList<qint64> splitIds(const QString &text) {
    QList<qint64> ids;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

void warnNotDeleted(const QString &path, const QString &error) {
    // Logs the path and error text so a failed file deletion leaves a trace without stopping the
    // loop.
    qWarning().noquote() << QStringLiteral("Warning: Could not delete orphaned photo file: ") + path +
                                QStringLiteral(" - ") + error;
}

}  // namespace

// An empty folder means the default photos path, which is obtained without creating it.
DatabaseCleanup::DatabaseCleanup(AppDatabase &database, QString photosFolder)
    : m_db(database),
      m_photosFolder(photosFolder.isEmpty() ? DataFolder::photosPathUncreated() : std::move(photosFolder)) {}

qint64 DatabaseCleanup::countDuplicates() {
    // An aggregate query always returns one row, so value(0) reads the count.
    return m_db.querySql(kCountDuplicates).value(0).readInt(QStringLiteral("cnt"));
}

int DatabaseCleanup::removeDuplicates() { return m_db.updateSql(kRemoveDuplicates); }

DatabaseCleanup::SmartCounts DatabaseCleanup::countSmartDuplicateGroups() {
    const Row row = m_db.querySql(kCountSmart).value(0);
    return {row.readInt(QStringLiteral("group_cnt")), row.readInt(QStringLiteral("total"))};
}

QList<DuplicateGroup> DatabaseCleanup::readGroups_(const QString &sql, const QString &keyColumn,
                                                   const QString &keyPrefix) {
    // Each row becomes one group: the key column with an optional prefix, the parsed ids, and cnt.
    QList<DuplicateGroup> groups;
    for (const Row &row : m_db.querySql(sql)) {
        DuplicateGroup group;
        group.groupKey = keyPrefix + row.value(keyColumn).toString();
        group.findIds = splitIds(row.value(QStringLiteral("ids")).toString());
        group.count = int(row.readInt(QStringLiteral("cnt")));
        groups << group;
    }
    return groups;
}

QList<DuplicateGroup> DatabaseCleanup::findSmartDuplicateGroups() {
    return readGroups_(kSmartGroups, QStringLiteral("norm_name"), QString());
}

qint64 DatabaseCleanup::countGpsDuplicates() {
    return m_db.querySql(kCountGps).value(0).readInt(QStringLiteral("total"));
}

QList<DuplicateGroup> DatabaseCleanup::findGpsDuplicateGroups() {
    return readGroups_(kGpsGroups, QStringLiteral("gps_key"), QStringLiteral("GPS: "));
}

// Ids whose find no longer exists are skipped. Each remaining find costs one photo query, and the
// list is ordered by photo count descending, then by id.
QList<DuplicateFindDetail> DatabaseCleanup::getDuplicateGroupDetails(const QList<qint64> &findIds) {
    QList<DuplicateFindDetail> details;
    for (qint64 id : findIds) {
        std::optional<Find> find = m_db.getFindById(id);
        if (!find)
            continue;
        details.append({*find, int(m_db.getPhotosForFind(id).size())});
    }
    std::stable_sort(details.begin(), details.end(), [](const DuplicateFindDetail &a, const DuplicateFindDetail &b) {
        if (a.photoCount != b.photoCount)
            return a.photoCount > b.photoCount;
        return a.find.id < b.find.id;
    });
    return details;
}

void DatabaseCleanup::mergeDuplicateGroup(qint64 keepId, QList<qint64> removeIds) {
    // The kept find among the removed ones would go, and its photos with it by cascade.
    removeIds.removeAll(keepId);
    std::sort(removeIds.begin(), removeIds.end());
    removeIds.erase(std::unique(removeIds.begin(), removeIds.end()), removeIds.end());
    if (removeIds.isEmpty())
        return;
    m_db.transaction([&] {
        // If the kept find is gone, the transaction changes nothing.
        if (!m_db.getFindById(keepId))
            return;
        // For 1200 ids this issues three statements of 500, 500 and 200; keepId is bound first to
        // match "find_id = ?".
        for (qsizetype from = 0; from < removeIds.size(); from += kIdsPerStatement) {
            const QList<qint64> chunk = removeIds.mid(from, kIdsPerStatement);
            SqlArgs args{keepId};
            for (qint64 id : chunk)
                args << id;
            m_db.updateSql(QStringLiteral("UPDATE photos SET find_id = ? WHERE find_id IN (") +
                               placeholders(chunk.size()) + QStringLiteral(")"),
                           args);
        }
        // Removes repeated local_path rows that the move may have created on the kept find.
        m_db.updateSql(kDedupeKeptPhotos, {keepId, keepId});
        // Finds are deleted only after their photos have moved, in chunks of the same size.
        for (qsizetype from = 0; from < removeIds.size(); from += kIdsPerStatement) {
            const QList<qint64> chunk = removeIds.mid(from, kIdsPerStatement);
            SqlArgs args;
            for (qint64 id : chunk)
                args << id;
            m_db.updateSql(QStringLiteral("DELETE FROM finds WHERE id IN (") + placeholders(chunk.size()) +
                               QStringLiteral(")"),
                           args);
        }
    });
}

void DatabaseCleanup::deleteDuplicateFind(qint64 findId) {
    // Rows first: deleting files before a failing row delete would leave a find without photos.
    QStringList paths;
    // Paths are collected inside the transaction; files are touched only after it returns.
    m_db.transaction([&] {
        for (const Photo &photo : m_db.getPhotosForFind(findId))
            paths << photo.localPath;
        m_db.updateSql(QStringLiteral("DELETE FROM photos WHERE find_id = ?"), {findId});
        m_db.updateSql(QStringLiteral("DELETE FROM finds WHERE id = ?"), {findId});
    });
    for (const QString &path : paths) {
        try {
            // Each file is attempted on its own, so one failure leaves the others to proceed.
            PhotoFileDeletion::deleteFile(m_db, path, m_photosFolder);
        } catch (const KelmoraError &e) {
            qWarning().noquote() << QStringLiteral("Warning: Could not delete photo file: ") + path +
                                        QStringLiteral(" - ") + e.text();
        }
    }
}

qint64 DatabaseCleanup::countDuplicatePhotos() {
    return m_db.querySql(kCountDuplicatePhotos).value(0).readInt(QStringLiteral("cnt"));
}

int DatabaseCleanup::removeDuplicatePhotos() { return m_db.updateSql(kRemoveDuplicatePhotos); }

qint64 DatabaseCleanup::countOrphanedPhotos() {
    return m_db.querySql(kCountOrphanedPhotos).value(0).readInt(QStringLiteral("cnt"));
}

int DatabaseCleanup::removeOrphanedPhotos() {
    // The rows go first, so the files are judged against the rows that remain.
    QStringList paths;
    int removed = 0;
    // Paths are read before the delete, because the DELETE removes the very rows that name them.
    m_db.transaction([&] {
        for (const Row &row : m_db.querySql(kOrphanedPhotoPaths))
            paths << row.value(QStringLiteral("local_path")).toString();
        removed = m_db.updateSql(kRemoveOrphanedPhotos);
    });
    if (paths.isEmpty())
        return removed;
    // Named keys are computed once, after the rows are gone, and shared by every deleteFile call.
    const QSet<QString> named = PhotoFileDeletion::namedFileKeys(m_db);
    for (const QString &path : paths) {
        try {
            PhotoFileDeletion::deleteFile(named, path, m_photosFolder);
        } catch (const KelmoraError &e) {
            warnNotDeleted(path, e.text());
        }
    }
    return removed;
}

// "a.JPG" gives true, while ".jpg", "photo." and "a.tar.gz" give false.
bool DatabaseCleanup::hasImageExtension(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // ".jpg" is a name without an extension.
    if (dot <= 0)
        return false;
    const QString ext = fileName.mid(dot + 1).toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png") ||
           ext == QLatin1String("gif") || ext == QLatin1String("webp");
}

QStringList DatabaseCleanup::getOrphanedPhotoFiles() {
    const QSet<QString> named = PhotoFileDeletion::namedFileKeys(m_db);
    const QFileInfo folderInfo(m_photosFolder);
    // A missing folder yields an empty list, but an unreadable one throws.
    if (!folderInfo.isDir())
        return {};
    if (!folderInfo.isReadable())
        throw GeneralException(QStringLiteral("Cannot list the photos folder: ") + m_photosFolder);
    QStringList orphaned;
    // Hidden and system files are included in the scan.
    QDirIterator it(m_photosFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // A file is orphaned only when it has an image extension and its nameKey is absent from
        // the keys named in the database.
        if (hasImageExtension(name) && !named.contains(PhotoFileDeletion::nameKey(name)))
            orphaned << name;
    }
    // By name, so the examples and the confirmation read the same on every run.
    std::sort(orphaned.begin(), orphaned.end());
    // The returned entries are full paths, not bare names.
    const QString prefix = m_photosFolder + QLatin1Char('/');
    for (QString &name : orphaned)
        name.prepend(prefix);
    return orphaned;
}

int DatabaseCleanup::removeOrphanedPhotoFiles(const QStringList &paths) {
    // Empty input returns 0 without querying the database.
    if (paths.isEmpty())
        return 0;
    const QSet<QString> named = PhotoFileDeletion::namedFileKeys(m_db);
    int deleted = 0;
    for (const QString &path : paths) {
        try {
            // Only outcomes of Deleted are counted; skipped files and thrown errors are not.
            if (PhotoFileDeletion::deleteFile(named, path, m_photosFolder) == PhotoFileDeletion::Outcome::Deleted)
                ++deleted;
        } catch (const KelmoraError &e) {
            warnNotDeleted(path, e.text());
        }
    }
    return deleted;
}
