#pragma once
#include "database/tables/column_values.h"
#include "database/tables/value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

class Row;
struct CategoriesCompanion;

// One node of the category tree; parentId none for a root.
struct Category {
    qint64 id = 0;
    QString name;
    std::optional<qint64> parentId;
    QDateTime createdAt;

    bool operator==(const Category &other) const = default;

    static Category fromRow(const Row &row, const QString &tablePrefix = QString());
    Category copyWith(const CategoriesCompanion &changes) const;
    // The companion with every field present; with nullToAbsent, fields that are none stay absent.
    CategoriesCompanion toCompanion(bool nullToAbsent) const;
    ColumnValues toColumns(bool nullToAbsent) const;
    QString toString() const;
    QJsonObject toJson() const;
};

// Only Qt values and std::optional of them: safe to move in memory when a list grows.
Q_DECLARE_TYPEINFO(Category, Q_RELOCATABLE_TYPE);

size_t qHash(const Category &category, size_t seed = 0);

struct CategoriesCompanion {
    Value<qint64> id{};
    Value<QString> name{};
    NullableValue<qint64> parentId{};
    Value<QDateTime> createdAt{};

    bool operator==(const CategoriesCompanion &other) const = default;
    CategoriesCompanion copyWith(const CategoriesCompanion &changes) const;
    ColumnValues toColumns() const;
    QString toString() const;
};
