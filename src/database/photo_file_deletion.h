#pragma once
// The one rule by which the program deletes a photo file that a stored path names.
//
// Stored paths are outside input (old rows, a restored backup from another computer), so a
// file goes only when its canonical path lies inside the photos folder and no photo row still
// names it. A row names a file when its path, backslashes read as "/", ends in "/" + the
// file's name (a bare name counts too); the folder part is ignored, since after a restore under
// another home folder every row carries another machine's prefix. Windows compares names
// without regard to case.
#include <QSet>
#include <QString>

class AppDatabase;

namespace PhotoFileDeletion {

enum class Outcome {
    Deleted,
    NoFile,         // nothing at the stored path
    OutsidePhotos,  // kept: the file does not lie inside the photos folder
    StillNamed,     // kept: a photo row still names it
};

// The key by which rows and files are matched: the last "/" or "\" segment, case-folded on
// Windows.
QString nameKey(const QString &path);

// The keys of every name the photo rows name, read in one statement (for many files at once).
QSet<QString> namedFileKeys(AppDatabase &db);

// Deletes the file at storedPath under the rule above, asking the database whether a row
// still names it. Throws GeneralException when the file should go but cannot be removed.
Outcome deleteFile(AppDatabase &db, const QString &storedPath, const QString &photosFolder);

// The same against keys read beforehand with namedFileKeys().
Outcome deleteFile(const QSet<QString> &namedKeys, const QString &storedPath, const QString &photosFolder);

}  // namespace PhotoFileDeletion
