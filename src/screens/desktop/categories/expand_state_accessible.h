#pragma once
// A root tile's header and its expand button to assistive technology: buttons that are
// expandable (while the tile has subcategories) and expanded or collapsed.
class QAbstractButton;

namespace ExpandStateAccessible {
// Call in the button's constructor.
void install(QAbstractButton *button);
// Stores the state and tells listeners when it changed.
void set(QAbstractButton *button, bool expandable, bool expanded);
}  // namespace ExpandStateAccessible
