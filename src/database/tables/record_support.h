/*
 * Implements every per-record operation once, as templates that walk a Table's column tuple in
 * declared order and apply a small per-type helper to each column's record field or companion
 * entry. A Column reaches its value in both structs through member pointers, and its nullability
 * follows from whether the field type is std::optional. The macro at the end turns these templates
 * into the concrete member functions a record header declares, plus two TableReaders functions for
 * bulk reads. Those two go as a pair: indexes are looked up once per statement, then each row is
 * read with them.
 */
#pragma once
// The record operations, written once over a table's column list (record_columns.h): reading
// a row, copies, companions, columns, text and JSON forms, hashing.
#include "database/statement.h"
#include "database/tables/column_values.h"
#include "database/tables/table_readers.h"
#include "database/tables/value.h"
#include "utils/errors.h"
#include "utils/number_format.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>
#include <type_traits>

namespace RecordSupport {

inline QString text(const QString &v) { return v; }
inline QString text(qint64 v) { return QString::number(v); }
inline QString text(double v) { return NumberFormat::shortestDouble(v); }
inline QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// An invalid date time prints as null, the same text a none optional gives. A valid one prints
// with milliseconds, and only a UTC spec gets the trailing Z, so a local time and a UTC time with
// the same wall clock differ only by that letter.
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
    // Companion entries print with their state: a present name entry gives Value(Field) and an
    // absent one Value.absent(). A nullable entry that is present with none gives Value(null),
    // because the inner optional prints as null.
    return v.present() ? QStringLiteral("Value(") + text(v.value()) + QLatin1Char(')')
                       : QStringLiteral("Value.absent()");
}

inline QJsonValue json(const QString &v) { return v; }
inline QJsonValue json(qint64 v) { return v; }
inline QJsonValue json(double v) { return v; }
inline QJsonValue json(bool v) { return v; }
// JSON carries a date time as milliseconds since the epoch, while statement reads take whole Unix
// seconds, so the two differ by a factor of 1000; an invalid one becomes JSON null.
inline QJsonValue json(const QDateTime &v) { return v.isValid() ? QJsonValue(v.toMSecsSinceEpoch()) : QJsonValue(); }
template <typename T>
QJsonValue json(const std::optional<T> &v) {
    // A none optional becomes JSON null, so recordJson always has a key for every column.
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
    // A none optional still mixes a fixed constant into the seed, so the chain in recordHash
    // advances on every column instead of leaving the running value unchanged.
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
    // Absent entries add no pair at all, so the list holds only the columns the caller set, in
    // column order.
    if (entry.present())
        out.append({QLatin1String(column), SqlValue(entry.value())});
}

// Reads a column of a result row, with an optional "table." prefix on the name.
inline const SqlValue &cell(const Row &row, const QString &prefix, const char *column) {
    // Without a prefix the bare SQL name is the key; with prefix prospections and column color the
    // key is prospections.color.
    if (prefix.isEmpty())
        return row.value(QLatin1String(column));
    return row.value(prefix + QLatin1Char('.') + QLatin1String(column));
}

// A column's value kind follows from its field's type: qint64, double, QString, bool or
// QDateTime, inside std::optional when the column is nullable.
template <typename T>
inline constexpr bool isNullable = false;
template <typename T>
inline constexpr bool isNullable<std::optional<T>> = true;

template <typename T>
T fromSql(const SqlValue &v) {
    // Nullable fields become none on an SQL null and otherwise convert the inner type through the
    // same function; the other branches rely on SqlValue's own conversions.
    if constexpr (isNullable<T>)
        return v.isNull() ? T() : T(fromSql<typename T::value_type>(v));
    else if constexpr (std::is_same_v<T, qint64>)
        return v.toInt();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<T, QDateTime>)
        return v.toDateTime();
    else {
        // Any other field type stops compilation here, so a new column kind needs a branch both
        // here and in the statement reader below.
        static_assert(std::is_same_v<T, QString>, "a column holds qint64, double, bool, QDateTime or QString");
        return v.toString();
    }
}

template <typename T>
T fromStatement(const Statement &s, int i) {
    // Reads by column index from the current statement row. A bool is any nonzero integer, and a
    // QDateTime is built from integer Unix seconds, the form the schema's strftime default stores.
    // A null becomes none only for std::optional fields.
    if constexpr (isNullable<T>)
        return s.isNull(i) ? T() : T(fromStatement<typename T::value_type>(s, i));
    else if constexpr (std::is_same_v<T, qint64>)
        return s.columnInt(i);
    else if constexpr (std::is_same_v<T, double>)
        return s.columnDouble(i);
    else if constexpr (std::is_same_v<T, bool>)
        return s.columnInt(i) != 0;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return SqlTime::fromUnixSeconds(s.columnInt(i));
    else {
        static_assert(std::is_same_v<T, QString>, "a column holds qint64, double, bool, QDateTime or QString");
        return s.columnText(i);
    }
}

// Recovers the field type T from a pointer to member T C::*, which is how a Column learns its
// value type from the member pointers it is given.
template <typename M>
struct MemberType;
template <typename C, typename T>
struct MemberType<T C::*> {
    using type = T;
};

