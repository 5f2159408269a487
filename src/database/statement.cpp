/*
 * Wraps the SQLite C API in three cooperating types. Connection owns the handle and a shared cache
 * of prepared statements keyed by SQL text. Statement compiles or borrows one statement, binds
 * 1-based parameters, steps it and reads columns; on destruction it hands the statement back
 * reset, or finalises it once the Connection is gone. Row holds one materialised result with
 * column names shared across rows.
 */
#include "database/statement.h"

#include "database/sqlite_error.h"
#include "utils/errors.h"

#include <cstring>
#include <sqlite3.h>

namespace {

// With a handle, the extended code and message of its last error are used; without one, rc and
// SQLite's generic text for it are used. A code of 0 falls back to rc.
[[noreturn]] void throwFrom(sqlite3 *db, int rc, const QString &sql = QString()) {
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw SqliteException(code ? code : rc, msg, sql);
}

// A null tail counts as empty; anything else, a comment included, is refused, so "SELECT 1; -- x"
// fails as a second statement.
bool onlyBlankOrSemicolons(const char *tail) {
    for (; tail && *tail; ++tail) {
        const char c = *tail;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';')
            return false;
    }
    return true;
}

}  // namespace

// ---- Row ----

Row::Row(std::shared_ptr<const QStringList> names, QList<SqlValue> values)
    : m_names(std::move(names)), m_values(std::move(values)) {}

const QStringList &Row::columnNames() const {
    static const QStringList empty;
    return m_names ? *m_names : empty;
}

int Row::indexOf(const QString &column) const {
    if (!m_names)
        return -1;
    // An exact match wins first, and only then is a case-insensitive match tried; with duplicate
    // names the first index is returned.
    const int i = int(m_names->indexOf(column));
    if (i >= 0)
        return i;
    for (int k = 0; k < m_names->size(); ++k)
        if (m_names->at(k).compare(column, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

const SqlValue &Row::value(const QString &column) const {
    const int i = indexOf(column);
    if (i < 0)
        throw StateError(QStringLiteral("No column named %1").arg(column));
    return m_values.at(i);
}

namespace {
// Used by the read methods: a missing column and a NULL value each throw StateError, so they never
// return SqlValue's 0 or empty defaults.
const SqlValue &nonNull(const Row &row, const QString &column) {
    const SqlValue &v = row.value(column);
    if (v.isNull())
        throw StateError(QStringLiteral("Column %1 is null").arg(column));
    return v;
}
}  // namespace

qint64 Row::readInt(const QString &column) const { return nonNull(*this, column).toInt(); }
double Row::readDouble(const QString &column) const { return nonNull(*this, column).toDouble(); }
QString Row::readString(const QString &column) const { return nonNull(*this, column).toString(); }
bool Row::readBool(const QString &column) const { return nonNull(*this, column).toBool(); }
QDateTime Row::readDateTime(const QString &column) const { return nonNull(*this, column).toDateTime(); }

// ---- Connection ----

namespace {
// The cap counts statements across all SQL texts together, not per text.
constexpr int kMaxCachedStatements = 64;
}

Connection::~Connection() {
    // Cached statements are finalised before the handle closes. Nulling db makes later giveBack
    // calls from Statements that locked the cache refuse, so those Statements finalise their own.
    m_cache->clear();
    m_cache->db = nullptr;
    if (m_db)
        sqlite3_close_v2(m_db);
}

sqlite3_stmt *Connection::StatementCache::take(const QString &sql) {
    // One text may have several entries when Statements of that text were alive at once; the last
    // entry is popped and the total count lowered.
    auto it = statements.find(sql);
    if (it == statements.end() || it->isEmpty())
        return nullptr;
    --count;
    return it->takeLast();
}

bool Connection::StatementCache::giveBack(sqlite3 *owner, const QString &sql, sqlite3_stmt *stmt) {
    // Refused when the cache is closed, the statement comes from another handle, or 64 are already
    // kept; the caller then finalises the statement.
    if (!db || owner != db || count >= kMaxCachedStatements)
        return false;
    // Reset and cleared so the next Statement taking it starts before its first row with every
    // parameter NULL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    statements[sql].append(stmt);
    ++count;
    return true;
}

void Connection::StatementCache::clear() {
    for (const QList<sqlite3_stmt *> &list : std::as_const(statements))
        for (sqlite3_stmt *stmt : list)
            sqlite3_finalize(stmt);
    statements.clear();
    count = 0;
}

sqlite3 *openDatabaseFile(const QByteArray &path, int flags) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    // A failed open may still allocate a handle, which carries the message and must be closed;
    // sqlite3_close_v2 accepts a null handle.
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw SqliteException(code, msg);
    }
    // Both settings start at the opposite of the wanted value and are read back after being set,
    // so a request SQLite ignores fails the check.
    int defensive = 0;
    int trusted = 1;
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) != SQLITE_OK || defensive != 1 ||
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK || trusted != 0) {
        sqlite3_close_v2(db);
        throw SqliteException(SQLITE_ERROR, QStringLiteral("SQLite refuses its defensive settings"));
    }
    // Extended result codes carry the detail that primaryCode masks off with 0xff.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

void Connection::open(const QString &filePath) {
    // When already open the call does nothing, even for another path.
    if (m_db)
        return;
    sqlite3 *db = openDatabaseFile(filePath.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    m_db = db;
    m_cache->db = db;
}

void Connection::close() {
    if (!m_db)
        return;
    // The cache is emptied first because sqlite3_close fails with SQLITE_BUSY while any statement
    // is unfinalised; on failure m_db stays set.
    m_cache->clear();
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK)
        throwFrom(m_db, rc);
    m_db = nullptr;
    m_cache->db = nullptr;
}

