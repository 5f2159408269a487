/*
 * Keeps each find's photo files in the photos folder in step with their rows in the photos table.
 * savePhoto and copyPhoto check the find and the own name, then look for a row matching by own
 * name or by normalized path. A new photo goes to store_, which writes the whole file through
 * QSaveFile and only then inserts its row. copyPhoto and addPhotosFromFiles choose the name
 * through freeOwnName_, which compares bytes, so a different picture whose name is taken gets a
 * numbered name. addPhotosFromFiles reads its files in groups outside any transaction, then writes
 * each group through one PhotoImportBatch inside a transaction, calling makeFinal before the
 * transaction ends and committed or discard after it.
 */
#include "services/photo_service.h"

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/photo_file_deletion.h"
#include "services/photo_import_batch.h"
#include "utils/errors.h"
#include "utils/write_errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>

namespace {

// "IMG_0001.jpg" -> "IMG_0001 (2).jpg"; a name without extension gets the number at its end.
QString numberedName(const QString &name, int n) {
    // The last dot splits off the extension, so "a.tar.gz" with 2 gives "a.tar (2).gz". A dot at
    // index 0 (".hidden") or no dot at all puts the number at the end.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    if (dot <= 0)
        return name + suffix;
    return name.left(dot) + suffix + name.mid(dot);
}

bool fileHoldsBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // The size test comes first so a file of another length is never read. A missing file reports
    // size 0 and then fails to open, so it never matches, not even empty bytes.
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

}  // namespace

// Rejects any name that, joined after "<findId>_", would be a path of its own rather than one file
// name. Both separators are refused on every platform.
void PhotoService::requirePlainName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        throw GeneralException(QStringLiteral("Invalid photo file name: ") + name);
}

QString PhotoService::normalizePath(const QString &path) {
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString PhotoService::getPhotosDirectory() {
    const QString folder = DataFolder::path() + QStringLiteral("/photos");
    // mkpath also succeeds when the folder already exists. The result uses native separators, so
    // on Windows the target paths built from it hold backslashes until normalizePath replaces
    // them.
    if (!QDir().mkpath(folder))
        throw GeneralException(QStringLiteral("Cannot create the photos folder: ") + folder);
    return QDir::toNativeSeparators(folder);
}

void PhotoService::requireFind_(qint64 findId) {
    if (!m_db.getFindById(findId))
        throw GeneralException(
            QStringLiteral("Cannot save photo: Find with ID %1 does not exist").arg(findId));
}

// For find 12 and "IMG_0001.jpg" this gives "<photos>/12_IMG_0001.jpg" with the native separator;
// the id prefix keeps the same own name of two finds apart.
QString PhotoService::targetPath_(qint64 findId, const QString &ownName) {
    return getPhotosDirectory() + QDir::separator() + QString::number(findId) +
           QLatin1Char('_') + ownName;
}

PhotoService::Existing PhotoService::findExisting_(qint64 findId, const QString &ownName,
                                                   const QString &normalizedPath) {
    Existing result;
    QList<Row> rows = m_db.querySql(
        QStringLiteral("SELECT id, local_path FROM photos WHERE find_id = ? AND filename = ?"),
        {findId, ownName});
    // A row of the same find and own name counts as ByName whatever its path. The path lookup
    // covers all finds. paths collects each matching row's local_path for freeOwnName_'s byte
    // comparison.
    if (!rows.isEmpty()) {
        result.match = Match::ByName;
    } else {
        // Older rows may hold backslashes: compare with them replaced.
        rows = m_db.querySql(
            QStringLiteral("SELECT id, local_path FROM photos WHERE REPLACE(local_path, '\\', '/') = ?"),
            {normalizedPath});
        if (rows.isEmpty())
            return result;
        result.match = Match::ByPath;
    }
    for (const Row &row : rows)
        result.paths << row.value(QStringLiteral("local_path")).toString();
    return result;
}

void PhotoService::store_(qint64 findId, const QString &ownName, const QString &targetPath,
                          const QByteArray &bytes, const QString &photoType) {
    // A failed write leaves any earlier file at targetPath intact, and the reason is read before
    // cancelWriting. The row is inserted only after commit() succeeded, with the normalized path
    // and the byte count as size.
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly) || !WriteErrors::writeAll(file, bytes) || !WriteErrors::flushAll(file) ||
        !file.commit()) {
        const QString error = WriteErrors::reason(file);
        file.cancelWriting();
        throw GeneralException(QStringLiteral("Cannot write photo file %1: %2").arg(targetPath, error));
    }
    m_db.insertPhoto(PhotosCompanion::insert(findId, ownName, normalizePath(targetPath),
                                             std::optional<qint64>(bytes.size()),
                                             std::optional<QString>(photoType)));
}

