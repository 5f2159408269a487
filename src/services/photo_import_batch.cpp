/*
 * Stages the photos of one import: save() writes each file into a .importing folder inside the
 * photos folder and inserts its database row at once, listing it as pending. makeFinal() moves the
 * pending files to their final names and deletes the rows of those that cannot be moved.
 * committed() forgets the list so the files stay; discard() and the destructor delete every listed
 * file, whether still temporary or already moved. pendingFile() lets readers find the bytes of a
 * row whose file has not been moved yet.
 */
#include "services/photo_import_batch.h"

#include "database/app_database.h"
#include "services/photo_service.h"
#include "utils/errors.h"
#include "utils/file_sync.h"
#include "utils/write_errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

PhotoImportBatch::PhotoImportBatch(PhotoService &service) : m_service(service), m_db(service.m_db) {}

// Without committed() first, this deletes all files of the batch, including those makeFinal()
// already moved into place.
PhotoImportBatch::~PhotoImportBatch() {
    discard();
    if (!m_tempFolder.isEmpty())
        QDir().rmdir(m_tempFolder);  // only when empty
}

// The first call, or a call with another photos folder, wipes and recreates the folder; later
// calls reuse it.
QString PhotoImportBatch::tempFolder_(const QString &photosFolder) {
    const QString folder = photosFolder + QDir::separator() + QStringLiteral(".importing");
    if (folder != m_tempFolder) {
        // What lies there was left by an import that crashed: one that is running holds the
        // write lock our caller holds now.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            throw GeneralException(QStringLiteral("Cannot create the photos folder: ") + folder);
        m_tempFolder = folder;
    }
    return folder;
}

bool PhotoImportBatch::save(qint64 findId, const QString &ownName, const QString &photoType, const QString &source,
                            const std::function<void(QIODevice &)> &write) {
    PhotoService::requirePlainName(ownName);
    const QString folder = PhotoService::getPhotosDirectory();
    // For example, find 42 with "a.jpg" gives "42_a.jpg", the same name in the temporary folder
    // and the final one.
    const QString fileName = QString::number(findId) + QLatin1Char('_') + ownName;
    const QString target = folder + QDir::separator() + fileName;
    const QString normalized = PhotoService::normalizePath(target);

    // A duplicate by find and own name, or by normalized path, returns false with nothing written.
    if (!m_db.querySql(QStringLiteral("SELECT id FROM photos WHERE find_id = ? AND filename = ?"), {findId, ownName})
             .isEmpty()) {
        qDebug().noquote() << QStringLiteral("Skipping duplicate photo (DB match): %1 for find %2").arg(ownName).arg(findId);
        return false;
    }
    // Older rows may hold backslashes: compared with them replaced, through the index on
    // exactly that expression.
    if (!m_db.querySql(QStringLiteral("SELECT id FROM photos WHERE REPLACE(local_path, '\\', '/') = ?"), {normalized})
             .isEmpty()) {
        qDebug().noquote() << QStringLiteral("Skipping duplicate photo (path match): ") + normalized;
        return false;
    }

    Pending p;
    p.source = source;
    p.tempPath = tempFolder_(folder) + QDir::separator() + fileName;
    p.targetPath = target;
    QFile file(p.tempPath);
    try {
        constexpr QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
        // Another batch that ended meanwhile removes the folder when it is empty.
        if (!file.open(mode) && QDir().mkpath(m_tempFolder))
            file.open(mode);
        if (!file.isOpen())
            throw GeneralException(QStringLiteral("Cannot write photo file %1: %2").arg(target, WriteErrors::reason(file)));
        // The counter also counts writes that fail afterwards; the seam gets 1 for the first.
        const int number = ++m_written;
        write(file);
        if (m_service.importWriteSeam)
            m_service.importWriteSeam(number);
        p.bytes = file.size();
        file.close();
        if (file.error() != QFileDevice::NoError)
            throw GeneralException(QStringLiteral("Cannot write photo file %1: %2").arg(target, WriteErrors::reason(file)));
        // The row already names the final path while the bytes are still in the temporary file.
        p.rowId = m_db.insertPhoto(PhotosCompanion::insert(findId, ownName, normalized, std::optional<qint64>(p.bytes),
                                                 std::optional<QString>(photoType)));
    } catch (...) {
        file.close();
        QFile::remove(p.tempPath);
        throw;
    }
    m_pending.push_back(p);
    m_pendingBytes += p.bytes;
    return true;
}

// Matching is done on normalized paths; moved or unknown targets give an empty string.
QString PhotoImportBatch::pendingFile(const QString &targetPath) const {
    const QString wanted = PhotoService::normalizePath(targetPath);
    for (const Pending &p : m_pending)
        if (!p.renamed && PhotoService::normalizePath(p.targetPath) == wanted)
            return p.tempPath;
    return {};
}

void PhotoImportBatch::remove_(const Pending &p) {
    QFile::remove(p.renamed ? p.targetPath : p.tempPath);
    m_pendingBytes -= p.bytes;
}

// Drops the entries at index mark and above, newest first; a negative mark drops all. With 5
// pending and mark 3, entries 4 and 3 go.
void PhotoImportBatch::dropFrom(int mark) {
    for (int i = pendingCount() - 1; i >= mark && i >= 0; --i)
        remove_(m_pending[i]);
    if (mark < pendingCount())
        m_pending.resize(std::max(mark, 0));
}

QVector<PhotoImportBatch::Failure> PhotoImportBatch::makeFinal() {
    QStringList temporary;
    for (const Pending &p : m_pending)
        if (!p.renamed)
            temporary << p.tempPath;
    if (temporary.isEmpty())
        return {};
    // The contents of all temporary files are synced at once, before the first rename.
    FileSync::syncContents(temporary);
    QVector<Failure> failures;
    QSet<QString> folders;
    // i advances only for kept entries; after removeAt the next entry sits at i.
    for (qsizetype i = 0; i < m_pending.size();) {
        Pending &p = m_pending[i];
        if (p.renamed) {
            ++i;
            continue;
        }
        QString error;
        if (FileSync::replaceFile(p.tempPath, p.targetPath, &error)) {
            p.renamed = true;
            folders.insert(QFileInfo(p.targetPath).absolutePath());
            ++i;
            continue;
        }
        // Something else holds the name (a folder, a file we may not replace): this photo
        // is not stored, the others are.
        m_db.executeSql(QStringLiteral("DELETE FROM photos WHERE id = ?"), {p.rowId});
        failures.push_back({p.source, GeneralException(QStringLiteral("Cannot write photo file %1: %2")
                                                           .arg(p.targetPath, error)).text()});
        remove_(p);
        m_pending.removeAt(i);
    }
    // Each folder that received a file is synced once, after all renames.
    for (const QString &f : folders)
        FileSync::syncFolder(f);
    return failures;
}

// Clears the list without deleting any file.
void PhotoImportBatch::committed() {
    m_pending.clear();
    m_pendingBytes = 0;
}

void PhotoImportBatch::discard() {
    for (const Pending &p : m_pending)
        remove_(p);
    m_pending.clear();
    m_pendingBytes = 0;
}