enum class Insert { Optional, Required };

// One column: its SQL name, its field name (the key of the text and JSON forms and of the
// rejection lines), where it lives in the record and in the companion, and what the check
// before a write asks of it (present in an insert; a text length in UTF-16 code units).
template <auto RecordField, auto CompanionEntry>
struct Column {
    using Type = typename MemberType<decltype(RecordField)>::type;
    // The record field and companion entry must agree: a std::optional<QString> field pairs only
    // with Value<std::optional<QString>>, so NullableValue<QString> has to be that type for
    // Prospection to compile.
    static_assert(std::is_same_v<typename MemberType<decltype(CompanionEntry)>::type, Value<Type>>,
                  "a companion entry holds its record field's type");
    static constexpr bool nullable = isNullable<Type>;

    const char *sql;
    const char *field;
    Insert insert;
    // Length bounds apply only when maxLength is above zero; with the default 0 no length check is
    // made, whatever minLength is.
    int minLength;
    int maxLength;

    // The parentheses make decltype(auto) yield a reference to the member, so callers can assign
    // through of(r) and entry(r); on a const struct the reference is const.
    static decltype(auto) of(auto &record) { return (record.*RecordField); }
    static decltype(auto) entry(auto &companion) { return (companion.*CompanionEntry); }
};

template <auto RecordField, auto CompanionEntry>
constexpr Column<RecordField, CompanionEntry> column(const char *sql, const char *field,
                                                     Insert insert = Insert::Optional,
                                                     int minLength = 0, int maxLength = 0) {
    return {sql, field, insert, minLength, maxLength};
}

// A table's columns in column order, with the names of its table and record kinds.
template <typename Record, typename Companion, typename... Columns>
struct Table {
    using RecordType = Record;
    using CompanionType = Companion;
    // Column count, which also sizes the index array of the bulk read path.
    static constexpr size_t size = sizeof...(Columns);

    const char *name;
    const char *kind;
    const char *companionKind;
    std::tuple<Columns...> columns;

    template <typename F>
    void each(F &&f) const {
        // The comma fold calls f once per column, strictly in declaration order, and every generic
        // operation below depends on that order.
        std::apply([&f](const auto &...c) { (f(c), ...); }, columns);
    }
};

template <typename Record, typename Companion, typename... Columns>
constexpr Table<Record, Companion, Columns...> table(const char *name, const char *kind,
                                                     const char *companionKind, Columns... columns) {
    return {name, kind, companionKind, {columns...}};
}

template <typename T>
auto fromRow(const T &t, const Row &row, const QString &prefix) {
    // The record is default-constructed, then each listed column is assigned from the row; a
    // record field with no column entry keeps its default value.
    typename T::RecordType r;
    t.each([&](const auto &c) {
        c.of(r) = fromSql<typename std::decay_t<decltype(c)>::Type>(cell(row, prefix, c.sql));
    });
    return r;
}

// The bulk read path: indexes looked up once per statement, then rows read by index.
template <typename T>
TableReaders::Columns<T::size> columnIndexes(const T &t, const Statement &stmt) {
    TableReaders::Columns<T::size> out;
    size_t i = 0;
    t.each([&](const auto &c) {
        // Slot i belongs to the i-th declared column, not to the statement's column order. A
        // missing column throws before any row is read, naming its SQL column.
        out.index[i] = stmt.columnIndex(c.sql);
        if (out.index[i] < 0)
            throw StateError(QStringLiteral("No column named %1").arg(QLatin1String(c.sql)));
        ++i;
    });
    return out;
}

template <typename T>
auto fromStatement(const T &t, const Statement &stmt, const TableReaders::Columns<T::size> &columns) {
    typename T::RecordType r;
    size_t i = 0;
    t.each([&](const auto &c) {
        // Slots are taken in declaration order with the same counter scheme as columnIndexes, so
        // both calls must use the same table.
        c.of(r) = fromStatement<typename std::decay_t<decltype(c)>::Type>(stmt, columns.index[i++]);
    });
    return r;
}

// Present entries of `changes` replace the field (a nullable entry present with none clears it).
template <typename T>
auto recordWith(const T &t, const typename T::RecordType &record, const typename T::CompanionType &changes) {
    typename T::RecordType r = record;
    t.each([&](const auto &c) { take(c.of(r), c.entry(changes)); });
    return r;
}

template <typename T>
auto companionWith(const T &t, const typename T::CompanionType &companion,
                   const typename T::CompanionType &changes) {
    typename T::CompanionType r = companion;
    // Same merge for two companions: entries present in changes replace those in companion, and
    // all others are kept.
    t.each([&](const auto &c) { take(c.entry(r), c.entry(changes)); });
    return r;
}

