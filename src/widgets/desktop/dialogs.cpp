/*
 * Builds the program's own dialogs from one skeleton. makeDialog lays out a title row, a
 * stretching content column and a right-aligned button row, and hands all three back in a
 * DialogParts. dialogButton appends styled buttons to that row, while messageDialog and
 * confirmationDialog fill the content and wire their buttons to accept or reject. Each dialog is
 * returned unopened and deletes itself once closed, so callers read results through its signals
 * and never keep the pointer past finished().
 */
#include "widgets/desktop/dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/widget_helpers.h"

DialogParts makeDialog(QWidget *parent, const QString &objectName, const QString &title,
                       const QString &iconName, const QColor &iconColor) {
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // The caller never deletes the dialog; it goes away after closing, so anything read from it
    // must be read in a handler of finished() or accepted().
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);
    auto *head = new QHBoxLayout();
    head->setSpacing(12);
    if (!iconName.isEmpty())
        head->addWidget(iconLabel(dialog, iconName, 28, iconColor));
    QLabel *titleLabel = plainLabel(dialog, 22);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setText(title);
    // Stretch 1 gives the title all the spare width, so the optional icon keeps its fixed size at
    // the left.
    head->addWidget(titleLabel, 1);
    outer->addLayout(head);
    auto *content = new QVBoxLayout();
    content->setSpacing(8);
    // Stretch 1 sends extra height to the content, which holds the title at the top and the
    // buttons at the bottom.
    outer->addLayout(content, 1);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    // Added before any button, so every button added later lands at the right end, in the order
    // added (Cancel, then Confirm).
    buttons->addStretch(1);
    outer->addLayout(buttons);
    return {dialog, content, buttons};
}

QPushButton *dialogButton(const DialogParts &parts, const QString &objectName, const QString &text,
                          const char *variant) {
    auto *b = new QPushButton(text, parts.dialog);
    b->setObjectName(objectName);
    // Without this a button in a QDialog becomes the default when it gets focus, and Return would
    // press whichever one was focused.
    b->setAutoDefault(false);
    setVariant(b, variant);
    parts.buttons->addWidget(b);
    return b;
}

QDialog *messageDialog(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                       const QString &iconName, const QColor &iconColor) {
    DialogParts parts = makeDialog(parent, objectName, title, iconName, iconColor);
    QLabel *text = plainLabel(parts.dialog, 14);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    // The message can be selected with the mouse, so a shown error text can be copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setText(message);
    text->setMinimumWidth(320);
    parts.content->addWidget(text);
    QPushButton *ok = dialogButton(parts, QStringLiteral("okButton"), QStringLiteral("OK"), "text");
    QObject::connect(ok, &QPushButton::clicked, parts.dialog, &QDialog::accept);
    return parts.dialog;
}

QDialog *confirmationDialog(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                            const QString &warning, const QString &cancelText, const QString &confirmText,
                            const QColor &confirmColor) {
    // No icon here: only the title heads a confirmation.
    DialogParts parts = makeDialog(parent, objectName, title);
    QLabel *text = plainLabel(parts.dialog, 14);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    text->setText(message);
    text->setMinimumWidth(320);
    parts.content->addWidget(text);
    if (!warning.isEmpty()) {
        QLabel *warn = plainLabel(parts.dialog, 13, QFont::Medium);
        warn->setObjectName(QStringLiteral("dialogWarning"));
        warn->setWordWrap(true);
        warn->setText(warning);
        setTextColor(warn, confirmColor);
        parts.content->addWidget(warn);
    }
    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), cancelText, "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("confirmButton"), confirmText, "filled");
    // The confirm button carries the colour of what it does (red for a deletion).
    const QColor ink = confirmColor.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
    // On hover the colour is darkened by a factor of 1.1. Focus draws a 2 px border in the text
    // colour.
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }"
                                          "QPushButton:hover { background-color: %3; }"
                                          "QPushButton:focus { border: 2px solid %2; padding: 8px 22px; }")
                               .arg(confirmColor.name(), ink.name(), confirmColor.darker(110).name()));
    // Cancel rejects, so finished() reports Rejected, as it does on Escape.
    QObject::connect(cancel, &QPushButton::clicked, parts.dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, parts.dialog, &QDialog::accept);
    return parts.dialog;
}
