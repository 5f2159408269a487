#pragma once
// The child interfaces of a view's interface for the parts of it that are no objects of their
// own (a grid's rows, a map's markers): made when first asked for and registered, so a reader
// can hold one by its id, and deleted with the view's interface or when the view lets them go.
// Gui only, so the map and the shared widgets can both use it.
#include <QAccessible>
#include <QHash>
#include <QList>

template <typename Key>
class AccessibleChildren {
public:
    AccessibleChildren() = default;
    AccessibleChildren(const AccessibleChildren &) = delete;
    AccessibleChildren &operator=(const AccessibleChildren &) = delete;
    ~AccessibleChildren() { clear(); }

    qsizetype size() const { return ids_.size(); }

    // The child for key; make() gives a new one when there is none yet or it has been deleted.
    template <typename Make>
    QAccessibleInterface *get(const Key &key, Make make) {
        if (const auto it = ids_.constFind(key); it != ids_.constEnd())
            if (QAccessibleInterface *iface = QAccessible::accessibleInterface(*it))
                return iface;
        QAccessibleInterface *iface = make();
        ids_.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // The key child was made for, nullptr when it is not one of these.
    const Key *keyOf(const QAccessibleInterface *child) const {
        for (auto it = ids_.cbegin(); it != ids_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return &it.key();
        return nullptr;
    }

    // Deletes the children whose key gone(key) is true.
    template <typename Gone>
    void dropIf(Gone gone) {
        for (auto it = ids_.begin(); it != ids_.end();) {
            if (!gone(it.key())) {
                ++it;
                continue;
            }
            const QAccessible::Id id = it.value();
            it = ids_.erase(it);
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    void clear() {
        const QList<QAccessible::Id> ids = ids_.values();
        ids_.clear();
        for (QAccessible::Id id : ids)
            QAccessible::deleteAccessibleInterface(id);
    }

private:
    QHash<Key, QAccessible::Id> ids_;
};

// Installs, once, the factory that gives every View (a QObject class of its own name) the
// interface Accessible(View *).
template <typename View, typename Accessible>
void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &key, QObject *object) -> QAccessibleInterface * {
            if (key != QLatin1String(View::staticMetaObject.className()))
                return nullptr;
            auto *view = qobject_cast<View *>(object);
            return view ? new Accessible(view) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}
