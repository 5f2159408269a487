/*
 * Keeps the extended code, message and SQL as separate fields, while the base error carries the
 * combined display text.
 */
#include "database/sqlite_error.h"

SqliteException::SqliteException(int extendedCode, const QString &message, const QString &sql)
    : KelmoraError(QStringLiteral("SqliteException(%1): %2").arg(extendedCode).arg(message)),
      m_code(extendedCode), m_message(message), m_sql(sql) {}
