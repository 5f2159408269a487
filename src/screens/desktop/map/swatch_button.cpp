/*
 * Draws one palette colour as a focusable circular button whose text is the colour text. Its
 * accessible name and tooltip are given later by setName(). Selection is only a paint state:
 * setSelected() repaints just when the state changes, and paintEvent() draws the glow and white
 * ring from it.
 */
#include "screens/desktop/map/swatch_button.h"

#include "widgets/desktop/focus_ring.h"

#include <QPainter>

SwatchButton::SwatchButton(const QString &colorText, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), colorText_(colorText), color_(color) {
    setText(colorText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void SwatchButton::setName(const QString &name) {
    setAccessibleName(name);
    setToolTip(name);
}

void SwatchButton::setFocusColor(const QColor &color) {
    focus_ = color;
    update();
}

void SwatchButton::setSelected(bool on) {
    if (selected_ == on)
        return;
    selected_ = on;
    update();
}

void SwatchButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(3, 3, 28, 28);
    if (selected_) {  // glow of its own colour at 60 %, blur 6
        // Six layers run from the widest, 2.7 px out at i = 6, to 0.45 px out at i = 1, with alpha
        // 0.6·(7−i)/21. The weights 1 to 6 add up to 21, so the alphas sum to 0.6 at the circle's
        // edge.
        for (int i = 6; i >= 1; --i) {
            QColor glow = color_;
            glow.setAlphaF(0.6 * (7 - i) / 21.0);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(circle.adjusted(-i * 0.45, -i * 0.45, i * 0.45, i * 0.45));
        }
    }
    p.setBrush(color_);
    p.setPen(selected_ ? QPen(Qt::white, 2.5) : QPen(Qt::transparent, 2.5));
    // The fill is inset by half the 2.5 px pen so the stroke stays inside the 28 px circle. The
    // transparent pen keeps an unselected swatch the same size.
    p.drawEllipse(circle.adjusted(1.25, 1.25, -1.25, -1.25));
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), focus_, width() / 2.0);
}
