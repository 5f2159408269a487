#pragma once
// Roles for widgets whose class says nothing to assistive technology (a painted card is a QFrame,
// a message bar a QFrame): screen readers then announce them as what they are.
#include <QAccessible>

class QWidget;

namespace AccessibleRole {
// Gives w the role. Call it in w's constructor, before anything asks for w's accessibility
// interface. A Button whose class has an activate() slot offers the press action, which calls it.
void set(QWidget *w, QAccessible::Role role);
}  // namespace AccessibleRole
