/*
 * Lets a widget carry an accessibility role in a dynamic property. The first call to set installs
 * a factory. When Qt asks for an interface, the factory builds a RoleAccessible for a widget that
 * has the property and returns null otherwise, leaving other factories and Qt's defaults to
 * answer. For the Button role, when the widget's class declares activate(), the interface adds a
 * press action that invokes it.
 */
#include "widgets/desktop/accessible_role.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace {

const char *const kRoleProperty = "kelmoraAccessibleRole";

// Looked up through the meta-object, so activate must be a slot or invokable, declared in the
// class or one of its bases.
bool canActivate(const QWidget *w) { return w->metaObject()->indexOfMethod("activate()") >= 0; }

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is put first in the list, ahead of the base widget's actions.
        if (role() == QAccessible::Button && canActivate(widget()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override {
        if (action == pressAction() && role() == QAccessible::Button && canActivate(widget())) {
            // A press on a disabled widget is consumed but does nothing.
            if (widget()->isEnabled())
                QMetaObject::invokeMethod(widget(), "activate");
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *roleFactory(const QString &, QObject *object) {
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    const QVariant role = w->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    // The role was stored as an int in set and is turned back into the enum here.
    return new RoleAccessible(w, QAccessible::Role(role.toInt()));
}

}  // namespace

namespace AccessibleRole {

void set(QWidget *w, QAccessible::Role role) {
    // The factory is installed once, on the first call, whichever widget makes it.
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    w->setProperty(kRoleProperty, int(role));
}

}  // namespace AccessibleRole
