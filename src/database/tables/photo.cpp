/*
 * Expands the shared record macro for Photo and defines the insert helper for its companion.
 */
#include "database/tables/photo.h"

#include "database/tables/record_columns.h"

KELMORA_RECORD_OPERATIONS(Photo, PhotosCompanion, RecordColumns::photos, photoColumns, readPhoto)

PhotosCompanion PhotosCompanion::insert(qint64 findId, const QString &filename,
                                        const QString &localPath, NullableValue<qint64> fileSize,
                                        NullableValue<QString> photoType, NullableValue<qint64> width,
                                        NullableValue<qint64> height,
                                        NullableValue<QDateTime> capturedAt,
                                        Value<QDateTime> createdAt) {
    // Designated initialisers must follow member order, so photoType, second among the optional
    // parameters, is placed after capturedAt. id is not set and keeps its default.
    return {.findId = findId, .filename = filename, .localPath = localPath, .fileSize = fileSize,
            .width = width, .height = height, .capturedAt = capturedAt, .photoType = photoType,
            .createdAt = createdAt};
}
