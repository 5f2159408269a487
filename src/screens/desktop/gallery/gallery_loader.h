#pragma once
// The gallery's load, run on a worker thread on its own connection: every photo (by find id, then
// id) and the find of every distinct find id among them (none for an id without a find), read in
// one transaction. Never throws.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "database/tables/find.h"
#include "database/tables/photo.h"

struct GalleryLoadResult {
    bool ok = false;
    QString error;  // the error's own text when !ok
    QList<Photo> photos;
    QHash<qint64, std::optional<Find>> finds;
};

class GalleryLoader {
public:
    static GalleryLoadResult load(const QString &databaseFile);
};
