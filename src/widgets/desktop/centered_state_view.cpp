#include "widgets/desktop/centered_state_view.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

namespace {
constexpr int kErrorIconSize = 64;
constexpr int kEmptyIconSize = 96;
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
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("stateButton"));
    button_->setProperty("variant", QStringLiteral("filled"));
    button_->setCursor(Qt::PointingHandCursor);
    layout->addSpacing(8);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(button_, &QPushButton::clicked, this, &CenteredStateView::buttonClicked);
}

void CenteredStateView::showError(const QString &errorText) {
    error_ = true;
    iconName_ = QStringLiteral("error_outline");
    buttonIcon_ = QStringLiteral("refresh");
    title_->clear();
    title_->hide();
    message_->setText(QStringLiteral("Error: ") + errorText);
    button_->setText(QStringLiteral("Retry"));
    button_->show();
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
    restyle_();
}

void CenteredStateView::setColors(const ShellColors &colors) {
    grey_ = colors.greyText();
    onPrimary_ = colors.onPrimary;
    restyle_();
}

void CenteredStateView::restyle_() {
    const int size = error_ ? kErrorIconSize : kEmptyIconSize;
    const QColor iconColor = error_ ? red_ : grey_;
    icon_->setFixedSize(size, size);
    icon_->setPixmap(iconName_.isEmpty() ? QPixmap() : ShellIcons::pixmap(iconName_, size, iconColor));
    // The error text reads in the page's own colour; an empty page's hint in grey.
    if (error_)
        message_->setPalette(QPalette());
    else
        setTextColor(message_, grey_);
    button_->setIcon(buttonIcon_.isEmpty() ? QIcon() : ShellIcons::icon(buttonIcon_, 18, onPrimary_));
    message_->setAccessibleName(message_->text());
}
