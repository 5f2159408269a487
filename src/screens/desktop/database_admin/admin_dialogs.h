#pragma once
// The administration page's colours and its one dialog of its own, the list of orphaned files;
// its other confirmations are the shared confirmationDialog.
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

// 500 x 400: the bold count line over a scrolling list of the files' names, each with an image
// icon; "cancelButton" and a red "confirmButton". Escape rejects.
QDialog *orphanedFiles(QWidget *parent, const QString &title, const QString &countLine, const QStringList &paths,
                       const QString &cancelText, const QString &confirmText, const ShellColors &colors);

}  // namespace AdminDialogs
