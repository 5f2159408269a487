#pragma once
// The settings' options and colour circles to assistive technology: radio buttons of their group,
// checked while theirs is the choice in force; the press action picks them as a click does.
class QAbstractButton;

namespace ChoiceAccessible {
// Call in the button's constructor.
void install(QAbstractButton *button);
// Stores whether it is the choice in force and tells listeners when that changed.
void setChecked(QAbstractButton *button, bool checked);
}  // namespace ChoiceAccessible
