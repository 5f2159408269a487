#pragma once
// Helpers shared by the record files: text forms, JSON values, hashing, reading by name.
#include "database/statement.h"
#include "database/tables/column_values.h"
#include "database/tables/value.h"
#include "utils/number_format.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace RecordSupport {

inline QString text(const QString &v) { return v; }
inline QString text(qint64 v) { return QString::number(v); }
inline QString text(double v) { return NumberFormat::shortestDouble(v); }
inline QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString text(const QDateTime &v) {
    if (!v.isValid())
        return QStringLiteral("null");
    QString s = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (v.timeSpec() == Qt::UTC)
        s += QLatin1Char('Z');
    return s;
}
template <typename T>
QString text(const std::optional<T> &v) {
    return v ? text(*v) : QStringLiteral("null");
}
template <typename T>
QString text(const Value<T> &v) {
    return v.present() ? QStringLiteral("Value(") + text(v.value()) + QLatin1Char(')')
                       : QStringLiteral("Value.absent()");
}

inline QJsonValue json(const QString &v) { return v; }
inline QJsonValue json(qint64 v) { return v; }
inline QJsonValue json(double v) { return v; }
inline QJsonValue json(bool v) { return v; }
inline QJsonValue json(const QDateTime &v) { return v.isValid() ? QJsonValue(v.toMSecsSinceEpoch()) : QJsonValue(); }
template <typename T>
QJsonValue json(const std::optional<T> &v) {
    return v ? json(*v) : QJsonValue(QJsonValue::Null);
}

// Equal doubles hash alike (0.0 and -0.0 too).
inline size_t hashOf(double v, size_t seed) { return qHash(v == 0.0 ? 0.0 : v, seed); }
inline size_t hashOf(const QString &v, size_t seed) { return qHash(v, seed); }
inline size_t hashOf(qint64 v, size_t seed) { return qHash(v, seed); }
inline size_t hashOf(bool v, size_t seed) { return qHash(int(v), seed); }
inline size_t hashOf(const QDateTime &v, size_t seed) { return qHash(v, seed); }
template <typename T>
size_t hashOf(const std::optional<T> &v, size_t seed) {
    return v ? hashOf(*v, seed) : qHash(0x9e3779b9u, seed);
}

// Field-wise replacement used by copyWith.
template <typename T>
void take(T &field, const Value<T> &change) {
    if (change.present())
        field = change.value();
}
template <typename T>
void take(Value<T> &entry, const Value<T> &change) {
    if (change.present())
        entry = change;
}

// Appends a present entry to a companion's columns.
template <typename T>
void put(ColumnValues &out, const char *column, const Value<T> &entry) {
    if (entry.present())
        out.append({QLatin1String(column), SqlValue(entry.value())});
}

// Reads a column of a result row, with an optional "table." prefix on the name.
inline const SqlValue &cell(const Row &row, const QString &prefix, const char *column) {
    if (prefix.isEmpty())
        return row.value(QLatin1String(column));
    return row.value(prefix + QLatin1Char('.') + QLatin1String(column));
}

// Column index lookup once per statement, then reads by index (the bulk read path).
struct StatementColumns {
    QList<int> index;
    StatementColumns(const Statement &stmt, std::initializer_list<const char *> columns) {
        for (const char *c : columns)
            index.append(stmt.columnIndex(QLatin1String(c)));
    }
};

}  // namespace RecordSupport
