#pragma once
// The administration page's confirmations: window-modal QDialogs with objectNames, opened with
// open(); Escape rejects. The confirm button is "confirmButton", the cancel button "cancelButton".
#include <QColor>
#include <QString>
#include <QStringList>

class QDialog;
class QPushButton;
class QWidget;
struct ShellColors;

namespace AdminDialogs {

// Material shades the page names.
inline const QColor kGreen{0x4C, 0xAF, 0x50};
inline const QColor kOrange{0xFF, 0x98, 0x00};
inline const QColor kRed{0xF4, 0x43, 0x36};

// A text shown on a button as written: "&" would otherwise mark a shortcut ("Review & Merge").
QString literal(const QString &text);

// A filled button in a fixed colour (red remove, orange delete), dimmed when disabled.
void paintButton(QPushButton *button, const QColor &color);

// Title, a message and the two buttons; confirmColor fills the confirm button (an invalid colour
// leaves it a text button).
QDialog *confirmation(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                      const QString &cancelText, const QString &confirmText, const QColor &confirmColor,
                      const ShellColors &colors);

// 500 x 400: the bold count line over a scrolling list of the files' names, each with an image icon.
QDialog *orphanedFiles(QWidget *parent, const QString &title, const QString &countLine, const QStringList &paths,
                       const QString &cancelText, const QString &confirmText, const ShellColors &colors);

}  // namespace AdminDialogs
