/*
 * Tracks raster tiles in a hash keyed by zoom, column and row; each tile is Loading, Loaded or
 * Failed. Camera changes pass through a single-shot throttle into apply. apply sets the current
 * zoom and visible range, drops this zoom's tiles beyond the keep buffer, and requests missing
 * tiles in the load buffer, nearest the view centre first. Answers reach onLoaded, which ignores
 * stale ones by their request serial. Tiles of other zooms stay underneath until every visible
 * tile of the current zoom has settled. paint draws loaded tiles north up under the camera's
 * rotation, and fadeTimer_ drives repaints while the current zoom's tiles fade in.
 */
#include "map/tile_layer.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

TileLayer::Options TileLayer::forStyle(MapTileStyle style, const MapTileServices &services) {
    Options o;
    o.identity = MapTileStyles::toText(style);
    o.urlTemplate = services.urlTemplate(style);
    o.maxNativeZoom = MapTileStyles::maxNativeZoom(style);
    return o;
}

TileLayer::TileLayer(Options options, std::shared_ptr<TileProvider> provider, QObject *parent)
    : QObject(parent), options_(std::move(options)) {
    setProvider(std::move(provider));
    throttle_.setSingleShot(true);
    // If a change arrived during the wait, the latest one is applied and the timer restarted, so
    // later changes keep being collapsed; otherwise the timer stays stopped and the next change is
    // applied at once.
    connect(&throttle_, &QTimer::timeout, this, [this] {
        if (hasPending_) {
            apply(pending_);
            throttle_.start(options_.throttleMs);
        }
    });
    // Repaints every 16 ms while any tile is fading, and stops once none is.
    fadeTimer_.setInterval(16);
    connect(&fadeTimer_, &QTimer::timeout, this, [this] {
        emit repaintNeeded();
        if (!fading())
            fadeTimer_.stop();
    });
    clock_.start();
}

void TileLayer::setProvider(std::shared_ptr<TileProvider> provider) {
    // Providers are compared by pointer; the default user agent is set even when the provider is
    // unchanged.
    const bool changed = provider.get() != provider_.get();
    provider_ = std::move(provider);
    if (provider_ && provider_->userAgent().isEmpty())
        provider_->setUserAgent(TileProviders::defaultUserAgent());
    if (!changed)
        return;
    // Once Loading and Failed entries are gone, the next apply asks the new provider for them; an
    // old answer then finds no entry, or a newer request serial, and is ignored.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it->state != State::Loaded)
            it = tiles_.erase(it);
        else
            ++it;
    }
}

int TileLayer::tileZoomFor(double zoom) const {
    // Example: zoom 19.6 with maxZoom 19 and maxNativeZoom 18 rounds to 20, clamps to 19 and caps
    // at 18.
    const int z = std::clamp(int(std::lround(zoom)), options_.minZoom, options_.maxZoom);
    return std::min(z, options_.maxNativeZoom);
}

TileLayer::Range TileLayer::visibleRange(const MapCamera &camera, int z, int margin) const {
    Range r;
    r.z = z;
    const double n = std::exp2(z);
    // The north-up box around the view: on a turned map it holds the corners' tiles too.
    const QRectF box = camera.visibleUnitRect();
    const QPointF a = box.topLeft() * n;
    const QPointF b = box.bottomRight() * n;
    const int last = int(n) - 1;
    // Example: z = 2 (n = 4) with the box's x from 0.3 to 0.6 gives a.x 1.2 and b.x 2.4, so x0 = 1
    // and x1 = ceil(2.4)-1 = 2. With margin 2 this becomes 0..3 after clamping. The -1 keeps a
    // right edge lying exactly on a boundary, such as 2.0, from adding tile 2.
    r.x0 = std::clamp(int(std::floor(a.x())) - margin, 0, last);
    r.y0 = std::clamp(int(std::floor(a.y())) - margin, 0, last);
    r.x1 = std::clamp(int(std::ceil(b.x())) - 1 + margin, 0, last);
    r.y1 = std::clamp(int(std::ceil(b.y())) - 1 + margin, 0, last);
    return r;
}

