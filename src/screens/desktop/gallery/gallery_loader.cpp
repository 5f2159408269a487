#include "screens/desktop/gallery/gallery_loader.h"

#include "database/app_database.h"
#include "screens/desktop/gallery/gallery_filter.h"

QList<PhotoGroup> GalleryLoader::groups(const QList<Photo> &photos, const std::optional<QString> &filter,
                                        const QHash<qint64, std::optional<Find>> &finds) {
    QList<PhotoGroup> out;
    for (GalleryFilter::Group &g : GalleryFilter::grouped(GalleryFilter::filtered(photos, filter))) {
        std::optional<QString> name;
        if (const auto it = finds.constFind(g.findId); it != finds.constEnd() && it->has_value())
            name = (*it)->name;
        out.append(PhotoGroup{g.findId, name, std::move(g.photos)});
    }
    return out;
}

GalleryLoadResult GalleryLoader::load(const QString &databaseFile, const std::optional<QString> &filter,
                                      const std::function<void(const QStringList &)> &firstPaths) {
    GalleryLoadResult result;
    try {
        AppDatabase db(databaseFile);
        if (firstPaths) {
            // The same order and filter as the grid; the SQL text is one of three fixed forms.
            QString where;
            SqlArgs args;
            if (filter && *filter == QLatin1String("field")) {
                where = QStringLiteral(" WHERE photo_type IS NULL OR photo_type = ?");
                args.append(*filter);
            } else if (filter) {
                where = QStringLiteral(" WHERE photo_type = ?");
                args.append(*filter);
            }
            args.append(qint64(kFirstPaths));
            QStringList paths;
            for (const Row &row : db.querySql(QStringLiteral("SELECT local_path FROM photos") + where +
                                                  QStringLiteral(" ORDER BY find_id, id LIMIT ?"),
                                              args))
                paths << row.readString(QStringLiteral("local_path"));
            firstPaths(paths);
        }
        QList<Find> finds;
        db.transaction([&] {
            result.photos = db.getAllPhotosForGallery();
            finds = db.getFindsWithPhotos();
        });
        QHash<qint64, Find> byId;
        byId.reserve(finds.size());
        for (const Find &f : std::as_const(finds))
            byId.insert(f.id, f);
        for (const Photo &p : std::as_const(result.photos)) {
            if (result.finds.contains(p.findId))
                continue;
            const auto it = byId.constFind(p.findId);
            result.finds.insert(p.findId, it == byId.constEnd() ? std::nullopt : std::optional<Find>(*it));
        }
        result.groups = groups(result.photos, filter, result.finds);
        result.ok = true;
    } catch (const std::exception &e) {
        result = GalleryLoadResult();
        result.error = QString::fromUtf8(e.what());
    } catch (...) {
        result = GalleryLoadResult();
        result.error = QStringLiteral("Exception: unknown error");
    }
    return result;
}
