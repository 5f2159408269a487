#pragma once
// The finds the gallery names, by find id, shared by the group headers, the tiles and the viewer:
// filled by each load (a find that does not exist is held as none), then only by lookups of ids
// it lacks.
#include <QHash>
#include <optional>

#include "database/tables/find.h"

class AppDatabase;

class GalleryFindCache {
public:
    void clear() { finds_.clear(); }
    void replace(QHash<qint64, std::optional<Find>> finds) { finds_ = std::move(finds); }
    // Adds the finds of ids not held yet (what a lookup or a deletion stored stays).
    void merge(const QHash<qint64, std::optional<Find>> &finds);
    bool contains(qint64 findId) const { return finds_.contains(findId); }
    // The find held for the id (none when unknown or held as none); never reads.
    std::optional<Find> cached(qint64 findId) const { return finds_.value(findId, std::nullopt); }
    // Held value, else one read (stored, none included); a failed read yields none and stores
    // nothing, so the next lookup reads again.
    std::optional<Find> lookup(qint64 findId, AppDatabase *db);
    // The find is gone (its detail deleted it): it is held as none from now on.
    void forget(qint64 findId) { finds_.insert(findId, std::nullopt); }
    int size() const { return int(finds_.size()); }
    const QHash<qint64, std::optional<Find>> &all() const { return finds_; }

private:
    QHash<qint64, std::optional<Find>> finds_;
};
