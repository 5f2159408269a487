#include "screens/desktop/categories/expand_state_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace {

const char *const kMarker = "kelmoraExpandState";
const char *const kExpandable = "kelmoraExpandable";
const char *const kExpanded = "kelmoraExpanded";

class ExpandButtonAccessible : public QAccessibleWidget {
public:
    explicit ExpandButtonAccessible(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->property(kExpandable).toBool()) {
            const bool open = widget()->property(kExpanded).toBool();
            s.expandable = true;
            s.expanded = open;
            s.collapsed = !open;
        }
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override {
        if (action == pressAction()) {
            if (widget()->isEnabled())
                static_cast<QAbstractButton *>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *expandFactory(const QString &, QObject *object) {
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!button || !button->property(kMarker).toBool())
        return nullptr;
    return new ExpandButtonAccessible(button);
}

}  // namespace

namespace ExpandStateAccessible {

void install(QAbstractButton *button) {
    static const bool installed = [] {
        QAccessible::installFactory(expandFactory);
        return true;
    }();
    Q_UNUSED(installed);
    button->setProperty(kMarker, true);
}

void set(QAbstractButton *button, bool expandable, bool expanded) {
    const QVariant was = button->property(kExpandable);
    if (was.isValid() && was.toBool() == expandable && button->property(kExpanded).toBool() == expanded)
        return;
    button->setProperty(kExpandable, expandable);
    button->setProperty(kExpanded, expanded);
    QAccessible::State changed;
    changed.expandable = true;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace ExpandStateAccessible
