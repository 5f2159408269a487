#pragma once
// Photo files of finds on disk, together with their rows in the photos table.
//
// A stored photo lies directly in the photos folder as "<findId>_<own name>"; its row keeps the
// own name and the full path, always written with "/" separators. Files are written whole
// through QSaveFile, so a failed write never leaves half a picture where one stood; the archive
// import writes its many photos through a PhotoImportBatch instead (one sync per batch).
// Failures are thrown (GeneralException with the messages below, or the database's errors).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppDatabase;
class PhotoImportBatch;

class PhotoService {
public:
    explicit PhotoService(AppDatabase &database) : m_db(database) {}

    // The photos folder (platform separators), created with its parents when missing.
    static QString getPhotosDirectory();

    // Stores the bytes as a photo of the find unless the find already has a photo of that own
    // name or a row names the same path (then it logs the duplicate and returns false).
    // Throws "Cannot save photo: Find with ID <id> does not exist" for an unknown find.
    bool savePhoto(qint64 findId, const QString &fileName, const QByteArray &bytes,
                   const QString &photoType);

    // Reads a file and stores it under its base name. A stored photo of the same name with the
    // same bytes is a duplicate (returns false); different bytes (another camera's
    // IMG_0001.jpg) are stored under the first free "<stem> (n).<ext>".
    // Throws "Source file does not exist: <path>" when there is no such file.
    bool copyPhoto(qint64 findId, const QString &sourcePath,
                   const QString &photoType = QStringLiteral("field"));

    // copyPhoto for each path in order; the first failure ends it (photos stored before stay).
    // Returns the number of photos actually stored (duplicates are not counted). The files go
    // in transactions of about batchBytes, each synced once before its rows commit; the picked
    // files are read before the write lock is taken (they may sit on a slow memory card).
    static constexpr qint64 kAddBatchBytes = 64LL * 1024 * 1024;
    int addPhotosFromFiles(qint64 findId, const QStringList &sourcePaths, const QString &photoType,
                           qint64 batchBytes = kAddBatchBytes);

    // Removes the row, then its file under the rule of PhotoFileDeletion (inside the photos
    // folder, named by no remaining row); otherwise the row only.
    void deletePhoto(qint64 photoId, const QString &localPath);

    // Every backslash replaced by "/"; nothing else changes.
    static QString normalizePath(const QString &path);
    // The own name goes into a path below the photos folder: throws "Invalid photo file name:
    // <name>" for a name that is a path of its own ("../x", "a/b", "", ".", "..", NUL).
    static void requirePlainName(const QString &name);

    // Test seam: called with the running number (from 1) of each photo a batch writes, once
    // its bytes are in the temporary file; a throw there fails that photo like a failed write.
    std::function<void(int)> importWriteSeam;

private:
    friend class PhotoImportBatch;
    enum class Match { None, ByName, ByPath };
    struct Existing {
        Match match = Match::None;
        QStringList paths;  // stored paths of the matching rows
    };
    Existing findExisting_(qint64 findId, const QString &ownName, const QString &normalizedPath);
    void requireFind_(qint64 findId);
    QString targetPath_(qint64 findId, const QString &ownName);
    void store_(qint64 findId, const QString &ownName, const QString &targetPath,
                const QByteArray &bytes, const QString &photoType);
    static QByteArray readSource_(const QString &sourcePath);
    // The own name a picked file is stored under, or none when the find already holds these
    // bytes under one of the names tried. fileAt gives the file that holds a target path's
    // bytes now (a batch's photo still sits under its temporary name).
    std::optional<QString> freeOwnName_(qint64 findId, const QString &name, const QByteArray &bytes,
                                        const std::function<QString(const QString &)> &fileAt);

    AppDatabase &m_db;
};
