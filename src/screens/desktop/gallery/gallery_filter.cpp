/*
 * Decides which photos a type filter keeps and splits a photo list into per-find groups; filtered
 * is built on matches, while grouped ignores any filter and works on whatever list it is given.
 */
#include "screens/desktop/gallery/gallery_filter.h"

#include <QHash>

bool GalleryFilter::matches(const Photo &photo, const std::optional<QString> &type) {
    if (!type)
        return true;
    // A photo with no type passes "field" but fails "cleaned" or "home".
    if (*type == QLatin1String("field"))
        return !photo.photoType || *photo.photoType == QLatin1String("field");
    return photo.photoType && *photo.photoType == *type;
}

QList<Photo> GalleryFilter::filtered(const QList<Photo> &photos, const std::optional<QString> &type) {
    if (!type)
        return photos;
    QList<Photo> out;
    for (const Photo &p : photos)
        if (matches(p, type))
            out.append(p);
    return out;
}

QList<GalleryFilter::Group> GalleryFilter::grouped(const QList<Photo> &photos) {
    QList<Group> groups;
    // Maps a find id to its group's index, so an id met again later joins its first group instead
    // of starting a new one.
    QHash<qint64, int> at;
    for (const Photo &p : photos) {
        auto it = at.constFind(p.findId);
        if (it == at.constEnd()) {
            it = at.insert(p.findId, int(groups.size()));
            groups.append(Group{p.findId, {}});
        }
        groups[*it].photos.append(p);
    }
    return groups;
}
