#pragma once
#include "database/tables/column_values.h"
#include "database/tables/value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

class Row;
class Statement;
struct FindsCompanion;

// One row of `finds`. Plain value; equality over every field.
struct Find {
    qint64 id = 0;
    QString name;
    QString material;
    QString condition;
    std::optional<qint64> depth;
    double latitude = 0;
    double longitude = 0;
    std::optional<double> gpsAccuracy;
    std::optional<QString> gpsSource;
    std::optional<QString> gpsFixQuality;
    std::optional<qint64> gpsSatellites;
    std::optional<double> gpsHdop;
    QDateTime discoveryDate;
    std::optional<QString> notes;
    std::optional<QString> localityType;
    std::optional<QString> detectorType;
    QDateTime importedAt;
    QDateTime createdAt;
    bool synced = false;
    std::optional<qint64> serverId;
    std::optional<qint64> categoryId;
    std::optional<qint64> prospectionId;
    bool isFavorite = false;
    std::optional<QString> findUuid;

    bool operator==(const Find &other) const = default;

    // Built from a result row by SQL column name; prefix "finds." style when given ("finds").
    static Find fromRow(const Row &row, const QString &tablePrefix = QString());

    // A copy with the present entries of `changes` replaced (a nullable entry present with none
    // clears the field); absent entries, id included, are copied.
    Find copyWith(const FindsCompanion &changes) const;

    // Every column in column order; with nullToAbsent, columns whose field is none are left out.
    ColumnValues toColumns(bool nullToAbsent) const;
    // The companion with every field present (nullable fields present with their value or none).
    FindsCompanion toCompanion(bool nullToAbsent) const;
    // "Find(id: 1, name: ..., ...)".
    QString toString() const;
    QJsonObject toJson() const;
};

// Only Qt values and std::optional of them: safe to move in memory when a list grows.
Q_DECLARE_TYPEINFO(Find, Q_RELOCATABLE_TYPE);

size_t qHash(const Find &find, size_t seed = 0);

// A partial row of `finds` for inserts and updates: only present entries are written.
// Aggregate, so: FindsCompanion{.name = u"Mince"_s, .material = ...}.
struct FindsCompanion {
    Value<qint64> id{};
    Value<QString> name{};
    Value<QString> material{};
    Value<QString> condition{};
    NullableValue<qint64> depth{};
    Value<double> latitude{};
    Value<double> longitude{};
    NullableValue<double> gpsAccuracy{};
    NullableValue<QString> gpsSource{};
    NullableValue<QString> gpsFixQuality{};
    NullableValue<qint64> gpsSatellites{};
    NullableValue<double> gpsHdop{};
    Value<QDateTime> discoveryDate{};
    NullableValue<QString> notes{};
    NullableValue<QString> localityType{};
    NullableValue<QString> detectorType{};
    Value<QDateTime> importedAt{};
    Value<QDateTime> createdAt{};
    Value<bool> synced{};
    NullableValue<qint64> serverId{};
    NullableValue<qint64> categoryId{};
    NullableValue<qint64> prospectionId{};
    Value<bool> isFavorite{};
    NullableValue<QString> findUuid{};

    bool operator==(const FindsCompanion &other) const = default;

    // A copy with the present entries of `changes` replaced, the others copied.
    FindsCompanion copyWith(const FindsCompanion &changes) const;
    // Present entries only, in column order.
    ColumnValues toColumns() const;
    // "FindsCompanion(id: Value.absent(), name: Value(Mince), ...)".
    QString toString() const;
};
