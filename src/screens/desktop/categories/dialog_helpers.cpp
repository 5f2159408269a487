/*
 * Builds the page's dialogs from one layout: a title row with an optional icon, a stretching
 * content column and a right-aligned button row. makeDialog returns the three as DialogParts so
 * callers can add their own widgets. dialogButton adds styled buttons to that row.
 * confirmationDialog combines both into a message, an optional warning line and cancel and confirm
 * buttons wired to reject and accept.
 */
#include "screens/desktop/categories/dialog_helpers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_icons.h"

DialogParts makeDialog(QWidget *parent, const QString &objectName, const QString &title,
                       const QString &iconName, const QColor &iconColor) {
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // The dialog deletes itself when closed, so callers do not own it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);
    auto *head = new QHBoxLayout();
    head->setSpacing(12);
    if (!iconName.isEmpty()) {
        auto *icon = new QLabel(dialog);
        icon->setFixedSize(28, 28);
        icon->setPixmap(ShellIcons::pixmap(iconName, 28, iconColor));
        head->addWidget(icon);
    }
    QLabel *titleLabel = plainLabel(dialog, 22);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setText(title);
    head->addWidget(titleLabel, 1);
    outer->addLayout(head);
    auto *content = new QVBoxLayout();
    content->setSpacing(8);
    // Stretch factor 1 gives the content any extra height and keeps the button row at the bottom.
    outer->addLayout(content, 1);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    // The leading stretch pushes every button added later to the right.
    buttons->addStretch(1);
    outer->addLayout(buttons);
    return {dialog, content, buttons};
}

QPushButton *dialogButton(const DialogParts &parts, const QString &objectName, const QString &text,
                          const char *variant) {
    auto *b = new QPushButton(text, parts.dialog);
    b->setObjectName(objectName);
    // No button becomes the default when it takes focus, so Return is left to the widgets that
    // handle it, such as a line edit's returnPressed.
    b->setAutoDefault(false);
    b->setProperty("variant", QString::fromLatin1(variant));
    // Re-polishing after setting the variant property makes style sheet rules that select on it
    // take effect.
    b->style()->unpolish(b);
    b->style()->polish(b);
    parts.buttons->addWidget(b);
    return b;
}

QDialog *confirmationDialog(QWidget *parent, const QString &objectName, const QString &title,
                            const QString &message, const QString &warning, const QString &cancelText,
                            const QString &confirmText, const QColor &confirmColor) {
    DialogParts parts = makeDialog(parent, objectName, title);
    QLabel *text = plainLabel(parts.dialog, 14);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    text->setText(message);
    parts.content->addWidget(text);
    if (!warning.isEmpty()) {
        QLabel *line = plainLabel(parts.dialog, 14);
        line->setObjectName(QStringLiteral("dialogWarning"));
        line->setWordWrap(true);
        line->setText(warning);
        setTextColor(line, QColor(0xFF, 0x98, 0x00));
        parts.content->addWidget(line);
    }
    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), cancelText, "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("confirmButton"), confirmText, "filled");
    // The confirm colour replaces the filled variant's background through a per-button style
    // sheet.
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; }")
                               .arg(confirmColor.name()));
    QObject::connect(cancel, &QPushButton::clicked, parts.dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, parts.dialog, &QDialog::accept);
    return parts.dialog;
}
