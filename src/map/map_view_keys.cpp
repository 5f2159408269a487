#include "map/map_view.h"

// The view's keys for its markers and clusters, and the focus ring round the one in it. The
// items are what a person sees: the clusters and single markers of the zoom shown (a spread
// cluster's markers around it), outside the areas the screen's overlays cover.
#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {
constexpr double kClusterSide = 40;
constexpr double kRingGap = 3;  // between the symbol and the ring
constexpr double kRingLine = 2;  // each of the ring's two lines

int nearest(const QVector<MapView::KeyItem> &items, QPointF to) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < items.size(); ++i) {
        const QPointF d = items[i].screen - to;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
}  // namespace

MapView::ItemId MapView::idOf(const KeyItem &item) {
    if (item.kind == HitResult::Cluster)
        return {int(HitResult::Cluster), item.ref.level, item.ref.index};
    return {int(HitResult::Marker), 0, item.markerIndex};
}

const QVector<MapView::KeyItem> &MapView::keyItems() const {
    if (keyItemsValid_)
        return keyItems_;
    keyItemsValid_ = true;
    keyItems_.clear();
    // Only a screen that names its markers offers them (the find detail's one marker is not).
    if (!options_.interactive || !markerName_ || !laidOut_ || markers_.isEmpty())
        return keyItems_;
    MapCamera camera = camera_;
    camera.size = size();
    const QRectF viewUnit = camera.visibleUnitRect(0);
    const QRectF area(rect());
    auto add = [&](HitResult::Kind kind, int marker, ClusterIndex::Ref ref, int count, QPointF screen) {
        if (!area.contains(screen))
            return;
        for (const QRect &covered : covered_)
            if (QRectF(covered).contains(screen))
                return;
        keyItems_.push_back({kind, marker, ref, count, screen});
    };
    if (!options_.clustering) {
        for (int i = 0; i < markers_.size(); ++i)
            if (viewUnit.contains(markerUnits_[i]))
                add(HitResult::Marker, i, {}, 1, camera.toScreen(markerUnits_[i]));
        return keyItems_;
    }
    if (clusters_.isEmpty())
        return keyItems_;
    std::vector<ClusterIndex::Ref> refs;
    clusters_.query(markerLevel(), viewUnit, refs);
    for (const ClusterIndex::Ref &ref : refs) {
        const ClusterIndex::Node &n = clusters_.node(ref);
        const QPointF screen = camera.toScreen(QPointF(n.x, n.y));
        if (n.count == 1 && n.pointIndex >= 0)
            add(HitResult::Marker, n.pointIndex, {}, 1, screen);
        else
            add(HitResult::Cluster, -1, ref, n.count, screen);
    }
    if (spread_) {
        const QPointF c = camera.toScreen(spread_->centerUnit);
        const QVector<QPointF> offsets = MapGeometry::spreadOffsets(int(spread_->members.size()));
        for (size_t k = 0; k < spread_->members.size(); ++k)
            add(HitResult::Marker, spread_->members[k], {}, 1, c + offsets[int(k)]);
    }
    return keyItems_;
}

int MapView::focusedItem() const {
    if (!focusId_)
        return -1;
    const QVector<KeyItem> &items = keyItems();
    for (int i = 0; i < items.size(); ++i)
        if (idOf(items[i]) == *focusId_)
            return i;
    return -1;
}

bool MapView::focusItem(int index) {
    const QVector<KeyItem> &items = keyItems();
    if (index < 0 || index >= items.size())
        return false;
    focusId_ = idOf(items[index]);
    focusUnit_ = camera_.toUnit(items[index].screen);
    update();
    announceFocusedItem();
    return true;
}

bool MapView::activateItem(int index) {
    const QVector<KeyItem> &items = keyItems();
    if (index < 0 || index >= items.size())
        return false;
    if ((anim_.active && anim_.clusterMotion) || inTransition())
        return false;  // as taps, keys wait for the cluster motion to end
    const KeyItem item = items[index];
    // The handlers are the screen's; whatever they throw stops here.
    try {
        if (item.kind == HitResult::Cluster)
            onClusterTap(item.ref);
        else
            onMarkerTap(item.markerIndex);
    } catch (const std::exception &e) {
        qWarning("map key handler failed: %s", e.what());
    }
    return true;
}

