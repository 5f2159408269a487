#include "database/restore_swap.h"

#include "utils/errors.h"
#include "utils/file_sync.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace {

bool exists(const QString &path) {
    // A dangling link counts too: it must be moved like any other entry.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

}  // namespace

bool RestoreFileOps::rename(const QString &from, const QString &to) { return QDir().rename(from, to); }

bool RestoreFileOps::remove(const QString &path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    if (!exists(path))
        return true;
    return QFile::remove(path);
}

bool RestoreFileOps::makeDir(const QString &path) { return QDir().mkpath(path); }

bool RestoreFileOps::writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

// A FileSync call as the file operations report: false (the reason logged) on a failure.
template <typename F>
bool succeeded(F sync) {
    try {
        sync();
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << e.what();
        return false;
    }
}

}  // namespace

bool RestoreFileOps::syncFiles(const QStringList &paths) {
    return succeeded([&] { FileSync::syncContents(paths); });
}

bool RestoreFileOps::syncFile(const QString &path) {
    return succeeded([&] { FileSync::syncFile(path); });
}

bool RestoreFileOps::syncFolder(const QString &path) {
    return succeeded([&] { FileSync::syncFolder(path); });
}

RestoreFileOps &RestoreFileOps::standard() {
    static RestoreFileOps ops;
    return ops;
}

RestoreLayout::RestoreLayout(const QString &databaseFile) {
    const QFileInfo info(databaseFile);
    m_folder = info.absolutePath();
    m_dbName = info.fileName();
}

QStringList RestoreLayout::liveNames() const {
    return {m_dbName, m_dbName + QStringLiteral("-wal"), m_dbName + QStringLiteral("-shm"), QStringLiteral("photos")};
}

QStringList RestoreLayout::stagedNames() const { return {m_dbName, QStringLiteral("photos")}; }