void TileLayer::cameraChanged(const MapCamera &camera) {
    // The latest camera is always kept, so the throttle's timeout applies the newest one.
    pending_ = camera;
    hasPending_ = true;
    if (options_.throttleMs <= 0) {
        apply(camera);
        return;
    }
    if (!throttle_.isActive()) {
        apply(camera);
        throttle_.start(options_.throttleMs);
    }
}

void TileLayer::refresh(const MapCamera &camera) { apply(camera); }

void TileLayer::apply(const MapCamera &camera) {
    hasPending_ = false;
    // hasPending_ is already cleared, so an empty view or template also ends the pending change.
    if (camera.size.isEmpty() || options_.urlTemplate.isEmpty())
        return;
    const int z = tileZoomFor(camera.zoom);
    currentZoom_ = z;
    visible_ = visibleRange(camera, z, 0);
    const Range load = visibleRange(camera, z, options_.panBuffer);
    const Range keep = visibleRange(camera, z, options_.keepBuffer);

    // Prune this zoom's tiles beyond the keep buffer; failed ones go too, so they are tried
    // again when they come back into view.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        // Only this zoom is pruned here; other zooms go in pruneOtherZooms. Failed tiles are
        // erased too, so they are requested again when back in range.
        if (it->z == z && !keep.contains(it->x, it->y))
            it = tiles_.erase(it);
        else
            ++it;
    }

    struct Want {
        int x, y;
        double d;
    };
    std::vector<Want> wanted;
    // The centre is in tile units, with the +1 because x1 and y1 are inclusive; sorting by the
    // distance from each tile's centre asks for the middle tiles first.
    const double cx = (visible_.x0 + visible_.x1 + 1) / 2.0, cy = (visible_.y0 + visible_.y1 + 1) / 2.0;
    for (int y = load.y0; y <= load.y1; ++y)
        for (int x = load.x0; x <= load.x1; ++x)
            if (!tiles_.contains(keyOf(z, x, y)))
                wanted.push_back({x, y, std::hypot(x + 0.5 - cx, y + 0.5 - cy)});
    std::sort(wanted.begin(), wanted.end(), [](const Want &a, const Want &b) { return a.d < b.d; });
    for (const Want &w : wanted) {
        const quint64 key = keyOf(z, w.x, w.y);
        Tile t;
        t.z = z;
        t.x = w.x;
        t.y = w.y;
        // Each request gets a new serial, and onLoaded accepts only the answer carrying the tile's
        // current one.
        t.request = ++requestSerial_;
        const quint64 request = t.request;
        // The entry is inserted before fetch, so a provider that answers at once still finds a
        // Loading tile.
        tiles_.insert(key, t);
        // Without a provider, the tile is marked Failed, so it counts as settled and is not
        // requested again until it is pruned.
        if (!provider_) {
            tiles_[key].state = State::Failed;
            continue;
        }
        provider_->fetch(MapTileStyles::tileUrl(options_.urlTemplate, z, w.x, w.y), this,
                         [this, key, request](const TileResult &r) { onLoaded(key, request, r); });
    }
    pruneOtherZooms();
    if (isSettled())
        emit settled();
}

void TileLayer::onLoaded(quint64 key, quint64 request, const TileResult &result) {
    auto it = tiles_.find(key);
    // Answers are dropped when the tile is gone, has already settled, or carries an older serial.
    if (it == tiles_.end() || it->state != State::Loading || it->request != request)
        return;  // pruned meanwhile, or asked again since
    // A tile counts as loaded only when the result is ok and holds an image. loadedAt is the start
    // of its fade.
    if (result.ok && !result.image.isNull()) {
        it->state = State::Loaded;
        it->pixmap = QPixmap::fromImage(result.image);
        it->loadedAt = clock_.elapsed();
        if (options_.fadeInMs > 0 && !fadeTimer_.isActive())
            fadeTimer_.start();
    } else {
        it->state = State::Failed;
    }
    pruneOtherZooms();
    emit repaintNeeded();
    if (isSettled())
        emit settled();
}

