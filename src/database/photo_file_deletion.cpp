/*
 * Deletes a photo file that a stored path names, but only when that path resolves to a regular
 * file whose canonical path lies inside the canonical photos folder and no photo row names the
 * same last path segment. The private run() does the locating, the containment test and the
 * removal. The two deleteFile overloads differ only in how they answer "is this name still used".
 * One runs a query for each file. The other looks the name up in a set built once by
 * namedFileKeys, so its answers reflect the rows as they were when the set was read.
 */
#include "database/photo_file_deletion.h"

#include "database/app_database.h"
#include "utils/errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace PhotoFileDeletion {

namespace {

// Used both for the photos-folder prefix test and for name keys, so that Windows treats "IMG.JPG"
// and "img.jpg" as one file.
Qt::CaseSensitivity pathCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// The file a stored path names here: as written, or with this platform's separators.
QString locate(const QString &storedPath) {
    if (storedPath.isEmpty())
        return {};
    if (QFileInfo(storedPath).isFile())
        return storedPath;
    // Fallback when the stored text is not a file as written: on Linux, "a\b.jpg" becomes
    // "a/b.jpg". The result is empty when neither form names a regular file.
    QString alternative = storedPath;
    alternative.replace(QLatin1Char('/'), QDir::separator());
    alternative.replace(QLatin1Char('\\'), QDir::separator());
    return QFileInfo(alternative).isFile() ? alternative : QString();
}

Outcome run(const QString &storedPath, const QString &photosFolder,
            const std::function<bool(const QString &key)> &isNamed) {
    const QString file = locate(storedPath);
    if (file.isEmpty())
        return Outcome::NoFile;

    // Canonical paths resolve links and "..", so "photos/../x.jpg" fails the prefix test. The
    // appended "/" keeps a sibling "photos2" from matching "photos". A missing folder gives an
    // empty path, and the file is kept.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString photos = QFileInfo(photosFolder).canonicalFilePath();
    if (canonical.isEmpty() || photos.isEmpty() ||
        !canonical.startsWith(photos + QLatin1Char('/'), pathCase())) {
        qDebug().noquote() << QStringLiteral("Keeping file outside the photos folder: ") + file;
        return Outcome::OutsidePhotos;
    }
    // A link inside the folder is named by its own name or by its target's.
    if (isNamed(nameKey(file)) || isNamed(nameKey(canonical))) {
        qDebug().noquote() << QStringLiteral("Keeping file used by another photo: ") + file;
        return Outcome::StillNamed;
    }
    QFile target(file);
    // Reached only after both checks let the file go, so a throw here always concerns a file that
    // should have been deleted.
    if (!target.remove())
        throw GeneralException(QStringLiteral("Cannot delete photo file %1: %2").arg(file, target.errorString()));
    return Outcome::Deleted;
}

}  // namespace

QString nameKey(const QString &path) {
    // cut is -1 when there is no separator, so mid(0) returns the whole path. For example,
    // "C:\x\IMG_1.JPG" gives "IMG_1.JPG", which becomes "img_1.jpg" on Windows.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    return pathCase() == Qt::CaseInsensitive ? name.toCaseFolded() : name;
}

QSet<QString> namedFileKeys(AppDatabase &db) {
    // Stepped in place rather than through querySql: a catalogue holds a hundred thousand rows
    // and only one text of each is wanted.
    QSet<QString> keys;
    Statement s(db.connection(), QStringLiteral("SELECT local_path FROM photos"));
    const int column = s.columnIndex("local_path");
    while (s.step())
        keys.insert(nameKey(s.columnText(column)));
    return keys;
}

Outcome deleteFile(AppDatabase &db, const QString &storedPath, const QString &photosFolder) {
    return run(storedPath, photosFolder, [&db](const QString &key) {
        // An empty key, from a path ending in a separator, never counts as named.
        if (key.isEmpty())
            return false;
        QList<Row> rows;
        if (pathCase() == Qt::CaseInsensitive) {
            // SQLite folds ASCII letters only; compare every name here instead.
            rows = db.querySql(QStringLiteral("SELECT local_path FROM photos"));
        } else {
            // substr with a negative start takes the last n characters. The length is therefore
            // counted in code points (toUcs4), as SQLite counts them. For key "a.jpg", the tail
            // "/a.jpg" has length 6 and matches "x\y\a.jpg" after REPLACE. The second condition
            // matches bare names.
            const QString tail = QLatin1Char('/') + key;
            rows = db.querySql(QStringLiteral("SELECT local_path FROM photos "
                                              "WHERE substr(REPLACE(local_path, '\\', '/'), -?) = ? "
                                              "OR local_path = ?"),
                               {qint64(tail.toUcs4().size()), tail, key});
        }
        // The same nameKey comparison is applied to whatever rows came back, which on Windows
        // means every row.
        for (const Row &row : rows)
            if (nameKey(row.value(QStringLiteral("local_path")).toString()) == key)
                return true;
        return false;
    });
}

Outcome deleteFile(const QSet<QString> &namedKeys, const QString &storedPath, const QString &photosFolder) {
    return run(storedPath, photosFolder, [&namedKeys](const QString &key) { return namedKeys.contains(key); });
}

}  // namespace PhotoFileDeletion
