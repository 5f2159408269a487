#pragma once
// The whole catalogue (database and photo files) into one ZIP archive, and back.
//
// Both operations block and run on a worker thread. A backup reads the database through the
// worker's own connection (VACUUM INTO, consistent under WAL) and writes the archive through
// libzip, which replaces the chosen file only once the archive is complete. A restore unpacks
// the archive into a staging folder inside the data folder and checks it whole before the
// live catalogue is touched; the swap that follows is undone on any failure (RestoreSwap).
#include "utils/errors.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>

class DatabaseLease;
class DatabaseProvider;
class RestoreFileOps;

// A backup refused before anything changed because of what its database is; the screen says why
// in the interface's language, the text ("Exception: ...") names the detail.
class RestoreRefusal : public GeneralException {
public:
    enum class Reason {
        NotACatalogue,  // another program's database, or one whose tables differ from ours
        NewerVersion,   // written by a newer version of the program
        Damaged,        // not a database, or a damaged one
    };
    RestoreRefusal(Reason reason, const QString &message) : GeneralException(message), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

class BackupService {
public:
    // Share of the work done, 0 to 1; called on the working thread.
    using Progress = std::function<void(double fraction)>;

    struct RestoreOptions {
        RestoreFileOps *fileOps = nullptr;  // the standard ones when null
        // Free bytes of the data folder's volume; QStorageInfo when empty.
        std::function<qint64(const QString &folder)> freeBytes;
    };

    // "kelmora_backup_2025_3_7.zip": no leading zeros.
    static QString suggestedFileName(const QDate &date);
    // The data folder, created when missing.
    static QString getDatabaseFolder();

    struct BackupOptions {
        RestoreFileOps *fileOps = nullptr;  // its syncFile and syncFolder; the standard ones when null
    };

    // Writes the archive at path (an old file there stays as it was until the new archive is
    // complete) and flushes it, then its folder, to the disk. Throws on any failure.
    void createBackup(const DatabaseLease &lease, const QString &path, const Progress &progress,
                      const BackupOptions &options);
    void createBackup(const DatabaseLease &lease, const QString &path, const Progress &progress = {}) {
        createBackup(lease, path, progress, BackupOptions());
    }
    void createBackup(DatabaseProvider &provider, const QString &path, const Progress &progress = {});

    // Between provider.beginRestore() and endRestore(): replaces the catalogue with the
    // archive's. The archive's database must pass SQLite's full integrity check and hold no
    // schema object the program does not create (no trigger or view, nothing of ours of another
    // kind or on another table), checked before any of it runs; it is then opened and upgraded
    // on its staged copy as the program opens a catalogue, and must hold every table and column
    // of ours with its type (RestoreRefusal otherwise); it is unpacked and
    // checked on threads of their own while the photos unpack. Everything staged is flushed
    // before the swap commits; the replaced catalogue is deleted in the background
    // (provider.removeTrashInBackground()). Throws on any failure; the catalogue is then the old
    // one, unchanged, and the database was not closed unless the failure came after the checks.
    void restoreBackup(DatabaseProvider &provider, const QString &path, const Progress &progress,
                       const RestoreOptions &options);
    void restoreBackup(DatabaseProvider &provider, const QString &path, const Progress &progress = {}) {
        restoreBackup(provider, path, progress, RestoreOptions());
    }

    // The stored photo path as it should read on this machine when the backup restored the
    // file at photos-relative path R: a path whose "/"-form ends in "/Kelmora/photos/" + R
    // becomes photosFolder + "/" + R. Empty when the path stays as it is.
    static QString rewrittenPhotoPath(const QString &stored, const QSet<QString> &restored,
                                      const QString &photosFolder);

    static constexpr const char *kDatabaseEntry = "database.db";
    // zlib's usual level. libzip's own default is 9, which deflates a compacted catalogue about
    // four times slower for a copy well under 1% smaller.
    static constexpr int kDeflateLevel = 6;
};
