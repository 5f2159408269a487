/*
 * Paints a bordered drop-down box with an icon, text and an arrow. setColors restyles it and
 * setHighlighted switches between the normal and the highlighted look. Clicks and keys go through
 * QAbstractButton's own signals. The colours stay invalid until setColors is first called.
 */
#include "widgets/desktop/menu_box_button.h"

#include <QPainter>
#include <algorithm>

#include "utils/icon_font.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/widget_helpers.h"

MenuBoxButton::MenuBoxButton(const QString &iconName, QWidget *parent) : QAbstractButton(parent), iconName_(iconName) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(TypeScale::font(font(), 14));
}

void MenuBoxButton::setHighlighted(bool on) {
    highlighted_ = on;
    updateGeometry();
    update();
}

void MenuBoxButton::setIconName(const QString &iconName) {
    iconName_ = iconName;
    update();
}

void MenuBoxButton::setColors(const ShellColors &colors) {
    primary_ = colors.primary;
    outline_ = colors.outline;
    onSurface_ = colors.onSurface;
    update();
}

QSize MenuBoxButton::sizeHint() const {
    QFont f = font();
    f.setBold(true);  // room for the highlighted (bold) text
    const QFontMetrics fm(f);
    // Left padding 12, icon 20, gap 8, text, gap 4, arrow 20, right padding 8. A 60 px text gives
    // a width of 132, and the height is at least 44.
    return {12 + 20 + 8 + fm.horizontalAdvance(text()) + 4 + 20 + 8, std::max(44, fm.height() + 20)};
}

void MenuBoxButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels, so it stays sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor ink = highlighted_ ? primary_ : onSurface_;
    // The highlight tint wins. Otherwise pressing darkens more than hovering: 12% against 6%.
    if (highlighted_)
        p.setBrush(withAlpha(primary_, 0.08));
    else if (underMouse() || isDown())
        p.setBrush(withAlpha(onSurface_, isDown() ? 0.12 : 0.06));
    else
        p.setBrush(Qt::NoBrush);
    p.setPen(QPen(highlighted_ ? primary_ : outline_, 1));
    p.drawRoundedRect(r, 8, 8);
    // The 2 px ring inside the border, as every focused control shows it: a border that only
    // turns primary and half a pixel wider is too faint beside the outline.
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), primary_, 8);
    const int cy = height() / 2;
    int x = 12;
    p.drawPixmap(QPoint(x, cy - 10), IconFont::pixmap(iconName_, 20, ink, devicePixelRatioF()));
    x += 20 + 8;
    QFont f = font();
    f.setBold(highlighted_);
    p.setFont(f);
    p.setPen(ink);
    // The text stops 4 px before the arrow, whose 20 px sit 8 px from the right edge.
    const int textRight = width() - 8 - 20 - 4;
    p.drawText(QRect(x, 0, textRight - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    p.drawPixmap(QPoint(width() - 8 - 20, cy - 10),
                 IconFont::pixmap(QStringLiteral("arrow_drop_down"), 20, ink, devicePixelRatioF()));
}
