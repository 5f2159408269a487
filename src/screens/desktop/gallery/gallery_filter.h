#pragma once
// The gallery's type filter and its grouping by find.
#include <QList>
#include <QString>
#include <optional>

#include "database/tables/photo.h"

class GalleryFilter {
public:
    // none: every photo; "field": field photos and those without a type; else the exact type.
    // The order stays that of `photos`.
    static QList<Photo> filtered(const QList<Photo> &photos, const std::optional<QString> &type);
    static bool matches(const Photo &photo, const std::optional<QString> &type);

    struct Group {
        qint64 findId = 0;
        QList<Photo> photos;
    };
    // Consecutive runs by find id, in the order the ids are first met (the photos come sorted by
    // find id, then id).
    static QList<Group> grouped(const QList<Photo> &photos);
};
