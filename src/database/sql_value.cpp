/*
 * Implements SqlValue's conversions over its variant, where index 0 to 3 is NULL, integer, real
 * and text, in the order of the Type enum. Also defines the SqlTime helpers that store date-times
 * as whole unix seconds.
 */
#include "database/sql_value.h"

#include "utils/number_format.h"

// Integer division truncates toward zero, so 1500 ms gives 1 and -1500 ms gives -1, not -2.
qint64 SqlTime::toUnixSeconds(const QDateTime &dt) { return dt.toMSecsSinceEpoch() / 1000; }

QDateTime SqlTime::fromUnixSeconds(qint64 seconds) {
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
}

SqlValue::SqlValue(const QDateTime &v) {
    if (v.isValid())
        m_data = SqlTime::toUnixSeconds(v);
}

qint64 SqlValue::toInt() const {
    switch (m_data.index()) {
    case 1: return std::get<1>(m_data);
    // The cast truncates toward zero, so 2.9 reads as 2 and -2.9 reads as -2.
    case 2: return qint64(std::get<2>(m_data));
    // Surrounding whitespace is trimmed first, so " 42 " reads as 42; text that does not parse
    // reads as 0.
    case 3: return std::get<3>(m_data).trimmed().toLongLong();
    default: return 0;
    }
}

double SqlValue::toDouble() const {
    switch (m_data.index()) {
    case 1: return double(std::get<1>(m_data));
    case 2: return std::get<2>(m_data);
    case 3: return std::get<3>(m_data).trimmed().toDouble();
    default: return 0.0;
    }
}

QString SqlValue::toString() const {
    switch (m_data.index()) {
    case 1: return QString::number(std::get<1>(m_data));
    case 2: return NumberFormat::shortestDouble(std::get<2>(m_data));
    case 3: return std::get<3>(m_data);
    default: return QString();
    }
}

// NULL reads through toInt as 0, so it becomes the epoch in local time; toOptionalDateTime keeps
// NULL apart.
QDateTime SqlValue::toDateTime() const { return SqlTime::fromUnixSeconds(toInt()); }

std::optional<qint64> SqlValue::toOptionalInt() const {
    if (isNull())
        return std::nullopt;
    return toInt();
}
std::optional<double> SqlValue::toOptionalDouble() const {
    if (isNull())
        return std::nullopt;
    return toDouble();
}
std::optional<QString> SqlValue::toOptionalString() const {
    if (isNull())
        return std::nullopt;
    return toString();
}
std::optional<bool> SqlValue::toOptionalBool() const {
    if (isNull())
        return std::nullopt;
    return toBool();
}
std::optional<QDateTime> SqlValue::toOptionalDateTime() const {
    if (isNull())
        return std::nullopt;
    return toDateTime();
}

QString SqlValue::debugText() const {
    switch (m_data.index()) {
    case 1: return QString::number(std::get<1>(m_data));
    case 2: return NumberFormat::shortestDouble(std::get<2>(m_data));
    // Text is wrapped in single quotes as stored, and index 0 falls to the default and prints as
    // the word NULL.
    case 3: return QLatin1Char('\'') + std::get<3>(m_data) + QLatin1Char('\'');
    default: return QStringLiteral("NULL");
    }
}
