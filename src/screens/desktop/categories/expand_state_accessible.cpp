/*
 * Adds an expand state to a button's accessible interface. set() stores "expandable" and
 * "expanded" as two dynamic properties on the button. The accessible object that install() puts in
 * place reads those properties back each time its state is asked for.
 */
#include "screens/desktop/categories/expand_state_accessible.h"

#include "widgets/desktop/button_accessible.h"

namespace {

const char *const kExpandable = "kelmoraExpandable";
const char *const kExpanded = "kelmoraExpanded";

class ExpandButtonAccessible : public ButtonAccessible {
public:
    static constexpr const char *kMarker = "kelmoraExpandState";
    explicit ExpandButtonAccessible(QAbstractButton *button) : ButtonAccessible(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = ButtonAccessible::state();
        // A button never passed to set() has no such property, so toBool() gives false and the
        // plain button state is returned.
        if (widget()->property(kExpandable).toBool()) {
            const bool open = widget()->property(kExpanded).toBool();
            s.expandable = true;
            s.expanded = open;
            s.collapsed = !open;
        }
        return s;
    }
};

}  // namespace

namespace ExpandStateAccessible {

void install(QAbstractButton *button) {
    ButtonAccessible::install<ExpandButtonAccessible>(button);
}

void set(QAbstractButton *button, bool expandable, bool expanded) {
    const QVariant was = button->property(kExpandable);
    // An invalid QVariant means set() has not run yet, so the first call always stores and
    // notifies, even for false, false.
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
