/*
 * Builds a dialog that stays open until its exit button is pressed. The layout holds a heading,
 * then a wrapping message that takes the spare height, then a default exit button pushed to the
 * right. The button's click is passed on as exitRequested, and closeEvent refuses every close
 * request.
 */
#include "screens/desktop/database_admin/restore_success_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"

RestoreSuccessDialog::RestoreSuccessDialog(QWidget *parent, const QString &title, const QString &message,
                                           const QString &exitText)
    : QDialog(parent) {
    setObjectName(QStringLiteral("restoreSuccessDialog"));
    setWindowTitle(title);
    // Drops the title-bar close button. Closes from other sources are still refused by closeEvent
    // below.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);
    QLabel *heading = plainLabel(this, 22);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setText(title);
    outer->addWidget(heading);
    QLabel *text = plainLabel(this, 14);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    text->setText(message);
    // Stretch factor 1 lets the message take any extra height, which keeps the button row at the
    // bottom.
    outer->addWidget(text, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    exit_ = new QPushButton(exitText, this);
    exit_->setObjectName(QStringLiteral("exitButton"));
    exit_->setProperty("variant", QStringLiteral("filled"));
    // As the default button, it is what Enter presses.
    exit_->setDefault(true);
    buttons->addWidget(exit_);
    outer->addLayout(buttons);
    connect(exit_, &QPushButton::clicked, this, &RestoreSuccessDialog::exitRequested);
}

// Ignoring the event keeps the window open on a system close request, such as Alt+F4, so
// exitRequested stays the only way on.
void RestoreSuccessDialog::closeEvent(QCloseEvent *event) { event->ignore(); }
