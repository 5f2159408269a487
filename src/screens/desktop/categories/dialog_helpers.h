#pragma once
// Dialog building blocks of the page: a titled dialog with a content area and a button row, and
// a confirmation dialog (cancel, red confirm).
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

DialogParts makeDialog(QWidget *parent, const QString &objectName, const QString &title,
                       const QString &iconName = QString(), const QColor &iconColor = QColor());
QPushButton *dialogButton(const DialogParts &parts, const QString &objectName, const QString &text,
                          const char *variant);
// Buttons "cancelButton" (reject) and "confirmButton" (accept); an empty warning shows no line.
QDialog *confirmationDialog(QWidget *parent, const QString &objectName, const QString &title,
                            const QString &message, const QString &warning, const QString &cancelText,
                            const QString &confirmText, const QColor &confirmColor);
