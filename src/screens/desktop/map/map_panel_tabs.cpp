/*
 * Gives the panel's tab bar a visible focus ring and its own accessibility tree. A factory,
 * installed when the first MapPanelTabs is made, answers for the MapPanelTabs class with a
 * TabsAccessible. That interface makes one TabAccessible per tab index when asked and caches its
 * registered id. Each tab reads its name, rectangle and state from the bar at the moment it is
 * queried. focusInEvent queues a Focus event for the current tab so it follows the bar's own.
 */
#include "screens/desktop/map/map_panel_tabs.h"

#include "widgets/desktop/focus_ring.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPainter>
#include <QPointer>

namespace {

// One tab, read live from the bar.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabAccessible(QTabBar *bar, int index) : bar_(bar), index_(index) {}

    // bar_ is a QPointer, so once the bar is gone, or has fewer tabs than this index, every query
    // below returns empty or invalid.
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override {
        QWidget *w = bar_ ? bar_->window() : nullptr;
        return w ? w->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override {
        return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return {};
        // The accessible tab name wins when set; otherwise the tab's text is used.
        const QString name = bar_->accessibleTabName(index_);
        return name.isEmpty() ? bar_->tabText(index_) : name;
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = bar_->tabRect(index_);
        // Accessibility rectangles are in screen coordinates, so the tab's rectangle is moved from
        // bar to global coordinates.
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = bar_->currentIndex() == index_;
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        // A tab counts as focused only while the bar itself has the keyboard focus, since the tab
        // never takes focus on its own.
        s.focused = current && bar_->hasFocus();
        s.invisible = !bar_->isVisible();
        s.disabled = !bar_->isTabEnabled(index_);
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return isValid() ? QStringList{pressAction()} : QStringList(); }
    void doAction(const QString &name) override {
        // Pressing a disabled or vanished tab does nothing, as a click on it would.
        if (name == pressAction() && isValid() && bar_->isTabEnabled(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

class TabsAccessible : public QAccessibleWidget {
public:
    explicit TabsAccessible(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The tab interfaces are registered with Qt by id, so they are deleted here along with the
    // bar's interface.
    ~TabsAccessible() override {
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A cached id is reused only while Qt still has an interface under it; otherwise a new one
        // is registered and replaces the cache entry.
        if (const auto it = tabs_.constFind(index); it != tabs_.constEnd())
            if (QAccessibleInterface *iface = QAccessible::accessibleInterface(*it))
                return iface;
        auto *iface = new TabAccessible(bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // x and y are global, while tabAt needs bar coordinates; it gives -1 off any tab, and that
        // becomes nullptr.
        const int at = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return at >= 0 ? child(at) : nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        return bar()->hasFocus() && bar()->currentIndex() >= 0 ? child(bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }
    mutable QHash<int, QAccessible::Id> tabs_;
};

QAccessibleInterface *tabsFactory(const QString &key, QObject *object) {
    if (key != QLatin1String("MapPanelTabs"))
        return nullptr;
    auto *bar = qobject_cast<QTabBar *>(object);
    return bar ? new TabsAccessible(bar) : nullptr;
}

}  // namespace

MapPanelTabs::MapPanelTabs(QWidget *parent) : QTabBar(parent) {
    // The function-local static runs the lambda once, so only the first bar made installs the
    // factory, however many follow.
    static const bool installed = [] {
        QAccessible::installFactory(tabsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void MapPanelTabs::setFocusColor(const QColor &color) {
    focus_ = color;
    update();
}

void MapPanelTabs::paintEvent(QPaintEvent *event) {
    QTabBar::paintEvent(event);
    if (!hasFocus() || currentIndex() < 0)
        return;
    QPainter p(this);
    // Drawn after the base paint, so the ring lies over the tab's own drawing.
    FocusRing::paint(p, QRectF(tabRect(currentIndex())), focus_, 6);
}

void MapPanelTabs::focusInEvent(QFocusEvent *event) {
    QTabBar::focusInEvent(event);
    // The bar's own focus is announced after this handler; its tab's after that.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again when the queued call runs, because the focus or the current tab may
            // have changed since, or no screen reader may be listening.
            if (!hasFocus() || currentIndex() < 0 || !QAccessible::isActive())
                return;
            QAccessibleEvent focus(this, QAccessible::Focus);
            // setChild names the current tab by its index, so the Focus event lands on that tab
            // rather than on the bar.
            focus.setChild(currentIndex());
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}
