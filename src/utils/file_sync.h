#pragma once
// Making written files durable in bulk. A sync per file costs a disk flush each; where the
// platform can, one call covers every file written so far.
#include <QString>
#include <QStringList>

namespace FileSync {

// Makes the contents of the given closed files durable. On Linux one sync of their file
// system; elsewhere one flush per file. Throws GeneralException on a failure.
void syncContents(const QStringList &paths);

// Starts writing an open file's written bytes to the disk without waiting for it (Linux), so
// that a later syncContents() of many files finds most of them written already. A no-op
// elsewhere, and never an error: the later sync is what counts.
void startWriteback(int fd);

// Makes one closed file's contents durable (one flush of that file, where syncContents
// would flush the whole file system). Throws GeneralException on a failure.
void syncFile(const QString &path);

// Makes the names created or replaced in a folder (renames into it) durable. Throws
// GeneralException on a failure; a no-op where folders cannot be flushed (Windows).
void syncFolder(const QString &folder);

// Renames `from` to `to`, replacing an existing file at `to` in one step.
// Returns false with the system's error text when it fails.
bool replaceFile(const QString &from, const QString &to, QString *error);

}  // namespace FileSync
