#pragma once
// The gallery's load, run on a worker thread on its own connection: every photo (by find id, then
// id; without their times, which the gallery never shows) and the find of every distinct find id
// among them (none for an id without a find), read in one transaction, then grouped for the grid
// under the given filter (so the UI thread only takes the result). Never throws.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "widgets/desktop/photo_grid_model.h"

struct GalleryLoadResult {
    // An early result carries only firstPaths.
    bool early = false;
    QStringList firstPaths;
    bool ok = false;
    QString error;  // the error's own text when !ok
    QList<Photo> photos;
    QHash<qint64, std::optional<Find>> finds;
    // The grid's groups under the filter the load was started with, named from `finds`.
    QList<PhotoGroup> groups;
};

class GalleryLoader {
public:
    static constexpr int kFirstPaths = 32;
    // firstPaths, when given, first receives the paths of the first photos under the filter (at
    // most kFirstPaths, from one short query), so their thumbnails can decode during the load.
    static GalleryLoadResult load(const QString &databaseFile, const std::optional<QString> &filter,
                                  const std::function<void(const QStringList &)> &firstPaths = {});
    // The grid's groups of the photos that pass the filter, named from finds (none: unknown).
    static QList<PhotoGroup> groups(const QList<Photo> &photos, const std::optional<QString> &filter,
                                    const QHash<qint64, std::optional<Find>> &finds);
};