namespace RestoreSwap {

namespace {

// A folder goes to the trash under a name of its own (one rename, whatever it holds); a file is
// removed at once.
bool discard(const RestoreLayout &layout, RestoreFileOps &ops, const QString &path) {
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return ops.remove(path);
    return ops.rename(path, layout.trashPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Everything found aside goes back over whatever stands in its place. The originals were all
// moved aside before anything staged moved in, so a name found aside is always the original.
bool undo(const RestoreLayout &layout, RestoreFileOps &ops) {
    bool ok = true;
    for (const QString &name : layout.liveNames()) {
        const QString asidePath = layout.aside() + QLatin1Char('/') + name;
        if (!exists(asidePath))
            continue;
        const QString live = layout.dataFolder() + QLatin1Char('/') + name;
        if (exists(live) && !discard(layout, ops, live)) {
            ok = false;
            continue;
        }
        if (!ops.rename(asidePath, live))
            ok = false;
    }
    // The originals are back on the disk before the journal that would bring them back goes.
    if (!ok || !ops.syncFolder(layout.dataFolder()))
        return false;  // the journal stays: the next open tries again
    if (exists(layout.journal()) && !ops.remove(layout.journal()))
        return false;
    if (exists(layout.aside()))
        discard(layout, ops, layout.aside());
    if (exists(layout.staging()))
        discard(layout, ops, layout.staging());
    return true;
}

[[noreturn]] void failAndUndo(const RestoreLayout &layout, RestoreFileOps &ops, const QString &what) {
    if (!undo(layout, ops))
        qWarning().noquote() << "Restore: the old catalogue could not be put back yet; it is retried at the next start";
    throw GeneralException(what);
}

// Removes one entry; one that is gone already counts as removed.
bool removeEntry(const QString &path, bool isDir) {
    if (isDir ? QDir().rmdir(path) : QFile::remove(path))
        return true;
    return !exists(path);
}

// Files first, then the folders deepest first; links are removed, never followed.
bool removeTree(const QString &root, const std::atomic<bool> *stop) {
    bool ok = true;
    QStringList folders;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir() && !info.isSymLink())
            folders.append(path);
        else
            ok = removeEntry(path, false) && ok;
    }
    for (auto f = folders.crbegin(); f != folders.crend(); ++f)
        ok = removeEntry(*f, true) && ok;
    return removeEntry(root, true) && ok;
}

}  // namespace

void swapIn(const RestoreLayout &layout, const std::function<void()> &closeDatabase, RestoreFileOps &ops) {
    const QString folder = layout.dataFolder() + QLatin1Char('/');
    // Every staged name has a live original to move aside, so an undo never mistakes a staged
    // file for the original.
    if (!exists(layout.photos()) && !ops.makeDir(layout.photos()))
        throw GeneralException(QStringLiteral("Cannot create %1").arg(layout.photos()));
    if (!exists(layout.database()) && !ops.writeFile(layout.database(), QByteArray()))
        throw GeneralException(QStringLiteral("Cannot create %1").arg(layout.database()));
    if (exists(layout.aside()) && !discard(layout, ops, layout.aside()))
        throw GeneralException(QStringLiteral("Cannot remove %1").arg(layout.aside()));
    // The journal is on the disk before the first move: a start after a power cut sees it.
    if (!ops.writeFile(layout.journal(), QByteArrayLiteral("restore in progress\n")))
        throw GeneralException(QStringLiteral("Cannot write %1").arg(layout.journal()));
    if (!ops.syncFolder(layout.dataFolder())) {
        ops.remove(layout.journal());
        throw GeneralException(QStringLiteral("Cannot flush %1").arg(layout.dataFolder()));
    }
    try {
        closeDatabase();
    } catch (...) {
        ops.remove(layout.journal());
        throw;
    }
    if (!ops.makeDir(layout.aside()))
        failAndUndo(layout, ops, QStringLiteral("Cannot create %1").arg(layout.aside()));
    for (const QString &name : layout.liveNames()) {
        if (!exists(folder + name))
            continue;
        if (!ops.rename(folder + name, layout.aside() + QLatin1Char('/') + name))
            failAndUndo(layout, ops, QStringLiteral("Cannot move %1 aside").arg(folder + name));
    }
    for (const QString &name : layout.stagedNames()) {
        if (!ops.rename(layout.staging() + QLatin1Char('/') + name, folder + name))
            failAndUndo(layout, ops, QStringLiteral("Cannot move the restored %1 in").arg(name));
    }
    // Both folders that received entries, before the journal goes: a removed journal then
    // always means the whole new catalogue is on the disk.
    if (!ops.syncFolder(layout.aside()))
        failAndUndo(layout, ops, QStringLiteral("Cannot flush %1").arg(layout.aside()));
    if (!ops.syncFolder(layout.dataFolder()))
        failAndUndo(layout, ops, QStringLiteral("Cannot flush %1").arg(layout.dataFolder()));
    if (!ops.remove(layout.journal()))
        failAndUndo(layout, ops, QStringLiteral("Cannot remove %1").arg(layout.journal()));
    // The commit itself; until it is on the disk the old catalogue is still aside, whole.
    if (!ops.syncFolder(layout.dataFolder()))
        failAndUndo(layout, ops, QStringLiteral("Cannot flush %1").arg(layout.dataFolder()));
    // Done: the old catalogue waits in the trash for removeTrash(); an aside left because the
    // rename failed becomes trash at the next recover().
    if (!discard(layout, ops, layout.aside()))
        qWarning().noquote() << "Restore: the replaced catalogue could not be moved to the trash:" << layout.aside();
    if (!ops.remove(layout.staging()))  // empty by now
        qWarning().noquote() << "Restore: the staging folder could not be deleted:" << layout.staging();
}

bool removeTrash(const RestoreLayout &layout, const std::atomic<bool> *stop) {
    bool ok = true;
    const QFileInfo prefix(layout.trashPrefix());
    for (const QString &name : QDir(layout.dataFolder()).entryList({prefix.fileName() + QLatin1Char('*')},
                                                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (stop && stop->load())
            return false;
        ok = removeTree(layout.dataFolder() + QLatin1Char('/') + name, stop) && ok;
    }
    return ok;
}

bool recover(const RestoreLayout &layout, RestoreFileOps &ops) {
    if (exists(layout.journal()))
        return undo(layout, ops);
    bool ok = true;
    if (exists(layout.aside()))
        ok = discard(layout, ops, layout.aside()) && ok;
    if (exists(layout.staging()))
        ok = discard(layout, ops, layout.staging()) && ok;
    return ok;
}

}  // namespace RestoreSwap

TrashRemover::TrashRemover(RestoreLayout layout) : m_layout(std::move(layout)) {}

TrashRemover::~TrashRemover() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void TrashRemover::start() {
    std::lock_guard lock(m_mutex);
    if (m_running) {
        m_again = true;
        return;
    }
    if (m_thread.joinable())
        m_thread.join();  // it has ended: m_running is cleared as its last step
    m_running = true;
    m_again = false;
    m_thread = std::thread([this] { run_(); });
}

bool TrashRemover::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void TrashRemover::waitForDone() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_running; });
}

void TrashRemover::run_() {
    for (;;) {
        if (!RestoreSwap::removeTrash(m_layout, &m_stop) && !m_stop)
            qWarning().noquote() << "A replaced catalogue could not be deleted in" << m_layout.dataFolder();
        std::lock_guard lock(m_mutex);
        if (!m_again || m_stop) {
            m_running = false;
            m_done.notify_all();
            return;
        }
        m_again = false;
    }
}
