#pragma once
// The thin RAII layer over the SQLite C API. A Connection and its statements belong to one
// thread at a time; nothing here locks.
#include "database/sql_value.h"

#include <QHash>
#include <QStringList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One materialised result row; values are read by column name or by the alias given with AS.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, QList<SqlValue> values);

    bool contains(const QString &column) const { return indexOf(column) >= 0; }
    // The value of a column; throws StateError when the row has no such column.
    const SqlValue &value(const QString &column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }

    // The plain forms throw StateError when the value is NULL.
    qint64 readInt(const QString &column) const;
    double readDouble(const QString &column) const;
    QString readString(const QString &column) const;
    bool readBool(const QString &column) const;
    QDateTime readDateTime(const QString &column) const;

    std::optional<qint64> readOptionalInt(const QString &column) const { return value(column).toOptionalInt(); }
    std::optional<double> readOptionalDouble(const QString &column) const { return value(column).toOptionalDouble(); }
    std::optional<QString> readOptionalString(const QString &column) const { return value(column).toOptionalString(); }
    std::optional<bool> readOptionalBool(const QString &column) const { return value(column).toOptionalBool(); }
    std::optional<QDateTime> readOptionalDateTime(const QString &column) const { return value(column).toOptionalDateTime(); }

    const QStringList &columnNames() const;
    const QList<SqlValue> &values() const { return m_values; }
    int indexOf(const QString &column) const;

private:
    std::shared_ptr<const QStringList> m_names;
    QList<SqlValue> m_values;
};

// Opens a database file (flags as sqlite3_open_v2 takes them) as every connection of the program
// opens one, whoever wrote the file: SQLite's defensive mode on (nothing can write the schema or
// the file's pages by SQL) and the schema untrusted (its triggers, views, defaults and indexes
// may call no function that is not innocuous). Throws SqliteException; the caller owns the handle.
sqlite3 *openDatabaseFile(const QByteArray &path, int flags);

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens (creating when missing) a database file; throws SqliteException.
    void open(const QString &filePath);
    // Closes the connection; throws SqliteException when SQLite refuses.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // Runs every statement of a text without parameters (schema scripts, pragmas).
    void exec(const QString &sql);
    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    bool inTransaction() const;

private:
    friend class Statement;
    // Prepared statements kept for reuse by SQL text; a Statement built on the Connection takes
    // one from here and hands it back, reset, when it ends. Statements hold the cache weakly,
    // so one that outlives its Connection just finalises its statement.
    struct StatementCache {
        sqlite3 *db = nullptr;
        QHash<QString, QList<sqlite3_stmt *>> statements;
        int count = 0;
        sqlite3_stmt *take(const QString &sql);
        bool giveBack(sqlite3 *owner, const QString &sql, sqlite3_stmt *stmt);
        void clear();
    };

    sqlite3 *m_db = nullptr;
    std::shared_ptr<StatementCache> m_cache = std::make_shared<StatementCache>();
};

class Statement {
public:
    // Prepares one statement; throws SqliteException (also for text holding more than one).
    // On a Connection the prepared statement is reused by later Statements of the same text.
    Statement(const Connection &connection, const QString &sql);
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // index is 1-based, as SQLite counts "?" parameters.
    void bind(int index, const SqlValue &value);
    void bindAll(const SqlArgs &args);
    void clearBindings();

    // Steps once: true when a row is ready, false when done. Throws SqliteException.
    bool step();
    // Steps to the end, discarding rows.
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int index) const;
    // The index of a result column by name or alias, -1 when none has it.
    int columnIndex(const QString &name) const;
    int columnIndex(const char *utf8Name) const;

    // Values of the current row by 0-based column index.
    bool isNull(int index) const;
    qint64 columnInt(int index) const;
    double columnDouble(int index) const;
    QString columnText(int index) const;
    SqlValue columnValue(int index) const;
    // The current row, materialised (column names shared by every row of this statement).
    Row row();

    const QString &sql() const { return m_sql; }
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    [[noreturn]] void fail(int rc) const;
    void prepare(const QString &sql);
    void release();

    std::weak_ptr<Connection::StatementCache> m_cache;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    std::shared_ptr<const QStringList> m_names;
};
