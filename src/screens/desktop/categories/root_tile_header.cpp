/*
 * Lays out the badge, name and count labels and the four icon buttons in one row, inside a widget
 * that is itself a focusable button. The name and count text also become its accessible name and
 * description. The add, rename and delete buttons take the name as their description so each can
 * be told apart across tiles. The tile sets the header's expand state through
 * ExpandStateAccessible::set.
 */
#include "screens/desktop/categories/root_tile_header.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/desktop/categories/expand_state_accessible.h"
#include "screens/desktop/categories/expand_toggle_button.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
constexpr int kBadge = 40;
constexpr int kBadgeIcon = 22;
constexpr int kButtonIcon = 20;
const QColor kRed(0xF4, 0x43, 0x36);
}  // namespace

RootTileHeader::RootTileHeader(QWidget *parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("rootTileHeader"));
    ExpandStateAccessible::install(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(16);
    badge_ = new QLabel(this);
    badge_->setFixedSize(kBadge, kBadge);
    badge_->setAlignment(Qt::AlignCenter);
    row->addWidget(badge_);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    name_ = plainLabel(this, 16, QFont::Bold);
    name_->setObjectName(QStringLiteral("rootCategoryName"));
    count_ = plainLabel(this, 14);
    count_->setObjectName(QStringLiteral("rootCategoryCount"));
    texts->addWidget(name_);
    texts->addWidget(count_);
    // Stretch 1 gives the text column the spare width, pushing the buttons to the right edge.
    row->addLayout(texts, 1);
    expand_ = new ExpandToggleButton(this);
    add_ = iconToolButton(this, QStringLiteral("categoryAddSubButton"), kButtonIcon);
    edit_ = iconToolButton(this, QStringLiteral("categoryEditButton"), kButtonIcon);
    delete_ = iconToolButton(this, QStringLiteral("categoryDeleteButton"), kButtonIcon);
    for (QWidget *b : {static_cast<QWidget *>(expand_), static_cast<QWidget *>(add_),
                       static_cast<QWidget *>(edit_), static_cast<QWidget *>(delete_)})
        row->addWidget(b);
}

void RootTileHeader::setName(const QString &name) {
    name_->setText(name);
    setAccessibleName(name);
    for (QWidget *b : {static_cast<QWidget *>(add_), static_cast<QWidget *>(edit_), static_cast<QWidget *>(delete_)})
        b->setAccessibleDescription(name);
}

void RootTileHeader::setCountText(const QString &text) {
    count_->setText(text);
    setAccessibleDescription(text);
}

void RootTileHeader::setFolderOpen(bool open) {
    // Skips the work when nothing changed, unless no pixmap was ever set, so the first call always
    // draws the icon.
    if (open == open_ && !badge_->pixmap().isNull())
        return;
    open_ = open;
    // primary_ is an invalid QColor until restyle(), which redraws this pixmap with the theme
    // colour.
    badge_->setPixmap(ShellIcons::pixmap(open ? QStringLiteral("folder_open") : QStringLiteral("folder"), kBadgeIcon, primary_));
}

void RootTileHeader::restyle(const ShellColors &colors) {
    primary_ = colors.primary;
    focus_ = colors.primary;
    QColor badge = colors.primary;
    badge.setAlphaF(0.15);
    // The badge background is the primary colour at 15% alpha, rounded by half its 40-pixel side
    // so it shows as a circle.
    badge_->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border-radius: %2px; }")
                              .arg(badge.name(QColor::HexArgb))
                              .arg(kBadge / 2));
    // Redrawn here so a theme change recolours the folder icon without waiting for
    // setFolderOpen().
    badge_->setPixmap(ShellIcons::pixmap(open_ ? QStringLiteral("folder_open") : QStringLiteral("folder"), kBadgeIcon, primary_));
    setTextColor(name_, colors.onSurface);
    setTextColor(count_, colors.onSurfaceVariant);
    expand_->setIconColor(colors.onSurfaceVariant);
    add_->setIcon(ShellIcons::icon(QStringLiteral("create_new_folder_outlined"), kButtonIcon, colors.onSurfaceVariant));
    edit_->setIcon(ShellIcons::icon(QStringLiteral("edit_outlined"), kButtonIcon, colors.onSurfaceVariant));
    delete_->setIcon(ShellIcons::icon(QStringLiteral("delete_outline"), kButtonIcon, kRed));
}

// Normally the layout's hint; without a layout a fixed 300 by 64.
QSize RootTileHeader::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(300, 64); }

void RootTileHeader::paintEvent(QPaintEvent *) {
    // The card paints the background; the header shows only its keyboard focus.
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(focus_, 2));
    // The ring is inset 3 pixels so the 2-pixel pen stays inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 10, 10);
}

// pointerOver_ and hoverChanged let the tile drive the card's hover border from the header alone.
void RootTileHeader::enterEvent(QEnterEvent *event) {
    pointerOver_ = true;
    emit hoverChanged(true);
    QAbstractButton::enterEvent(event);
}

void RootTileHeader::leaveEvent(QEvent *event) {
    pointerOver_ = false;
    emit hoverChanged(false);
    QAbstractButton::leaveEvent(event);
}

void RootTileHeader::keyPressEvent(QKeyEvent *event) {
    // Enter toggles like Space (which the button handles itself).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
