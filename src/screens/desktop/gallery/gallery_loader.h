#pragma once
// The gallery's load, run on a worker thread on its own connection: every photo in the grid's
// order (by find id, then id) with the find of every distinct find id (none for an id without a
// find), read from one snapshot and handed over in chunks of whole finds, the first screenful
// first, so the grid fills from the top while the rest is still read. Never throws.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "database/app_database.h"
#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "widgets/desktop/photo_grid_model.h"

struct GalleryChunk {
    bool ok = true;
    QString error;  // the error's own text when !ok (then the load ends)
    bool last = false;
    // Once per load, right after the first photos: the counts of the whole load.
    std::optional<PhotoTypeCounts> counts;
    // Whole finds' photos, continuing the previous chunk's order.
    QList<Photo> photos;
    // The find of every find id among `photos`.
    QHash<qint64, std::optional<Find>> finds;
    // The grid's groups of `photos` under the filter the load was started with, so the UI
    // thread only appends them.
    QList<PhotoGroup> groups;
};

class GalleryLoader {
public:
    // Photos in the first chunk: more than a screenful at 8 columns, even when a filter shows
    // only one photo in several.
    static constexpr int kFirstChunk = 256;
    static constexpr int kChunk = 4096;

    // Hands each chunk to deliver, in order, grouped under `filter`; the last one has `last` (or
    // !ok). Stops early, with nothing more delivered, once cancelled() answers true.
    static void stream(AppDatabase &db, const std::optional<QString> &filter,
                       const std::function<void(GalleryChunk &&)> &deliver, const std::function<bool()> &cancelled);
    // The grid's groups of the photos that pass the filter, named from finds (none: unknown).
    static QList<PhotoGroup> groups(const QList<Photo> &photos, const std::optional<QString> &filter,
                                    const QHash<qint64, std::optional<Find>> &finds);
    // How many photos a filter shows, from the counts of the load.
    static qint64 shownBy(const PhotoTypeCounts &counts, const std::optional<QString> &filter);
};
