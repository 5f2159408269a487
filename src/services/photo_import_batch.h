#pragma once
// The photo files of a bulk import, made durable together instead of one sync each.
//
// Each photo is written under a temporary name in the photos folder's ".importing" folder and
// its row is inserted at once, inside the transaction the caller holds around a batch. Before
// committing that transaction the caller calls makeFinal(): one sync for all the batch's
// files, the renames to their final names, one sync of the photos folder. So after a crash at
// any moment no committed row names a missing or partial file and no partial file carries a
// final name. The duplicate tests are savePhoto's.
//
// Use from the caller's own thread and connection (the archive import, the add of picked files),
// only while its transaction is open (the write lock it holds is what makes the clean-up of stale
// temporary files safe). Two batches may run one after the other from different threads.
#include <QString>
#include <QVector>
#include <functional>

class AppDatabase;
class PhotoService;
class QIODevice;

class PhotoImportBatch {
public:
    explicit PhotoImportBatch(PhotoService &service);
    // Removes what is still pending (a batch the caller never committed).
    ~PhotoImportBatch();
    PhotoImportBatch(const PhotoImportBatch &) = delete;
    PhotoImportBatch &operator=(const PhotoImportBatch &) = delete;

    // savePhoto for a find that the caller inserted in the open transaction, with the bytes
    // written into the file by `write`. False (logged) for a duplicate. Throws on failure;
    // nothing of that photo is left then. `source` names the photo in makeFinal's reports.
    bool save(qint64 findId, const QString &ownName, const QString &photoType, const QString &source,
              const std::function<void(QIODevice &)> &write);

    // The temporary file of a pending photo whose final path is targetPath; empty when none.
    QString pendingFile(const QString &targetPath) const;

    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    qint64 pendingBytes() const { return m_pendingBytes; }

    // Drops the files saved since pendingCount() was `mark`, after their rows were rolled back.
    void dropFrom(int mark);
    struct Failure {
        QString source;
        QString error;  // display text
    };
    // Syncs the pending files, gives them their final names and syncs the photos folder.
    // A photo that cannot take its name loses its row and is reported; a failed sync throws,
    // and the caller then rolls back and calls discard().
    QVector<Failure> makeFinal();
    // After the transaction committed: the batch's files are the catalogue's now.
    void committed();
    // After the transaction was rolled back: removes every file of the batch, renamed or not.
    void discard();

private:
    struct Pending {
        QString source, tempPath, targetPath;
        qint64 rowId = 0;
        qint64 bytes = 0;
        bool renamed = false;
    };
    QString tempFolder_(const QString &photosFolder);
    void remove_(const Pending &p);

    PhotoService &m_service;
    AppDatabase &m_db;
    QVector<Pending> m_pending;
    qint64 m_pendingBytes = 0;
    int m_written = 0;  // photos written by this import, for the test seam

    QString m_tempFolder;  // swept and created at first use
};
