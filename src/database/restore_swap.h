#pragma once
// Replacing the live catalogue (database file, its WAL side files and the photos folder) with a
// staged one, so that a failure at any step leaves the old catalogue in place.
//
// Layout inside the data folder: the staged catalogue waits in ".restore-staging", the live one
// is moved to ".restore-aside" while the staged one moves in, and ".restore-journal" exists
// from just before the first move until the swap is complete. A process killed in between
// leaves the journal behind; recover() at the next open moves the old catalogue back.
//
// What a power cut leaves at each step (every step below is flushed before the next begins):
// - while staging: the live catalogue as it was, and a staging folder deleted at the next start;
// - once the staged files and their folders are flushed, the journal is written and its folder
//   flushed: with the journal on disk the next start moves whatever was moved back;
// - the moves (live aside, staged in) and then both folders are flushed before the journal is
//   removed, so a removed journal always means the whole new catalogue is on the disk;
// - after the removal the data folder is flushed: the commit is final; what follows only
//   deletes the replaced catalogue, and a start finding it half deleted finishes the job.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The file operations of a swap (and the flushes of a finished backup); tests replace them to
// see or fail each call.
class RestoreFileOps {
public:
    virtual ~RestoreFileOps() = default;
    virtual bool rename(const QString &from, const QString &to);
    // A file, or a folder with everything in it.
    virtual bool remove(const QString &path);
    virtual bool makeDir(const QString &path);
    // Written whole and synced, or not at all.
    virtual bool writeFile(const QString &path, const QByteArray &bytes);
    // The contents of closed files made durable (FileSync::syncContents).
    virtual bool syncFiles(const QStringList &paths);
    // One closed file's contents made durable (FileSync::syncFile), without flushing the others.
    virtual bool syncFile(const QString &path);
    // The names created, renamed or removed in a folder made durable (FileSync::syncFolder).
    virtual bool syncFolder(const QString &path);

    static RestoreFileOps &standard();
};

class RestoreLayout {
public:
    // For the catalogue whose database file is databaseFile (the photos folder is its sibling).
    explicit RestoreLayout(const QString &databaseFile);

    QString dataFolder() const { return m_folder; }
    QString database() const { return m_folder + QLatin1Char('/') + m_dbName; }
    QString photos() const { return m_folder + QStringLiteral("/photos"); }
    QString staging() const { return m_folder + QStringLiteral("/.restore-staging"); }
    QString stagedDatabase() const { return staging() + QLatin1Char('/') + m_dbName; }
    QString stagedPhotos() const { return staging() + QStringLiteral("/photos"); }
    QString aside() const { return m_folder + QStringLiteral("/.restore-aside"); }
    QString journal() const { return m_folder + QStringLiteral("/.restore-journal"); }
    // Replaced catalogues being deleted: this prefix and a unique suffix.
    QString trashPrefix() const { return m_folder + QStringLiteral("/.restore-trash-"); }
    // The live names a swap moves: the database, its side files and the photos folder.
    QStringList liveNames() const;
    // The names the staging holds: the database and the photos folder.
    QStringList stagedNames() const;

private:
    QString m_folder;
    QString m_dbName;
};

namespace RestoreSwap {

// Moves the staged catalogue in; its files and folders must already be flushed. closeDatabase
// runs after the journal is written and before the first move. Throws GeneralException when
// the swap fails; everything moved is then moved back (or, when even that fails, left for
// recover() with the journal in place). The replaced catalogue is left as a trash folder
// (trashPrefix()) for removeTrash(): deleting it grows with the photos.
void swapIn(const RestoreLayout &layout, const std::function<void()> &closeDatabase,
            RestoreFileOps &ops = RestoreFileOps::standard());

// Deletes the trash folders, one file at a time; returns early (false) once `stop` is set.
// Entries that are already gone count as deleted.
bool removeTrash(const RestoreLayout &layout, const std::atomic<bool> *stop = nullptr);

// Undoes a swap a killed process left half done (the journal is there), then turns staging and
// aside leftovers into trash. Only renames and single files: cheap whatever the catalogue's
// size. Returns false when something could not be put back.
bool recover(const RestoreLayout &layout, RestoreFileOps &ops = RestoreFileOps::standard());

}  // namespace RestoreSwap

// Runs RestoreSwap::removeTrash on a thread of its own, so that nobody waits for it; the
// destructor stops it and waits for it (a stopped deletion goes on at the next start).
class TrashRemover {
public:
    explicit TrashRemover(RestoreLayout layout);
    ~TrashRemover();
    TrashRemover(const TrashRemover &) = delete;
    TrashRemover &operator=(const TrashRemover &) = delete;

    // Deletes every trash folder there is now; when already running, looks again once done.
    void start();
    bool isRunning() const;
    // Until the current deletion has ended (tests, benchmarks).
    void waitForDone();

private:
    void run_();

    RestoreLayout m_layout;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_running = false;
    bool m_again = false;
    std::thread m_thread;
};
