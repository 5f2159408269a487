/*
 * Memoises find reads by id: lookup serves any held entry, held nones included, before touching
 * the database, and merge only fills gaps.
 */
#include "screens/desktop/gallery/gallery_find_cache.h"

#include "database/app_database.h"

std::optional<Find> GalleryFindCache::lookup(qint64 findId, AppDatabase *db) {
    const auto it = finds_.constFind(findId);
    if (it != finds_.constEnd())
        return *it;
    if (!db)
        return std::nullopt;
    try {
        std::optional<Find> find = db->getFindById(findId);
        // A find that does not exist is stored as none as well, so it is not read again.
        finds_.insert(findId, find);
        return find;
    } catch (const std::exception &e) {
        qWarning("gallery: find %lld: %s", static_cast<long long>(findId), e.what());
        return std::nullopt;
    }
}

void GalleryFindCache::merge(const QHash<qint64, std::optional<Find>> &finds) {
    for (auto it = finds.constBegin(); it != finds.constEnd(); ++it)
        if (!finds_.contains(it.key()))
            finds_.insert(it.key(), it.value());
}
