#pragma once
#include "database/tables/column_values.h"
#include "database/tables/value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

class Row;
struct ProspectionsCompanion;

// One prospection area: a polygon (point list JSON text) on the map.
struct Prospection {
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    QString pointsJson;
    qint64 pointCount = 0;
    QString color;
    bool isVisible = true;
    QDateTime createdAt;

    bool operator==(const Prospection &other) const = default;

    static Prospection fromRow(const Row &row, const QString &tablePrefix = QString());
    Prospection copyWith(const ProspectionsCompanion &changes) const;
    // The companion with every field present; with nullToAbsent, fields that are none stay absent.
    ProspectionsCompanion toCompanion(bool nullToAbsent) const;
    ColumnValues toColumns(bool nullToAbsent) const;
    QString toString() const;
    QJsonObject toJson() const;
};

// Only Qt values and std::optional of them: safe to move in memory when a list grows.
Q_DECLARE_TYPEINFO(Prospection, Q_RELOCATABLE_TYPE);

size_t qHash(const Prospection &prospection, size_t seed = 0);

struct ProspectionsCompanion {
    Value<qint64> id{};
    Value<QString> name{};
    NullableValue<QString> description{};
    Value<QString> pointsJson{};
    Value<qint64> pointCount{};
    Value<QString> color{};
    Value<bool> isVisible{};
    Value<QDateTime> createdAt{};

    bool operator==(const ProspectionsCompanion &other) const = default;
    ProspectionsCompanion copyWith(const ProspectionsCompanion &changes) const;
    ColumnValues toColumns() const;
    QString toString() const;
};
