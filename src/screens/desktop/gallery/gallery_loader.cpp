/*
 * Reads the gallery page by page inside one read transaction and turns each page into a chunk
 * carrying its finds and ready-made groups. stream drives the loop, findsOf fetches a page's finds
 * in one query, groups filters and groups the page, and shownBy turns the counts sent with the
 * first page into the number a filter shows. An exception ends the load with one failed chunk.
 */
#include "screens/desktop/gallery/gallery_loader.h"

#include "screens/desktop/gallery/gallery_filter.h"

QList<PhotoGroup> GalleryLoader::groups(const QList<Photo> &photos, const std::optional<QString> &filter,
                                        const QHash<qint64, std::optional<Find>> &finds) {
    // GalleryFilter's filter and grouping in one pass: a filter change regroups every photo of
    // the catalogue on the UI thread.
    QList<PhotoGroup> out;
    // Maps a find id to its group index, so photos of an id met again after another id join the
    // earlier group: ids 1,1,2,1 give two groups, of three photos and one.
    QHash<qint64, qsizetype> at;
    for (const Photo &p : photos) {
        if (filter && !GalleryFilter::matches(p, filter))
            continue;
        // Same find as the previous photo: it goes to the last group without a hash lookup.
        qsizetype g = out.size() - 1;
        if (out.isEmpty() || out.last().findId != p.findId) {
            const auto it = at.constFind(p.findId);
            if (it == at.constEnd()) {
                std::optional<QString> name;
                // An id absent from finds, or held as none, leaves the group without a name.
                if (const auto f = finds.constFind(p.findId); f != finds.constEnd() && f->has_value())
                    name = (*f)->name;
                at.insert(p.findId, out.size());
                out.append(PhotoGroup{p.findId, std::move(name), {}});
                g = out.size() - 1;
            } else {
                g = *it;
            }
        }
        out[g].photos.append(p);
    }
    return out;
}

qint64 GalleryLoader::shownBy(const PhotoTypeCounts &counts, const std::optional<QString> &filter) {
    if (!filter)
        return counts.all;
    if (*filter == QLatin1String("field"))
        return counts.field;
    if (*filter == QLatin1String("cleaned"))
        return counts.cleaned;
    if (*filter == QLatin1String("home"))
        return counts.home;
    // Any other filter string shows nothing.
    return 0;
}

namespace {

QHash<qint64, std::optional<Find>> findsOf(AppDatabase &db, const QList<Photo> &photos) {
    QList<qint64> ids;
    for (const Photo &p : photos)
        if (ids.isEmpty() || ids.last() != p.findId)
            ids.append(p.findId);
    QHash<qint64, std::optional<Find>> out;
    out.reserve(ids.size());
    for (qint64 id : std::as_const(ids))
        out.insert(id, std::nullopt);
    // Ids the query does not return keep their none.
    for (Find &f : db.getFindsByIds(ids))
        out.insert(f.id, std::move(f));
    return out;
}

}  // namespace

void GalleryLoader::stream(AppDatabase &db, const std::optional<QString> &filter,
                           const std::function<void(GalleryChunk &&)> &deliver, const std::function<bool()> &cancelled) {
    try {
        db.readTransaction([&] {
            std::optional<qint64> after;
            int want = kFirstChunk;
            bool first = true;
            while (!cancelled()) {
                GalleryChunk chunk;
                chunk.photos = db.getGalleryPhotos(after, want);
                // A short page marks the end: with want at 256, a page of 200 photos makes the
                // chunk last.
                chunk.last = chunk.photos.size() < want;
                chunk.finds = findsOf(db, chunk.photos);
                chunk.groups = groups(chunk.photos, filter, chunk.finds);
                // The next page is read after this find id.
                if (!chunk.photos.isEmpty())
                    after = chunk.photos.last().findId;
                const bool last = chunk.last;
                if (first && !last) {
                    // The first photos go at once; the counts, a pass over every row, follow.
                    deliver(std::move(chunk));
                    if (cancelled())
                        return;
                    // The counts travel in a chunk of their own, with no photos, delivered right
                    // after.
                    chunk = GalleryChunk();
                    chunk.counts = db.getPhotoTypeCounts();
                } else if (first) {
                    chunk.counts = db.getPhotoTypeCounts();
                }
                first = false;
                want = kChunk;
                deliver(std::move(chunk));
                if (last)
                    return;
            }
        });
    } catch (const std::exception &e) {
        GalleryChunk failed;
        failed.ok = false;
        failed.last = true;
        failed.error = QString::fromUtf8(e.what());
        deliver(std::move(failed));
    } catch (...) {
        GalleryChunk failed;
        failed.ok = false;
        failed.last = true;
        failed.error = QStringLiteral("Exception: unknown error");
        deliver(std::move(failed));
    }
}
