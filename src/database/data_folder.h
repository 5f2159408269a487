#pragma once
#include <QString>

// Where the catalogue lives: Documents/Kelmora with the database file and the photos folder.
// Each lookup creates the folder (with its parents) when it is missing.
namespace DataFolder {
QString path();
// path() + "/photos", created on demand.
QString photosPath();
// path() + "/archaeological_finds.db".
QString databaseFilePath();
inline constexpr const char *databaseFileName = "archaeological_finds.db";
// The same path as databaseFilePath() without creating anything (for objects that must not
// touch the disk before their first use).
QString databaseFilePathUncreated();
// The photos folder's path without creating anything (a scan of a missing folder finds nothing).
QString photosPathUncreated();
}  // namespace DataFolder
