/*
 * Lays out a vertically centred column: icon, title, message, and a row with a secondary and a
 * main button, with stretches above and below that keep the column in the middle. showError and
 * showEmpty set the mode and the texts. Each setter ends in restyle_, which redraws icons and the
 * message colour from the stored mode, names and colours, so setColors and the show calls may come
 * in either order. Clicks on either button are passed on as the view's own signals.
 */
#include "widgets/desktop/centered_state_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

namespace {
constexpr int kErrorIconSize = 64;
}  // namespace

CenteredStateView::CenteredStateView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("centeredStateView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);
    layout->addStretch(1);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("stateIcon"));
    icon_->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    title_ = plainLabel(this, 24, QFont::Bold);
    title_->setObjectName(QStringLiteral("stateTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    layout->addWidget(title_);
    message_ = plainLabel(this, 14);
    message_->setObjectName(QStringLiteral("stateMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // Lets the user select and copy an error text.
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);
    secondary_ = new QPushButton(this);
    secondary_->setObjectName(QStringLiteral("stateSecondaryButton"));
    secondary_->setCursor(Qt::PointingHandCursor);
    // Stays hidden until setSecondaryButton gives it text outside error mode.
    secondary_->hide();
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("stateButton"));
    button_->setProperty("variant", QStringLiteral("filled"));
    button_->setCursor(Qt::PointingHandCursor);
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch(1);
    buttons->addWidget(secondary_);
    buttons->addWidget(button_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(button_, &QPushButton::clicked, this, &CenteredStateView::buttonClicked);
    connect(secondary_, &QPushButton::clicked, this, &CenteredStateView::secondaryButtonClicked);
}

// Error mode hides the title and the secondary button and sets English texts, and its icon keeps
// kErrorIconSize whatever setEmptyIconSize set.
void CenteredStateView::showError(const QString &errorText) {
    error_ = true;
    iconName_ = QStringLiteral("error_outline");
    buttonIcon_ = QStringLiteral("refresh");
    title_->clear();
    title_->hide();
    message_->setText(QStringLiteral("Error: ") + errorText);
    button_->setText(QStringLiteral("Retry"));
    button_->show();
    secondary_->hide();
    restyle_();
}

void CenteredStateView::showEmpty(const QString &iconName, const QString &title, const QString &hint,
                                  const QString &buttonIcon, const QString &buttonText) {
    error_ = false;
    iconName_ = iconName;
    buttonIcon_ = buttonIcon;
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
    message_->setText(hint);
    message_->setVisible(!hint.isEmpty());
    button_->setText(buttonText);
    button_->setVisible(!buttonText.isEmpty());
    // A secondary button therefore has to be set after each showEmpty call.
    secondary_->hide();
    restyle_();
}

void CenteredStateView::setSecondaryButton(const QString &icon, const QString &text) {
    secondaryIcon_ = icon;
    secondary_->setText(text);
    // Not shown in error mode, even when text is given.
    secondary_->setVisible(!error_ && !text.isEmpty());
    restyle_();
}

void CenteredStateView::setEmptyIconSize(int size) {
    emptyIconSize_ = size;
    restyle_();
}

void CenteredStateView::setColors(const ShellColors &colors) {
    grey_ = colors.greyText();
    onPrimary_ = colors.onPrimary;
    primary_ = colors.primary;
    restyle_();
}

void CenteredStateView::restyle_() {
    const int size = error_ ? kErrorIconSize : emptyIconSize_;
    // The error icon uses red_ and the empty icon the grey taken from setColors.
    const QColor iconColor = error_ ? red_ : grey_;
    icon_->setFixedSize(size, size);
    icon_->setPixmap(iconName_.isEmpty() ? QPixmap() : ShellIcons::pixmap(iconName_, size, iconColor));
    // The error text reads in the page's own colour; an empty page's hint in grey.
    if (error_)
        message_->setPalette(QPalette());
    else
        setTextColor(message_, grey_);
    button_->setIcon(buttonIcon_.isEmpty() ? QIcon() : ShellIcons::icon(buttonIcon_, 18, onPrimary_));
    secondary_->setIcon(secondaryIcon_.isEmpty() ? QIcon() : ShellIcons::icon(secondaryIcon_, 18, primary_));
    // The accessible name follows the message text, so assistive technology reads the current
    // message.
    message_->setAccessibleName(message_->text());
}