void Connection::exec(const QString &sql) {
    if (!m_db)
        throw StateError(QStringLiteral("The database connection is not open"));
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message SQLite allocated is copied before sqlite3_free releases it.
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw SqliteException(sqlite3_extended_errcode(m_db), msg, sql);
    }
}

qint64 Connection::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
bool Connection::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

// ---- Statement ----

Statement::Statement(const Connection &connection, const QString &sql)
    : m_cache(connection.m_cache), m_db(connection.handle()), m_sql(sql) {
    if (!m_db)
        throw StateError(QStringLiteral("The database connection is not open"));
    // A free cached statement of the same text is borrowed when there is one; only otherwise is
    // the text compiled.
    m_stmt = connection.m_cache->take(sql);
    if (!m_stmt)
        prepare(sql);
}

// With no cache, release always finalises the statement.
Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql) {
    if (!db)
        throw StateError(QStringLiteral("The database connection is not open"));
    prepare(sql);
}

void Statement::prepare(const QString &sql) {
    sqlite3 *db = m_db;
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    // The length includes the terminating NUL, which lets SQLite skip copying the text; tail
    // points just past the first statement.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()) + 1, &m_stmt, &tail);
    if (rc != SQLITE_OK)
        throwFrom(db, rc, sql);
    // SQLite yields no statement for text holding only whitespace or comments.
    if (!m_stmt)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("No statement in the SQL text"), sql);
    // "SELECT 1; SELECT 2" leaves " SELECT 2" in the tail, so the compiled first statement is
    // finalised and the call throws.
    if (!onlyBlankOrSemicolons(tail)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("More than one statement in the SQL text"), sql);
    }
}

void Statement::release() {
    if (!m_stmt)
        return;
    // If the cache is gone with its Connection, or refuses the statement, this Statement finalises
    // it itself.
    const auto cache = m_cache.lock();
    if (!(cache && cache->giveBack(m_db, m_sql, m_stmt)))
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

Statement::~Statement() { release(); }

Statement::Statement(Statement &&other) noexcept
    : m_cache(std::move(other.m_cache)), m_db(other.m_db), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql)),
      m_names(std::move(other.m_names)) {
    // The source is left with an empty cache reference and a null statement, so its destructor
    // releases nothing.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept {
    if (this != &other) {
        // The statement held so far goes back to the cache or is finalised before the source's
        // statement is taken over.
        release();
        m_cache = std::move(other.m_cache);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_sql = std::move(other.m_sql);
        m_names = std::move(other.m_names);
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::fail(int rc) const { throwFrom(m_db, rc, m_sql); }

void Statement::bind(int index, const SqlValue &value) {
    int rc = SQLITE_OK;
    switch (value.type()) {
    case SqlValue::Type::Null: rc = sqlite3_bind_null(m_stmt, index); break;
    case SqlValue::Type::Integer: rc = sqlite3_bind_int64(m_stmt, index, std::get<qint64>(value.data())); break;
    case SqlValue::Type::Real: rc = sqlite3_bind_double(m_stmt, index, std::get<double>(value.data())); break;
    case SqlValue::Type::Text: {
        const QByteArray utf8 = std::get<QString>(value.data()).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // at the end of this case.
        rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindAll(const SqlArgs &args) {
    // SQLite counts the largest parameter index, so "a = ?1 OR b = ?1" takes one argument and "?3"
    // alone takes three.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != args.size())
        throw SqliteException(SQLITE_RANGE,
                              QStringLiteral("The statement takes %1 arguments, %2 were given")
                                  .arg(expected).arg(args.size()),
                              m_sql);
    for (int i = 0; i < args.size(); ++i)
        bind(i + 1, args.at(i));
}

void Statement::clearBindings() { sqlite3_clear_bindings(m_stmt); }

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Leave the statement reusable; the error message is read before the reset.
    const int code = sqlite3_extended_errcode(m_db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    // An extended code of 0 falls back to rc.
    throw SqliteException(code ? code : rc, msg, m_sql);
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() { sqlite3_reset(m_stmt); }

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int index) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

int Statement::columnIndex(const QString &name) const {
    return columnIndex(name.toUtf8().constData());
}

int Statement::columnIndex(const char *utf8Name) const {
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (std::strcmp(sqlite3_column_name(m_stmt, i), utf8Name) == 0)
            return i;
    // SQLite matches column names without regard to ASCII case.
    for (int i = 0; i < n; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, i), utf8Name) == 0)
            return i;
    return -1;
}

bool Statement::isNull(int index) const { return sqlite3_column_type(m_stmt, index) == SQLITE_NULL; }
qint64 Statement::columnInt(int index) const { return sqlite3_column_int64(m_stmt, index); }
double Statement::columnDouble(int index) const { return sqlite3_column_double(m_stmt, index); }

QString Statement::columnText(int index) const {
    // The text is fetched before its byte count, so the count refers to the UTF-8 form just
    // produced; a NULL value gives a null pointer and an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    const int bytes = sqlite3_column_bytes(m_stmt, index);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

SqlValue Statement::columnValue(int index) const {
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: return SqlValue(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(m_stmt, index));
    case SQLITE_NULL: return SqlValue();
    // Text and any other storage class, blobs included, are read through columnText as UTF-8.
    default: return SqlValue(columnText(index));
    }
}

Row Statement::row() {
    const int n = columnCount();
    // Column names are built on the first call only, and the same list is shared by every later
    // Row of this Statement.
    if (!m_names) {
        QStringList names;
        names.reserve(n);
        for (int i = 0; i < n; ++i)
            names.append(columnName(i));
        m_names = std::make_shared<const QStringList>(std::move(names));
    }
    QList<SqlValue> values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(columnValue(i));
    return Row(m_names, std::move(values));
}
