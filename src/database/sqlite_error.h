#pragma once
#include "utils/errors.h"

// A failure reported by SQLite, with its extended result code and message.
// Display text: "SqliteException(<code>): <message>".
class SqliteException : public KelmoraError {
public:
    SqliteException(int extendedCode, const QString &message, const QString &sql = QString());
    int code() const noexcept { return m_code; }
    // The primary result code (SQLITE_CONSTRAINT for every constraint failure, ...).
    int primaryCode() const noexcept { return m_code & 0xff; }
    const QString &message() const noexcept { return m_message; }
    // The statement that failed, when known.
    const QString &sql() const noexcept { return m_sql; }

private:
    int m_code;
    QString m_message;
    QString m_sql;
};
