#pragma once
#include "database/tables/column_values.h"
#include "database/tables/value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

class Row;
struct TracksCompanion;

// One row of `tracks`: a recorded GPS track with its point list (JSON text).
struct Track {
    qint64 id = 0;
    QString name;
    QString filename;
    QString localPath;
    QString pointsJson;
    qint64 pointCount = 0;
    QString color;
    double strokeWidth = 3.0;
    bool isVisible = true;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;
    QDateTime createdAt;

    bool operator==(const Track &other) const = default;

    static Track fromRow(const Row &row, const QString &tablePrefix = QString());
    Track copyWith(const TracksCompanion &changes) const;
    // The companion with every field present; with nullToAbsent, fields that are none stay absent.
    TracksCompanion toCompanion(bool nullToAbsent) const;
    ColumnValues toColumns(bool nullToAbsent) const;
    QString toString() const;
    QJsonObject toJson() const;
};

// Only Qt values and std::optional of them: safe to move in memory when a list grows.
Q_DECLARE_TYPEINFO(Track, Q_RELOCATABLE_TYPE);

size_t qHash(const Track &track, size_t seed = 0);

struct TracksCompanion {
    Value<qint64> id{};
    Value<QString> name{};
    Value<QString> filename{};
    Value<QString> localPath{};
    Value<QString> pointsJson{};
    Value<qint64> pointCount{};
    Value<QString> color{};
    Value<double> strokeWidth{};
    Value<bool> isVisible{};
    NullableValue<QDateTime> startTime{};
    NullableValue<QDateTime> endTime{};
    Value<QDateTime> createdAt{};

    bool operator==(const TracksCompanion &other) const = default;
    TracksCompanion copyWith(const TracksCompanion &changes) const;
    ColumnValues toColumns() const;
    QString toString() const;
};
