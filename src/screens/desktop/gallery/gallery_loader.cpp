#include "screens/desktop/gallery/gallery_loader.h"

#include "database/app_database.h"

GalleryLoadResult GalleryLoader::load(const QString &databaseFile) {
    GalleryLoadResult result;
    try {
        AppDatabase db(databaseFile);
        QList<Find> finds;
        db.transaction([&] {
            result.photos = db.getAllPhotos();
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
