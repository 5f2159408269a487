/*
 * Wraps platform calls that make written files and folder entries durable, and that replace a file
 * by renaming. Syncing failures throw GeneralException with the text "Cannot sync <path>:
 * <reason>". replaceFile reports through its bool result and an optional error text instead. On
 * Linux one syncfs covers the first path's whole file system, on Windows each file's handle is
 * flushed, and elsewhere each file is fsynced. startWriteback can be called while files are still
 * open, so that the later single syncContents has less left to flush.
 */
#include "utils/file_sync.h"

#include "utils/errors.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileSync {

namespace {

#ifndef Q_OS_WIN
// Reads errno, so it must run right after the failing call, before anything else can change errno.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// An fd that is closed whatever happens.
struct Fd {
    int fd;
    // A failed open stores a negative value, which the destructor then leaves unclosed.
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};
#endif

[[noreturn]] void fail(const QString &what, const QString &path, const QString &why) {
    throw GeneralException(QStringLiteral("Cannot %1 %2: %3").arg(what, path, why));
}

}  // namespace

void syncContents(const QStringList &paths) {
    if (paths.isEmpty())
        return;
#if defined(Q_OS_LINUX)
    // syncfs writes back every dirty page of the file system once, instead of one journal
    // commit per file; all the files passed here lie on the same one.
    const Fd fd(::open(QFile::encodeName(paths.first()).constData(), O_RDONLY | O_CLOEXEC));
    // Only the first path is opened, since syncfs flushes the whole file system that holds it.
    if (fd.fd < 0)
        fail(QStringLiteral("sync"), paths.first(), systemError());
    if (::syncfs(fd.fd) != 0)
        fail(QStringLiteral("sync"), paths.first(), systemError());
#elif defined(Q_OS_WIN)
    for (const QString &path : paths) {
        QFile file(path);
        // FlushFileBuffers needs a handle with write access, hence ReadWrite.
        if (!file.open(QIODevice::ReadWrite))
            fail(QStringLiteral("sync"), path, file.errorString());
        // Maps the C runtime descriptor behind QFile to its Win32 handle.
        const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
        if (h == INVALID_HANDLE_VALUE || !FlushFileBuffers(h))
            fail(QStringLiteral("sync"), path, QStringLiteral("FlushFileBuffers failed (%1)").arg(GetLastError()));
    }
#else
    for (const QString &path : paths) {
        const Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (fd.fd < 0 || ::fsync(fd.fd) != 0)
            fail(QStringLiteral("sync"), path, systemError());
    }
#endif
}

void startWriteback(int fd) {
#if defined(Q_OS_LINUX)
    if (fd >= 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
#endif
}

void syncFile(const QString &path) {
#ifdef Q_OS_WIN
    syncContents({path});  // one FlushFileBuffers there
#else
    const Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0 || ::fsync(fd.fd) != 0)
        fail(QStringLiteral("sync"), path, systemError());
#endif
}

void syncFolder(const QString &folder) {
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
#else
    // O_DIRECTORY makes the open fail on a non-folder; fsync of the folder persists its entries,
    // such as a completed rename.
    const Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd < 0 || ::fsync(fd.fd) != 0)
        fail(QStringLiteral("sync"), folder, systemError());
#endif
}

bool replaceFile(const QString &from, const QString &to, QString *error) {
#ifdef Q_OS_WIN
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error)
        *error = QStringLiteral("MoveFileEx failed (%1)").arg(GetLastError());
    return false;
#else
    // POSIX rename replaces an existing target in one atomic step within one file system.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // The error pointer may be null when the caller wants only the result.
    if (error)
        *error = systemError();
    return false;
#endif
}

}  // namespace FileSync
