#pragma once
// One value bound to or read from SQLite: NULL, a 64-bit integer, a real or a text.
// Booleans are stored as 0/1 and date-times as whole unix seconds, read back as local time.
#include <QDateTime>
#include <QList>
#include <QString>
#include <concepts>
#include <optional>
#include <variant>

class SqlValue {
public:
    enum class Type { Null, Integer, Real, Text };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(std::nullopt_t) {}
    SqlValue(bool v) : m_data(qint64(v ? 1 : 0)) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    SqlValue(I v) : m_data(qint64(v)) {}
    SqlValue(double v) : m_data(v) {}
    SqlValue(const QString &v) : m_data(v) {}
    SqlValue(QString &&v) : m_data(std::move(v)) {}
    SqlValue(const char *utf8) : m_data(QString::fromUtf8(utf8)) {}
    SqlValue(QStringView v) : m_data(v.toString()) {}
    SqlValue(QLatin1StringView v) : m_data(QString(v)) {}
    // Whole milliseconds since the epoch divided by 1000, the remainder dropped.
    // An invalid date-time binds as NULL.
    SqlValue(const QDateTime &v);
    template <typename T>
    SqlValue(const std::optional<T> &v) {
        if (v)
            *this = SqlValue(*v);
    }

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return m_data.index() == 0; }

    // Conversions follow SQLite's own: a real read as an integer truncates, a text is parsed.
    // NULL reads as 0, 0.0, "" or false; use the optional forms to tell NULL apart.
    qint64 toInt() const;
    double toDouble() const;
    QString toString() const;
    bool toBool() const { return toInt() != 0; }
    // Unix seconds as local date and time.
    QDateTime toDateTime() const;

    std::optional<qint64> toOptionalInt() const;
    std::optional<double> toOptionalDouble() const;
    std::optional<QString> toOptionalString() const;
    std::optional<bool> toOptionalBool() const;
    std::optional<QDateTime> toOptionalDateTime() const;

    // The SQL literal-like text used in diagnostics ("NULL", 12, 1.5, 'text').
    QString debugText() const;

    bool operator==(const SqlValue &other) const = default;

    const std::variant<std::monostate, qint64, double, QString> &data() const { return m_data; }

private:
    std::variant<std::monostate, qint64, double, QString> m_data;
};

// Positional arguments for "?" parameters, bound in order.
using SqlArgs = QList<SqlValue>;

namespace SqlTime {
// Unix seconds of a date-time as it is stored (truncated toward zero).
qint64 toUnixSeconds(const QDateTime &dt);
// A stored unix second as a local date-time.
QDateTime fromUnixSeconds(qint64 seconds);
}  // namespace SqlTime
