#pragma once
// The program's own dialogs: a title (with an optional icon before it), a content area and a row
// of buttons at the bottom right. They are opened with open() and answered through finished() /
// accepted(), so nothing waits in a nested event loop and tests answer them by objectName.
#include <QColor>
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

struct DialogParts {
    QDialog *dialog;
    QVBoxLayout *content;
    QHBoxLayout *buttons;
};

// A dialog (deleted on close) with the title in 22 px, an optional icon before it, an empty
// content column and an empty button row.
DialogParts makeDialog(QWidget *parent, const QString &objectName, const QString &title,
                       const QString &iconName = QString(), const QColor &iconColor = QColor());
// A push button of the style variant ("text", "filled", "tonal", ...) added to the button row.
QPushButton *dialogButton(const DialogParts &parts, const QString &objectName, const QString &text,
                          const char *variant);
// A one-button ("OK") dialog whose content is a message.
QDialog *messageDialog(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                       const QString &iconName = QString(), const QColor &iconColor = QColor());
// Asks to confirm: message, an optional warning line (empty: none), then cancelButton and a
// confirmButton filled in confirmColor. Escape rejects.
QDialog *confirmationDialog(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                            const QString &warning, const QString &cancelText, const QString &confirmText,
                            const QColor &confirmColor);
