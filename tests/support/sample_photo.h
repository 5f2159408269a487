#pragma once
// A photo as an import leaves one: a JPEG in the photos folder and its row. Header-only, so the
// support library needs no database or services library of its own.
#include <QDateTime>
#include <QSize>
#include <QString>
#include <optional>

#include "database/app_database.h"
#include "services/photo_service.h"
#include "support/image_files.h"

// The stored file's path; empty when it could not be written (no row is added then).
inline QString addStoredPhoto(AppDatabase &db, qint64 findId, const QString &name, const std::optional<QString> &type,
                              QSize size) {
    const QString path = PhotoService::getPhotosDirectory() + QStringLiteral("/%1_%2").arg(findId).arg(name);
    if (!ImageFiles::write(path, ImageFiles::jpeg(size)))
        return QString();
    PhotosCompanion c;
    c.findId = findId;
    c.filename = name;
    c.localPath = path;
    c.photoType = type;
    c.createdAt = QDateTime::currentDateTime();
    db.insertPhoto(c);
    return path;
}
