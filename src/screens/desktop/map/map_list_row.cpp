/*
 * Composes one list row from a colour dot, an elided name over a point count, a toggle switch and
 * a delete button, and turns their clicks into signals carrying the item's id. setItem stores the
 * item and pushes its fields to the children; setColors restyles them and picks the hover and
 * focus colours that paintEvent uses. A left click released inside the row, or Return, Enter or
 * Space while it has focus, emits flyRequested; hover and focus make the row paint a rounded tint
 * behind its children.
 */
#include "screens/desktop/map/map_list_row.h"

#include "screens/desktop/map/color_dot_button.h"
#include "screens/desktop/map/elided_label.h"
#include "screens/desktop/map/toggle_switch.h"
#include "utils/icon_font.h"
#include "utils/type_scale.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/shell_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

MapListRow::MapListRow(QWidget *parent) : QFrame(parent) {
    // StrongFocus lets Tab and clicks give the row focus, so keyPressEvent receives Enter and
    // Space.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(8);
    dot_ = new ColorDotButton(this);
    row->addWidget(dot_);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    name_ = new ElidedLabel(this);
    name_->setObjectName(QStringLiteral("mapListRowName"));
    name_->setStyleSheet(QStringLiteral("font-size: %1;").arg(TypeScale::css(13)));
    name_->setMinimumWidth(20);
    points_ = new QLabel(this);
    points_->setTextFormat(Qt::PlainText);
    texts->addWidget(name_);
    texts->addWidget(points_);
    row->addLayout(texts, 1);
    switch_ = new ToggleSwitch(this);
    row->addWidget(switch_);
    delete_ = new QToolButton(this);
    delete_->setAutoRaise(true);
    delete_->setFixedSize(28, 28);
    delete_->setIconSize(QSize(18, 18));
    delete_->setIcon(IconFont::icon(QStringLiteral("delete_outline"), 18, QColor(0xF4, 0x43, 0x36)));
    row->addWidget(delete_);

    // Each lambda reads item_.id at click time, so a row reused through setItem reports its
    // current item.
    connect(dot_, &QAbstractButton::clicked, this, [this] { emit styleRequested(item_.id); });
    connect(switch_, &QAbstractButton::clicked, this, [this] {
        // Whatever the click did to the switch's state is set back to the stored flag, so the
        // switch moves only when setItem is called again with a new one.
        switch_->setChecked(item_.visible);  // the provider's reload decides what it shows
        emit visibilityToggled(item_.id);
    });
    connect(delete_, &QToolButton::clicked, this, [this] { emit deleteRequested(item_.id); });
}

void MapListRow::setItem(const MapListItem &item, const QString &dotHint) {
    item_ = item;
    dot_->setColor(item.color);
    dot_->setHint(dotHint);
    name_->setFullText(item.name);
    name_->setToolTip(item.name);
    points_->setText(item.pointsText);
    switch_->setChecked(item.visible);
    switch_->setAccessibleName(item.name);
    setAccessibleName(item.name);
}

void MapListRow::setColors(const ShellColors &colors) {
    points_->setStyleSheet(QStringLiteral("font-size: %1; color: %2;").arg(TypeScale::css(11), colors.greyText().name()));
    name_->setStyleSheet(QStringLiteral("font-size: %1; color: %2;").arg(TypeScale::css(13), colors.onSurface.name()));
    switch_->setColors(colors.primary, colors.outlineVariant, Qt::white, colors.surface);
    hover_ = colors.onSurface;
    // A 6% opaque tint of the text colour, so the hover fill stays faint whatever the theme.
    hover_.setAlphaF(0.06);
    focus_ = colors.primary;
    dot_->setFocusColor(colors.primary);
    // The radius is half the button's width, 14 for its fixed 28 px, so the ring is round.
    FocusRing::attach(delete_, colors.primary, delete_->width() / 2.0);
}

void MapListRow::mouseReleaseEvent(QMouseEvent *event) {
    // The release must fall inside the row, so a press dragged out does nothing; presses on the
    // child buttons are handled by those buttons.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit flyRequested(item_.id);
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void MapListRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit flyRequested(item_.id);
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void MapListRow::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    update();
    QFrame::enterEvent(event);
}

void MapListRow::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    QFrame::leaveEvent(event);
}

void MapListRow::paintEvent(QPaintEvent *event) {
    // Painted before the base frame so the tint sits under the frame and the children.
    if (hovered_ || hasFocus()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(hover_);
        // Inset 2 px at the sides and 1 px at top and bottom, so neighbouring rows' tints do not
        // touch.
        const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -1);
        p.drawRoundedRect(box, 6, 6);
        if (hasFocus())
            FocusRing::paint(p, box, focus_, 6);
    }
    QFrame::paintEvent(event);
}
