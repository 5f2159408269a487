/*
 * Presents buttons to assistive technology as radio buttons whose checked state lives in a dynamic
 * property on the button. install registers the accessible subclass through
 * ButtonAccessible::install. setChecked writes that property and sends a state-change event only
 * when the stored value actually changes, so repeated calls with the same value stay silent.
 */
#include "screens/desktop/settings/choice_accessible.h"

#include "widgets/desktop/button_accessible.h"

namespace {

const char *const kChecked = "kelmoraChoiceChecked";

class ChoiceButtonAccessible : public ButtonAccessible {
public:
    static constexpr const char *kMarker = "kelmoraChoice";
    explicit ChoiceButtonAccessible(QAbstractButton *button) : ButtonAccessible(button, QAccessible::RadioButton) {}

    // Starts from the base button state and adds checkable, with checked read from the property; a
    // button never passed to setChecked reads as unchecked.
    QAccessible::State state() const override {
        QAccessible::State s = ButtonAccessible::state();
        s.checkable = true;
        s.checked = widget()->property(kChecked).toBool();
        return s;
    }
};

}  // namespace

namespace ChoiceAccessible {

void install(QAbstractButton *button) {
    ButtonAccessible::install<ChoiceButtonAccessible>(button);
}

void setChecked(QAbstractButton *button, bool checked) {
    if (button->property(kChecked).toBool() == checked)
        return;
    button->setProperty(kChecked, checked);
    // Only the checked flag is marked as changed in the event.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace ChoiceAccessible
