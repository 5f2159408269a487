#pragma once
#include "database/tables/column_values.h"
#include "database/tables/value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

class Row;
struct PhotosCompanion;

// One row of `photos`. A photo type of none counts as "field".
struct Photo {
    qint64 id = 0;
    qint64 findId = 0;
    QString filename;
    QString localPath;
    std::optional<qint64> fileSize;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QDateTime> capturedAt;
    std::optional<QString> photoType;
    QDateTime createdAt;

    bool operator==(const Photo &other) const = default;

    static Photo fromRow(const Row &row, const QString &tablePrefix = QString());
    Photo copyWith(const PhotosCompanion &changes) const;
    // The companion with every field present; with nullToAbsent, fields that are none stay absent.
    PhotosCompanion toCompanion(bool nullToAbsent) const;
    ColumnValues toColumns(bool nullToAbsent) const;
    QString toString() const;
    QJsonObject toJson() const;
};

// Only Qt values and std::optional of them: safe to move in memory when a list grows.
Q_DECLARE_TYPEINFO(Photo, Q_RELOCATABLE_TYPE);

size_t qHash(const Photo &photo, size_t seed = 0);

struct PhotosCompanion {
    Value<qint64> id{};
    Value<qint64> findId{};
    Value<QString> filename{};
    Value<QString> localPath{};
    NullableValue<qint64> fileSize{};
    NullableValue<qint64> width{};
    NullableValue<qint64> height{};
    NullableValue<QDateTime> capturedAt{};
    NullableValue<QString> photoType{};
    Value<QDateTime> createdAt{};

    // The three required entries present; the optional ones present only when given.
    static PhotosCompanion insert(qint64 findId, const QString &filename, const QString &localPath,
                                  NullableValue<qint64> fileSize = {},
                                  NullableValue<QString> photoType = {},
                                  NullableValue<qint64> width = {},
                                  NullableValue<qint64> height = {},
                                  NullableValue<QDateTime> capturedAt = {},
                                  Value<QDateTime> createdAt = {});

    bool operator==(const PhotosCompanion &other) const = default;
    PhotosCompanion copyWith(const PhotosCompanion &changes) const;
    ColumnValues toColumns() const;
    QString toString() const;
};