QRect MapView::itemRect(const KeyItem &item) const {
    double side = kClusterSide;
    if (item.kind != HitResult::Cluster && item.markerIndex >= 0 && item.markerIndex < markers_.size())
        side = MarkerStyles::size(markers_[item.markerIndex].look, markers_[item.markerIndex].selected);
    const double r = side / 2 + kRingGap + 2 * kRingLine;
    return QRectF(item.screen - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect();
}

QString MapView::itemName(const KeyItem &item) const {
    if (item.kind == HitResult::Cluster)
        return clusterName_ ? clusterName_(item.count) : QString();
    return markerName_ ? markerName_(item.markerIndex) : QString();
}

void MapView::setCoveredAreas(const QVector<QRect> &areas) {
    if (covered_ == areas)
        return;
    covered_ = areas;
    keyItemsChanged();
    update();
}

void MapView::setFocusRingColor(const QColor &color) {
    ringColor_ = color;
    update();
}

void MapView::setItemNames(std::function<QString(int)> markerName, std::function<QString(int)> clusterName) {
    markerName_ = std::move(markerName);
    clusterName_ = std::move(clusterName);
}

void MapView::keyItemsChanged() {
    keyItemsValid_ = false;
    if (focusId_ && hasFocus())
        focusSync_.start();
}

// After the items changed: the ring stays on its item while that is shown, else it goes to the
// item nearest where it stood (a cluster zoomed into: one of its parts), and is announced.
void MapView::syncFocusedItem() {
    if (!focusId_ || anim_.active)
        return;  // the animation's last step syncs again
    const QVector<KeyItem> &items = keyItems();
    const int now = focusedItem();
    if (now >= 0) {
        focusUnit_ = camera_.toUnit(items[now].screen);
        return;
    }
    // With nothing shown the ring comes back near its place once something is.
    focusItem(nearest(items, camera_.toScreen(focusUnit_)));
}

void MapView::announceFocusedItem() {
    if (!hasFocus() || !QAccessible::isActive())
        return;
    const int index = focusedItem();
    if (index < 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

bool MapView::handleItemKey(QKeyEvent *event) {
    if (!options_.interactive || !laidOut_ || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        const int index = focusedItem();
        if (index < 0)
            return false;
        activateItem(index);
        return true;
    }
    QPointF direction;
    switch (key) {
    case Qt::Key_Left: direction = {-1, 0}; break;
    case Qt::Key_Right: direction = {1, 0}; break;
    case Qt::Key_Up: direction = {0, -1}; break;
    case Qt::Key_Down: direction = {0, 1}; break;
    default: return false;
    }
    const QVector<KeyItem> &items = keyItems();
    if (items.isEmpty())
        return false;
    const int from = focusedItem();
    if (from < 0) {
        // The first arrow takes the item nearest the middle, or nearest where the ring's item stood.
        focusItem(nearest(items, focusId_ ? camera_.toScreen(focusUnit_) : QRectF(rect()).center()));
        return true;
    }
    // The nearest item that way: within 45 degrees of the arrow first, else anywhere on its side.
    int best = -1;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int i = 0; i < items.size(); ++i) {
        if (i == from)
            continue;
        const QPointF v = items[i].screen - items[from].screen;
        const double along = v.x() * direction.x() + v.y() * direction.y();
        const double across = std::abs(v.x() * direction.y() - v.y() * direction.x());
        if (along < 1)
            continue;
        const double score = along + 2 * across + (across > along ? 1e9 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (best >= 0)
        focusItem(best);
    return true;  // at the last item that way the ring stays
}

void MapView::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && options_.interactive) {
        // Coming by keys: the ring is on an item at once (the one it had, while shown).
        const QVector<KeyItem> &items = keyItems();
        if (focusedItem() < 0 && !items.isEmpty()) {
            const int best = nearest(items, focusId_ ? camera_.toScreen(focusUnit_) : QRectF(rect()).center());
            focusId_ = idOf(items[best]);
            focusUnit_ = camera_.toUnit(items[best].screen);
        }
    }
    update();
    // The widget's own focus is announced after this handler; its item is announced after that.
    QMetaObject::invokeMethod(this, &MapView::announceFocusedItem, Qt::QueuedConnection);
}

void MapView::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

void MapView::paintFocusRing(QPainter &p) {
    if (!hasFocus())
        return;
    const int index = focusedItem();
    if (index < 0)
        return;
    // Two lines, the theme's colour outside and white inside, so one stands out on any ground.
    const QRectF box = QRectF(itemRect(keyItems()[index]));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ringColor_, kRingLine));
    p.drawEllipse(box.adjusted(kRingLine / 2, kRingLine / 2, -kRingLine / 2, -kRingLine / 2));
    p.setPen(QPen(Qt::white, kRingLine));
    const double in = kRingLine * 1.5;
    p.drawEllipse(box.adjusted(in, in, -in, -in));
    p.restore();
}
