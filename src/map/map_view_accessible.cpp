/*
 * Gives screen readers the map view's markers and clusters as children of the view's accessible
 * widget. Each child is a light MapItemAccessible holding only its view and a key, and it looks up
 * its current place among the view's keyItems on every query. So a child survives a change of the
 * items and reads as invisible and empty once its item is gone. The view's interface hands
 * children out through a cache keyed the same way (children_), sweeping out keys no longer shown
 * when that cache grows well past the item count; install registers the factory that makes this
 * interface for a MapView.
 */
#include "map/map_view_accessible.h"

#include "map/map_view.h"

#include <QPointer>
#include <QSet>

namespace {

// A marker by its index, a cluster by its level and place in it.
quint64 itemKey(const MapView::KeyItem &item) {
    // Bit 62 keeps a cluster's key apart from a marker's, which fills only the low 32 bits; e.g. a
    // cluster at level 3, index 7 gives 2^62 | (3 << 32) | 7, while marker 7 gives just 7.
    if (item.kind == MapView::HitResult::Cluster)
        return (quint64(1) << 62) | (quint64(quint32(item.ref.level)) << 32) | quint32(item.ref.index);
    return quint32(item.markerIndex);
}

class MapItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MapItemAccessible(MapView *view, quint64 key) : view_(view), key_(key) {}

    quint64 key() const { return key_; }
    // Its place among the view's items now, -1 when it is not shown.
    int index() const {
        if (!view_)
            return -1;
        const QVector<MapView::KeyItem> &items = view_->keyItems();
        for (int i = 0; i < items.size(); ++i)
            if (itemKey(items[i]) == key_)
                return i;
        return -1;
    }

    // Valid while its view is; an item that is no longer shown reads as invisible and empty, so
    // a reader still holding it (the focus a moment ago) gets answers until the view lets it go.
    bool isValid() const override { return !view_.isNull(); }
    // A null object is what indexOfChild relies on to tell these items from widget interfaces
    // before casting.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override {
        QWidget *w = view_ ? view_->window() : nullptr;
        return w ? w->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const int i = index();
        // Only the name is offered; the index check also keeps the keyItems lookup below in range.
        if (i < 0 || t != QAccessible::Name)
            return {};
        return view_->itemName(view_->keyItems()[i]);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        const int i = index();
        if (i < 0)
            return {};
        const QRect r = view_->itemRect(view_->keyItems()[i]);
        // itemRect is in view coordinates, while the interface reports screen coordinates, hence
        // mapToGlobal.
        return QRect(view_->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override {
        QAccessible::State s;
        const int i = index();
        if (i < 0) {
            s.invisible = true;
            s.offscreen = true;
            return s;
        }
        s.focusable = true;
        // Focused only while the view itself has the focus and its ring stands on this item.
        s.focused = view_->hasFocus() && view_->focusedItem() == i;
        if (!view_->isVisible())
            s.invisible = true;
        if (!view_->isEnabled())
            s.disabled = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (index() < 0 || !view_->isEnabled())
            return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString &name) override {
        const int i = index();
        if (i < 0 || !view_->isEnabled())
            return;
        if (name == pressAction()) {
            view_->activateItem(i);
        } else if (name == setFocusAction()) {
            view_->setFocus(Qt::OtherFocusReason);
            // The index is read again rather than reusing i, since setFocus runs the view's focus
            // handling first and the items may have moved.
            view_->focusItem(index());
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<MapView> view_;
    quint64 key_;
};

}  // namespace

void MapViewAccessible::install() { installAccessibleFactory<MapView, MapViewAccessible>(); }

MapViewAccessible::MapViewAccessible(MapView *view) : QAccessibleWidget(view) {}

MapView *MapViewAccessible::view_() const { return static_cast<MapView *>(widget()); }

void MapViewAccessible::dropGoneChildren_() const {
    const QVector<MapView::KeyItem> &items = view_()->keyItems();
    // The sweep runs only past twice the item count plus 16, e.g. 10 shown items allow 36 cached
    // keys, so most child lookups skip it.
    if (children_.size() <= 2 * items.size() + 16)
        return;
    QSet<quint64> shown;
    for (const MapView::KeyItem &item : items)
        shown.insert(itemKey(item));
    // Keys of items no longer among keyItems leave the cache.
    children_.dropIf([&shown](quint64 key) { return !shown.contains(key); });
}

int MapViewAccessible::childCount() const { return int(view_()->keyItems().size()); }

QAccessibleInterface *MapViewAccessible::child(int index) const {
    const QVector<MapView::KeyItem> &items = view_()->keyItems();
    if (index < 0 || index >= items.size())
        return nullptr;
    const quint64 key = itemKey(items[index]);
    // The maker runs only for a key not cached yet, so the sweep happens just before a new child
    // is added.
    return children_.get(key, [this, key] {
        dropGoneChildren_();
        return new MapItemAccessible(view_(), key);
    });
}

int MapViewAccessible::indexOfChild(const QAccessibleInterface *child) const {
    // Rejects widget interfaces (non-null object) and any interface this cache did not make, so
    // the cast below only meets MapItemAccessible.
    if (!child || child->object() || !children_.keyOf(child))
        return -1;
    return static_cast<const MapItemAccessible *>(child)->index();
}

QAccessibleInterface *MapViewAccessible::childAt(int x, int y) const {
    const QPoint local = view_()->mapFromGlobal(QPoint(x, y));
    const QVector<MapView::KeyItem> &items = view_()->keyItems();
    // Scanned from the end, so a later item wins where two boxes overlap.
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (view_()->itemRect(items[i]).contains(local))
            return child(i);
    return nullptr;
}

QAccessibleInterface *MapViewAccessible::focusChild() const {
    if (!view_()->hasFocus())
        return nullptr;
    const int index = view_()->focusedItem();
    // No child while the ring is on no item (-1).
    return index >= 0 ? child(index) : nullptr;
}
