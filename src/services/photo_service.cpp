#include "services/photo_service.h"

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/photo_file_deletion.h"
#include "utils/errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// "IMG_0001.jpg" -> "IMG_0001 (2).jpg"; a name without extension gets the number at its end.
QString numberedName(const QString &name, int n) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    if (dot <= 0)
        return name + suffix;
    return name.left(dot) + suffix + name.mid(dot);
}

bool fileHoldsBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

}  // namespace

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
    if (!QDir().mkpath(folder))
        throw GeneralException(QStringLiteral("Cannot create the photos folder: ") + folder);
    return QDir::toNativeSeparators(folder);
}

void PhotoService::requireFind_(qint64 findId) {
    if (!m_db.getFindById(findId))
        throw GeneralException(
            QStringLiteral("Cannot save photo: Find with ID %1 does not exist").arg(findId));
}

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
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString error = file.errorString();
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

bool PhotoService::copyPhoto(qint64 findId, const QString &sourcePath, const QString &photoType) {
    const QFileInfo source(sourcePath);
    if (!source.isFile())
        throw GeneralException(QStringLiteral("Source file does not exist: ") + sourcePath);
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw GeneralException(QStringLiteral("Cannot read file %1: %2").arg(sourcePath, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw GeneralException(QStringLiteral("Cannot read file %1: %2").arg(sourcePath, file.errorString()));
    file.close();

    requireFind_(findId);
    const QString name = source.fileName();
    requirePlainName(name);
    // A taken name holds either this very picture (a duplicate) or another one that happens
    // to share the name: that one is kept and this one goes under the next free number.
    for (int n = 1; n < 10000; ++n) {
        const QString ownName = n == 1 ? name : numberedName(name, n);
        const QString target = targetPath_(findId, ownName);
        const QString normalized = normalizePath(target);
        const Existing existing = findExisting_(findId, ownName, normalized);
        if (existing.match == Match::None) {
            store_(findId, ownName, target, bytes, photoType);
            return true;
        }
        bool same = fileHoldsBytes(target, bytes);
        for (const QString &stored : existing.paths)
            same = same || fileHoldsBytes(stored, bytes);
        if (same) {
            if (existing.match == Match::ByName)
                qDebug().noquote() << QStringLiteral("Skipping duplicate photo (DB match): %1 for find %2")
                                          .arg(ownName)
                                          .arg(findId);
            else
                qDebug().noquote() << QStringLiteral("Skipping duplicate photo (path match): ") + normalized;
            return false;
        }
    }
    throw GeneralException(QStringLiteral("No free file name for photo: ") + name);
}

int PhotoService::addPhotosFromFiles(qint64 findId, const QStringList &sourcePaths,
                                     const QString &photoType) {
    int stored = 0;
    for (const QString &path : sourcePaths)
        if (copyPhoto(findId, path, photoType))
            ++stored;
    return stored;
}

void PhotoService::deletePhoto(qint64 photoId, const QString &localPath) {
    m_db.updateSql(QStringLiteral("DELETE FROM photos WHERE id = ?"), {photoId});
    PhotoFileDeletion::deleteFile(m_db, localPath, getPhotosDirectory());
}
