#pragma once
// The page's dialogs close with no result on Escape or on a click outside them: frameless dialog
// windows over the page, centred on its window, that keep its window from input while open.
class QDialog;

namespace PopupDialog {
// Call before the dialog is shown.
void makeDismissible(QDialog *dialog);
// Centres the dialog on its parent's window and opens it (open(): the answer comes by finished()).
void open(QDialog *dialog);
}  // namespace PopupDialog