void TileLayer::pruneOtherZooms() {
    // Tiles of other zooms stand in while this zoom loads; once every visible tile of this zoom
    // has settled they go.
    for (int y = visible_.y0; y <= visible_.y1; ++y)
        for (int x = visible_.x0; x <= visible_.x1; ++x) {
            // Failed counts as settled here, so a missing tile does not keep old zooms on screen;
            // only the visible range is checked, not the load buffer.
            auto it = tiles_.constFind(keyOf(currentZoom_, x, y));
            if (it == tiles_.cend() || it->state == State::Loading)
                return;
        }
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it->z != currentZoom_)
            it = tiles_.erase(it);
        else
            ++it;
    }
}

void TileLayer::paint(QPainter &painter, const MapCamera &camera) const {
    if (tiles_.isEmpty())
        return;
    const QRectF view(QPointF(0, 0), camera.size);
    const qint64 now = clock_.elapsed();
    std::vector<const Tile *> order;
    order.reserve(tiles_.size());
    for (const Tile &t : tiles_)
        if (t.state == State::Loaded)
            order.push_back(&t);
    // Farthest zooms first, this zoom last, so the sharpest tiles end on top.
    std::sort(order.begin(), order.end(), [this](const Tile *a, const Tile *b) {
        const int da = std::abs(a->z - currentZoom_), db = std::abs(b->z - currentZoom_);
        return da != db ? da > db : a->z < b->z;
    });
    painter.save();
    // Tiles are laid out north up and turned by the painter about the view's centre, so
    // neighbours keep sharing their rounded edges.
    MapCamera flat = camera;
    flat.rotation = 0.0;
    QRectF within = view;
    if (camera.rotation != 0.0) {
        QTransform turn;
        turn.translate(camera.viewCenter().x(), camera.viewCenter().y());
        turn.rotate(camera.rotation);
        turn.translate(-camera.viewCenter().x(), -camera.viewCenter().y());
        painter.setTransform(turn, true);
        // within is the bounding rect of the view mapped back through the rotation, so tiles that
        // show only in the turned corners are still drawn.
        within = turn.inverted().mapRect(view);
    }
    // Smooth scaling is turned on only when tiles are rotated or stretched: a fractional zoom, a
    // rotation, or a tile zoom different from the rounded camera zoom.
    const bool scaled = camera.rotation != 0.0 || std::abs(camera.zoom - std::round(camera.zoom)) > 1e-9 ||
                        tileZoomFor(camera.zoom) != int(std::lround(camera.zoom));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    for (const Tile *t : order) {
        const double n = std::exp2(t->z);
        const QPointF a = flat.toScreen(QPointF(t->x / n, t->y / n));
        const QPointF b = flat.toScreen(QPointF((t->x + 1) / n, (t->y + 1) / n));
        // Each corner is rounded to a whole pixel independently, so neighbouring tiles share the
        // exact same edge with no gap or overlap.
        const QRectF target(QPointF(std::round(a.x()), std::round(a.y())),
                            QPointF(std::round(b.x()), std::round(b.y())));
        if (!target.intersects(within))
            continue;
        double opacity = 1.0;
        if (t->z == currentZoom_ && options_.fadeInMs > 0)
            opacity = std::clamp(double(now - t->loadedAt) / options_.fadeInMs, 0.0, 1.0);
        painter.setOpacity(opacity);
        painter.drawPixmap(target, t->pixmap, QRectF(t->pixmap.rect()));
    }
    painter.restore();
}

int TileLayer::loadedCount() const {
    return int(std::count_if(tiles_.begin(), tiles_.end(), [](const Tile &t) { return t.state == State::Loaded; }));
}
int TileLayer::loadingCount() const {
    return int(std::count_if(tiles_.begin(), tiles_.end(), [](const Tile &t) { return t.state == State::Loading; }));
}
int TileLayer::failedCount() const {
    return int(std::count_if(tiles_.begin(), tiles_.end(), [](const Tile &t) { return t.state == State::Failed; }));
}
// Each count walks every tile, including those of other zooms.
bool TileLayer::isSettled() const { return loadingCount() == 0; }

bool TileLayer::fading() const {
    if (options_.fadeInMs <= 0)
        return false;
    const qint64 now = clock_.elapsed();
    // Any loaded tile younger than fadeInMs counts, whatever its zoom.
    for (const Tile &t : tiles_)
        if (t.state == State::Loaded && now - t.loadedAt < options_.fadeInMs)
            return true;
    return false;
}