bool PhotoService::savePhoto(qint64 findId, const QString &fileName, const QByteArray &bytes,
                             const QString &photoType) {
    requireFind_(findId);
    requirePlainName(fileName);
    const QString target = targetPath_(findId, fileName);
    const QString normalized = normalizePath(target);
    const Existing existing = findExisting_(findId, fileName, normalized);
    // Unlike copyPhoto, no bytes are compared: any ByName or ByPath match is a duplicate and
    // nothing is written.
    if (existing.match == Match::ByName) {
        qDebug().noquote() << QStringLiteral("Skipping duplicate photo (DB match): %1 for find %2")
                                  .arg(fileName)
                                  .arg(findId);
        return false;
    }
    if (existing.match == Match::ByPath) {
        qDebug().noquote() << QStringLiteral("Skipping duplicate photo (path match): ") + normalized;
        return false;
    }
    store_(findId, fileName, target, bytes, photoType);
    return true;
}

QByteArray PhotoService::readSource_(const QString &sourcePath) {
    if (!QFileInfo(sourcePath).isFile())
        throw GeneralException(QStringLiteral("Source file does not exist: ") + sourcePath);
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw GeneralException(QStringLiteral("Cannot read file %1: %2").arg(sourcePath, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll takes the whole file into memory. This check turns a read that stopped partway into
    // a throw instead of short bytes.
    if (file.error() != QFileDevice::NoError)
        throw GeneralException(QStringLiteral("Cannot read file %1: %2").arg(sourcePath, file.errorString()));
    return bytes;
}

std::optional<QString> PhotoService::freeOwnName_(qint64 findId, const QString &name, const QByteArray &bytes,
                                                  const std::function<QString(const QString &)> &fileAt) {
    requireFind_(findId);
    requirePlainName(name);
    // A taken name holds either this very picture (a duplicate) or another one that happens
    // to share the name: that one is kept and this one goes under the next free number.
    for (int n = 1; n < 10000; ++n) {
        const QString ownName = n == 1 ? name : numberedName(name, n);
        const QString target = targetPath_(findId, ownName);
        const QString normalized = normalizePath(target);
        const Existing existing = findExisting_(findId, ownName, normalized);
        if (existing.match == Match::None)
            return ownName;
        // Both the file at the candidate's own target path and each matching row's file are
        // compared through fileAt. Any one with identical bytes makes it a duplicate; otherwise
        // the next number is tried.
        bool same = fileHoldsBytes(fileAt(target), bytes);
        for (const QString &stored : existing.paths)
            same = same || fileHoldsBytes(fileAt(stored), bytes);
        if (same) {
            if (existing.match == Match::ByName)
                qDebug().noquote() << QStringLiteral("Skipping duplicate photo (DB match): %1 for find %2")
                                          .arg(ownName)
                                          .arg(findId);
            else
                qDebug().noquote() << QStringLiteral("Skipping duplicate photo (path match): ") + normalized;
            return std::nullopt;
        }
    }
    throw GeneralException(QStringLiteral("No free file name for photo: ") + name);
}

bool PhotoService::copyPhoto(qint64 findId, const QString &sourcePath, const QString &photoType) {
    const QByteArray bytes = readSource_(sourcePath);
    const std::optional<QString> ownName =
        freeOwnName_(findId, QFileInfo(sourcePath).fileName(), bytes, [](const QString &path) { return path; });
    if (!ownName)
        return false;
    store_(findId, *ownName, targetPath_(findId, *ownName), bytes, photoType);
    return true;
}

int PhotoService::addPhotosFromFiles(qint64 findId, const QStringList &sourcePaths, const QString &photoType,
                                     qint64 batchBytes) {
    struct Picked {
        QString path;
        QByteArray bytes;
    };
    // One batch serves every group; its destructor removes whatever is still pending when an
    // exception leaves this method.
    PhotoImportBatch batch(*this);
    // A photo of this run still sits under its temporary name until its batch commits.
    const auto fileAt = [&batch](const QString &path) {
        const QString pending = batch.pendingFile(path);
        return pending.isEmpty() ? path : pending;
    };
    int stored = 0;
    qsizetype next = 0;
    while (next < sourcePaths.size()) {
        QList<Picked> picked;
        qint64 bytes = 0;
        std::exception_ptr failure;
        // A group takes at least one file and keeps taking while the bytes read so far are below
        // batchBytes, so it can overshoot by one file: with 64 MiB and 40 MiB files it holds two,
        // 80 MiB. A read failure ends the group, and the files read before it are still stored.
        while (next < sourcePaths.size() && (picked.isEmpty() || bytes < batchBytes)) {
            try {
                picked.push_back({sourcePaths[next], readSource_(sourcePaths[next])});
            } catch (...) {
                failure = std::current_exception();
                break;
            }
            bytes += picked.last().bytes.size();
            ++next;
        }
        // An empty group means its first read threw, so that error is thrown before any
        // transaction starts.
        if (picked.isEmpty())
            std::rethrow_exception(failure);
        int storedHere = 0;
        try {
            m_db.transaction([&] {
                for (const Picked &p : std::as_const(picked)) {
                    // While the connection is still in its transaction, a failed photo is recorded
                    // and ends the loop. The photos saved before it stay in the batch and are
                    // still made final and committed.
                    try {
                        const std::optional<QString> ownName =
                            freeOwnName_(findId, QFileInfo(p.path).fileName(), p.bytes, fileAt);
                        // A duplicate (no own name, or save returning false) is not counted.
                        if (ownName && batch.save(findId, *ownName, photoType, p.path,
                                                  [&](QIODevice &out) {
                                                      if (!WriteErrors::writeAll(out, p.bytes))
                                                          throw GeneralException(QStringLiteral("Cannot write photo file %1: %2")
                                                                                     .arg(targetPath_(findId, *ownName), WriteErrors::reason(out)));
                                                  }))
                            ++storedHere;
                    } catch (...) {
                        // A failure that took the transaction with it leaves nothing to keep.
                        if (!m_db.connection().inTransaction())
                            throw;
                        failure = std::current_exception();
                        break;
                    }
                }
                // A photo that cannot take its name loses its row and is the failure to report
                // (it came before any later one); the others of the batch are stored.
                const QVector<PhotoImportBatch::Failure> unnamed = batch.makeFinal();
                // save had already counted the unnamed photos: 5 saved with 1 unnamed leaves 4.
                // The first unnamed one replaces any failure recorded earlier.
                storedHere -= static_cast<int>(unnamed.size());
                if (!unnamed.isEmpty())
                    failure = std::make_exception_ptr(KelmoraError(unnamed.first().error));
            });
        } catch (...) {
            // Whatever ended the transaction, the batch's files, renamed or not, are removed
            // before the error goes on.
            batch.discard();
            throw;
        }
        batch.committed();
        // stored grows by the committed group before its recorded failure is rethrown. The count
        // reaches the caller only when every group ends without a failure.
        stored += storedHere;
        if (failure)
            std::rethrow_exception(failure);
    }
    return stored;
}

void PhotoService::deletePhoto(qint64 photoId, const QString &localPath) {
    // The row goes first so that PhotoFileDeletion's test for rows still naming the file no longer
    // sees it.
    m_db.updateSql(QStringLiteral("DELETE FROM photos WHERE id = ?"), {photoId});
    PhotoFileDeletion::deleteFile(m_db, localPath, getPhotosDirectory());
}
