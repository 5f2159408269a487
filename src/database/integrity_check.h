#pragma once
// SQLite's full integrity check of a database file that may come from anywhere (a backup),
// spread over threads. PRAGMA integrity_check runs on one thread and spends most of its time
// looking up each row of a table in each of its indexes. Here quick_check checks the pages,
// the constraints and the file's page accounting, and every index is compared with its table
// on a connection of its own: the index's entries, read in index order, must be in order and
// be exactly the table's rows (their count and a seeded hash of each entry, summed). Tables
// whose indexes this cannot compare (unique, partial or expression indexes, other collations,
// WITHOUT ROWID tables, names that are not plain identifiers) get SQLite's own check of that
// table.
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

struct sqlite3;

class IntegrityCheck {
public:
    // Opens `threads` connections on the file, each reading one snapshot from now on: should
    // another connection write meanwhile (the file is in WAL mode then), the check still sees
    // the file as it was. `stop` ends the check early, as damaged. Throws SqliteException.
    IntegrityCheck(const QString &path, int threads, const std::atomic<bool> &stop);
    ~IntegrityCheck();
    IntegrityCheck(const IntegrityCheck &) = delete;
    IntegrityCheck &operator=(const IntegrityCheck &) = delete;

    // "ok", or the first fault found, in SQLite's words where SQLite found it. Throws
    // SqliteException when the file cannot be read.
    QString run();

private:
    struct Connection;
    std::vector<std::unique_ptr<Connection>> m_connections;
    const std::atomic<bool> &m_stop;
};
