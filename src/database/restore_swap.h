#pragma once
// Replacing the live catalogue (database file, its WAL side files and the photos folder) with a
// staged one, so that a failure at any step leaves the old catalogue in place.
//
// Layout inside the data folder: the staged catalogue waits in ".restore-staging", the live one
// is moved to ".restore-aside" while the staged one moves in, and ".restore-journal" exists
// from just before the first move until the swap is complete. A process killed in between
// leaves the journal behind; recover() at the next open moves the old catalogue back.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The file operations of a swap; tests replace them to fail one call.
class RestoreFileOps {
public:
    virtual ~RestoreFileOps() = default;
    virtual bool rename(const QString &from, const QString &to);
    // A file, or a folder with everything in it.
    virtual bool remove(const QString &path);
    virtual bool makeDir(const QString &path);
    // Written whole and synced, or not at all.
    virtual bool writeFile(const QString &path, const QByteArray &bytes);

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

// Moves the staged catalogue in. closeDatabase runs after the journal is written and before
// the first move. Throws GeneralException when the swap fails; everything moved is then moved
// back (or, when even that fails, left for recover() with the journal in place). Leftovers of
// a completed swap that cannot be deleted are removed at the next recover().
void swapIn(const RestoreLayout &layout, const std::function<void()> &closeDatabase,
            RestoreFileOps &ops = RestoreFileOps::standard());

// Deletes replaced catalogues that a process ending too soon left behind. Call it only where no
// swap of this process may still be deleting one (at the first open of a start).
bool removeTrash(const RestoreLayout &layout);

// Undoes a swap a killed process left half done (the journal is there), then removes any
// staging and aside leftovers. Returns false when something could not be put back.
bool recover(const RestoreLayout &layout, RestoreFileOps &ops = RestoreFileOps::standard());

}  // namespace RestoreSwap
