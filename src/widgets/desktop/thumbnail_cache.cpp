#include "widgets/desktop/thumbnail_cache.h"

#include <QMetaObject>
#include <QRunnable>

#include <algorithm>

#include "providers/finds_provider_release.h"
#include "utils/image_decode.h"

namespace {
// What a failed path costs in the cache, so failures age out like images.
constexpr qint64 kFailedCost = 256;
}  // namespace

ThumbnailCache::ThumbnailCache(int width, qint64 capBytes, int threads, QObject *parent)
    : QObject(parent), width_(width), capBytes_(capBytes) {
    ImageDecode::raiseAllocationLimit();
    pool_.setMaxThreadCount(std::max(1, threads));
    cache_.setMaxCost(capBytes);
}

ThumbnailCache::~ThumbnailCache() {
    for (const auto &request : std::as_const(pending_))
        request->wanted = false;
    pool_.clear();
    pool_.waitForDone();
    // Up to its cap of decoded images goes at once, in blocks the allocator would keep.
    if (cache_.totalCost() >= kTrimFromBytes)
        CatalogueRelease::returnFreedMemorySoon();
}

ThumbnailCache::Entry ThumbnailCache::lookup(const QString &path) {
    if (QImage *image = cache_.object(path))
        return image->isNull() ? Entry{State::Failed, {}} : Entry{State::Ready, *image};
    if (pending_.contains(path))
        return {State::Pending, {}};
    return {};
}

void ThumbnailCache::request(const QString &path) { request(path, path); }

void ThumbnailCache::request(const QString &key, const QString &path) {
    if (pending_.contains(key) || cache_.contains(key))
        return;
    auto request = std::make_shared<Request>();
    pending_.insert(key, request);
    const int width = width_;
    pool_.start([this, key, path, width, request] {
        if (!request->wanted)
            return;
        QImage image;
        try {
            image = ImageDecode::decodeAtWidth(path, width);
        } catch (...) {
            image = QImage();
        }
        ++decodeCount_;
        // Queued to the cache's thread; the event is discarded if the cache is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, key, image, request] {
                if (pending_.value(key) == request)
                    pending_.remove(key);
                deliver_(key, image);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailCache::setWanted(const QSet<QString> &paths) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (paths.contains(it.key())) {
            ++it;
        } else {
            it.value()->wanted = false;
            it = pending_.erase(it);
        }
    }
}

void ThumbnailCache::clear() { cache_.clear(); }

void ThumbnailCache::deliver_(const QString &path, const QImage &image) {
    insert_(path, image);
    emit finished(path);
}

void ThumbnailCache::insert_(const QString &path, const QImage &image) {
    const qint64 cost = image.isNull() ? kFailedCost : std::max<qint64>(kFailedCost, image.sizeInBytes());
    // An image bigger than the whole cap is not kept (QCache would drop it at once anyway).
    if (cost > capBytes_)
        return;
    cache_.insert(path, new QImage(image), cost);
    peakBytes_ = std::max(peakBytes_, qint64(cache_.totalCost()));
}

QRectF ThumbnailCache::coverSource(const QSizeF &image, const QSizeF &box) {
    if (image.isEmpty() || box.isEmpty())
        return {};
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    return {(image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
            shown.height()};
}