// Every field present; with nullToAbsent, a field that is none stays absent.
template <typename T>
auto companionOf(const T &t, const typename T::RecordType &record, bool nullToAbsent) {
    typename T::CompanionType r;
    t.each([&](const auto &c) {
        // Only std::optional fields can be dropped. A none description with nullToAbsent leaves
        // that entry in its default state; without it the entry is present and holds none.
        if constexpr (std::decay_t<decltype(c)>::nullable) {
            if (nullToAbsent && !c.of(record))
                return;
        }
        c.entry(r) = c.of(record);
    });
    return r;
}

template <typename T>
ColumnValues recordColumns(const T &t, const typename T::RecordType &record, bool nullToAbsent) {
    ColumnValues out;
    t.each([&](const auto &c) {
        if constexpr (std::decay_t<decltype(c)>::nullable) {
            if (nullToAbsent && !c.of(record))
                return;
        }
        // Each pair uses the SQL name; for a Prospection with no description and nullToAbsent
        // true, the list has seven pairs instead of eight.
        out.append({QLatin1String(c.sql), SqlValue(c.of(record))});
    });
    return out;
}

template <typename T>
ColumnValues companionColumns(const T &t, const typename T::CompanionType &companion) {
    ColumnValues out;
    t.each([&](const auto &c) { put(out, c.sql, c.entry(companion)); });
    return out;
}

// "Kind(field: value, ...)", for a record or (with its entry states) a companion.
template <typename T, typename V>
QString textForm(const T &t, const char *kind, const V &value) {
    // For a record this yields Prospection(id: 3, name: Field, description: null, ...), with field
    // names as labels and ", " between entries.
    QString out = QLatin1String(kind);
    out += QLatin1Char('(');
    bool first = true;
    t.each([&](const auto &c) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += QLatin1String(c.field);
        out += QStringLiteral(": ");
        out += text(value(c));
    });
    out += QLatin1Char(')');
    return out;
}

template <typename T>
QString recordText(const T &t, const typename T::RecordType &record) {
    return textForm(t, t.kind, [&record](const auto &c) -> decltype(auto) { return c.of(record); });
}

template <typename T>
QString companionText(const T &t, const typename T::CompanionType &companion) {
    return textForm(t, t.companionKind,
                    [&companion](const auto &c) -> decltype(auto) { return c.entry(companion); });
}

template <typename T>
QJsonObject recordJson(const T &t, const typename T::RecordType &record) {
    QJsonObject o;
    // Keys are field names, not SQL names, so the JSON has pointsJson where the table has
    // points_json.
    t.each([&](const auto &c) { o.insert(QLatin1String(c.field), json(c.of(record))); });
    return o;
}

// Combines every field in field order.
template <typename T>
size_t recordHash(const T &t, const typename T::RecordType &record, size_t seed) {
    // Each field's hash becomes the seed for the next one. Equal records, as the defaulted
    // operator== compares them field by field, therefore hash alike for the same seed, and
    // changing the column order changes the result.
    size_t h = seed;
    t.each([&](const auto &c) { h = hashOf(c.of(record), h); });
    return h;
}

}  // namespace RecordSupport

// A record's and its companion's operations, each a forwarding call to the generic ones above;
// `columnTable` is the record's table in record_columns.h.
#define KELMORA_RECORD_OPERATIONS(Record, Companion, columnTable, indexesName, readName)             \
    Record Record::fromRow(const Row &row, const QString &prefix) {                                  \
        return RecordSupport::fromRow(columnTable, row, prefix);                                     \
    }                                                                                                \
    Record Record::copyWith(const Companion &changes) const {                                        \
        return RecordSupport::recordWith(columnTable, *this, changes);                               \
    }                                                                                                \
    Companion Record::toCompanion(bool nullToAbsent) const {                                         \
        return RecordSupport::companionOf(columnTable, *this, nullToAbsent);                         \
    }                                                                                                \
    ColumnValues Record::toColumns(bool nullToAbsent) const {                                        \
        return RecordSupport::recordColumns(columnTable, *this, nullToAbsent);                       \
    }                                                                                                \
    QString Record::toString() const { return RecordSupport::recordText(columnTable, *this); }       \
    QJsonObject Record::toJson() const { return RecordSupport::recordJson(columnTable, *this); }     \
    size_t qHash(const Record &record, size_t seed) {                                                \
        return RecordSupport::recordHash(columnTable, record, seed);                                 \
    }                                                                                                \
    Companion Companion::copyWith(const Companion &changes) const {                                  \
        return RecordSupport::companionWith(columnTable, *this, changes);                            \
    }                                                                                                \
    ColumnValues Companion::toColumns() const {                                                      \
        return RecordSupport::companionColumns(columnTable, *this);                                  \
    }                                                                                                \
    QString Companion::toString() const {                                                            \
        return RecordSupport::companionText(columnTable, *this);                                     \
    }                                                                                                \
    TableReaders::Columns<columnTable.size> TableReaders::indexesName(const Statement &stmt) {       \
        return RecordSupport::columnIndexes(columnTable, stmt);                                      \
    }                                                                                                \
    Record TableReaders::readName(const Statement &stmt, const Columns<columnTable.size> &indexes) { \
        return RecordSupport::fromStatement(columnTable, stmt, indexes);                             \
    }
