/*
 * Builds the catalogue's paths under the user's Documents folder. path() and photosPath() run
 * mkpath on every call before returning their folder, while the two Uncreated functions assemble
 * the same strings without touching the disk.
 */
#include "database/data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace DataFolder {

QString path() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                           QStringLiteral("/Kelmora");
    // The return value of mkpath is ignored; the path string is returned either way.
    QDir().mkpath(folder);
    return folder;
}

QString photosPath() {
    const QString folder = path() + QStringLiteral("/photos");
    QDir().mkpath(folder);
    return folder;
}

QString databaseFilePathUncreated() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Kelmora/") + QLatin1String(databaseFileName);
}

QString photosPathUncreated() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kelmora/photos");
}

QString databaseFilePath() { return path() + QLatin1Char('/') + QLatin1String(databaseFileName); }

}  // namespace DataFolder
