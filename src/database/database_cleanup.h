#pragma once
// Finds and removes what repeated imports and deleted finds leave behind: exact duplicate
// finds, duplicate photo rows, photo rows without a find, groups of similar finds (same
// normalised name, or same position and day under different names) for the user to review
// and merge, and image files in the photos folder that no photo row names.
//
// Every operation is a plain synchronous call on the AppDatabase given; the screen runs them on
// a worker thread over the worker's own AppDatabase. Failures are thrown (the database's
// errors, GeneralException for the file system).
#include "database/tables/find.h"

#include <QList>
#include <QString>
#include <QStringList>

class AppDatabase;

// One group of finds taken for duplicates.
struct DuplicateGroup {
    // The normalised name, or "GPS: " + the rounded position ("GPS: 50.0755,14.4378").
    QString groupKey;
    // In the order SQLite's GROUP_CONCAT lists them.
    QList<qint64> findIds;
    int count = 0;

    bool operator==(const DuplicateGroup &) const = default;
};

// One find of a group as the review shows it.
struct DuplicateFindDetail {
    Find find;
    int photoCount = 0;
};

class DatabaseCleanup {
public:
    // photosFolder: where stored photos live (the data folder's, never created here).
    explicit DatabaseCleanup(AppDatabase &database, QString photosFolder = QString());

    // ---- exact duplicates: same name, position and discovery time ----
    // Surplus finds (a group of 3 counts 2).
    qint64 countDuplicates();
    // Deletes all but the lowest id of each group; their photo rows go by cascade, their files
    // stay for the orphaned-file scan. The number of finds deleted.
    int removeDuplicates();

    // ---- name groups: LOWER(TRIM(name)), which folds ASCII letters only ----
    struct SmartCounts {
        qint64 groups = 0;
        qint64 surplus = 0;
    };
    SmartCounts countSmartDuplicateGroups();
    // Surplus finds of name groups.
    qint64 countSmartDuplicates() { return countSmartDuplicateGroups().surplus; }
    // Largest groups first.
    QList<DuplicateGroup> findSmartDuplicateGroups();

    // ---- position groups: same position (4 decimals) and UTC day, two or more names ----
    qint64 countGpsDuplicates();
    QList<DuplicateGroup> findGpsDuplicateGroups();

    // The finds of the ids that still exist, most photo rows first, then the lower id.
    QList<DuplicateFindDetail> getDuplicateGroupDetails(const QList<qint64> &findIds);

    // Moves the photo rows of removeIds to keepId, drops the kept find's rows that then repeat a
    // path, and deletes removeIds, in one transaction. keepId itself is never removed; nothing
    // happens when keepId names no find or nothing is left to remove. Files are not touched.
    void mergeDuplicateGroup(qint64 keepId, QList<qint64> removeIds);

    // Deletes the find and its photo rows in one transaction, then its files under the
    // photo-file rule (a file that cannot be removed is logged and left for the scan).
    void deleteDuplicateFind(qint64 findId);

    // ---- photo rows ----
    // Surplus photo rows by local path.
    qint64 countDuplicatePhotos();
    // All but the lowest id of each local path; the number deleted.
    int removeDuplicatePhotos();
    // Photo rows whose find is gone.
    qint64 countOrphanedPhotos();
    // Deletes those rows, then their files under the photo-file rule (failures logged, not
    // thrown); the number of rows deleted.
    int removeOrphanedPhotos();

    // ---- files ----
    // Image files (.jpg .jpeg .png .gif .webp, any case) directly in the photos folder whose
    // name no photo row names. Empty when the folder does not exist.
    QStringList getOrphanedPhotoFiles();
    // Deletes the given files that are still unnamed and inside the photos folder, read again
    // now (the list may be stale); failures are logged and not counted. The number deleted.
    int removeOrphanedPhotoFiles(const QStringList &paths);

    // Whether a file name has one of the image extensions (".jpg" alone has none).
    static bool hasImageExtension(const QString &fileName);

private:
    QList<DuplicateGroup> readGroups_(const QString &sql, const QString &keyColumn, const QString &keyPrefix);

    AppDatabase &m_db;
    QString m_photosFolder;
};
