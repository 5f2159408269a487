#include "database/restore_swap.h"

#include "utils/errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <thread>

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

// Everything found aside goes back over whatever stands in its place. The originals were all
// moved aside before anything staged moved in, so a name found aside is always the original.
bool undo(const RestoreLayout &layout, RestoreFileOps &ops) {
    bool ok = true;
    for (const QString &name : layout.liveNames()) {
        const QString asidePath = layout.aside() + QLatin1Char('/') + name;
        if (!exists(asidePath))
            continue;
        const QString live = layout.dataFolder() + QLatin1Char('/') + name;
        if (exists(live) && !ops.remove(live)) {
            ok = false;
            continue;
        }
        if (!ops.rename(asidePath, live))
            ok = false;
    }
    if (!ok)
        return false;  // the journal stays: the next open tries again
    if (exists(layout.journal()) && !ops.remove(layout.journal()))
        return false;
    ops.remove(layout.aside());
    ops.remove(layout.staging());
    return true;
}

[[noreturn]] void failAndUndo(const RestoreLayout &layout, RestoreFileOps &ops, const QString &what) {
    if (!undo(layout, ops))
        qWarning().noquote() << "Restore: the old catalogue could not be put back yet; it is retried at the next start";
    throw GeneralException(what);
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
    if (exists(layout.aside()) && !ops.remove(layout.aside()))
        throw GeneralException(QStringLiteral("Cannot remove %1").arg(layout.aside()));
    if (!ops.writeFile(layout.journal(), QByteArrayLiteral("restore in progress\n")))
        throw GeneralException(QStringLiteral("Cannot write %1").arg(layout.journal()));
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
    if (!ops.remove(layout.journal()))
        failAndUndo(layout, ops, QStringLiteral("Cannot remove %1").arg(layout.journal()));
    // Done: the old catalogue is no longer needed. Deleting it grows with the photos, so it is
    // renamed out of the way at once and deleted behind the caller's back; what a process ending
    // meanwhile leaves is removed at the next open.
    const QString trash = layout.trashPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (ops.rename(layout.aside(), trash)) {
        std::thread([trash] {
            if (!QDir(trash).removeRecursively())
                qWarning().noquote() << "Restore: the replaced catalogue could not be deleted:" << trash;
        }).detach();
    } else if (!ops.remove(layout.aside())) {
        qWarning().noquote() << "Restore: the replaced catalogue could not be deleted:" << layout.aside();
    }
    if (!ops.remove(layout.staging()))
        qWarning().noquote() << "Restore: the staging folder could not be deleted:" << layout.staging();
}

bool removeTrash(const RestoreLayout &layout) {
    bool ok = true;
    const QFileInfo prefix(layout.trashPrefix());
    for (const QString &name : QDir(layout.dataFolder()).entryList({prefix.fileName() + QLatin1Char('*')},
                                                                  QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        ok = QDir(layout.dataFolder() + QLatin1Char('/') + name).removeRecursively() && ok;
    return ok;
}

bool recover(const RestoreLayout &layout, RestoreFileOps &ops) {
    if (exists(layout.journal()))
        return undo(layout, ops);
    bool ok = true;
    if (exists(layout.aside()))
        ok = ops.remove(layout.aside()) && ok;
    if (exists(layout.staging()))
        ok = ops.remove(layout.staging()) && ok;
    return ok;
}

}  // namespace RestoreSwap
