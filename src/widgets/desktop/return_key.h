#pragma once
// Return and Enter press the focused push button the way Space does, in every window: Qt's own
// buttons take Return only as a dialog's default, and our dialogs have none. The keys a button
// handles itself (a card or tile opens on Return) never reach this; check boxes and radio buttons
// keep Return for the dialog around them, and a dialog's default button still takes Return from
// its fields.
class QAbstractButton;

namespace ReturnKey {
// Installs the application's filter once; later calls do nothing (needs a QApplication).
void install();
// Whether Return presses b when b has the focus and does not take the key itself.
bool presses(const QAbstractButton *b);
}  // namespace ReturnKey
