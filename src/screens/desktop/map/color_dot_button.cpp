/*
 * Draws a 22 px round button: a shadow, a coloured dot with a white rim, a small white pencil, and
 * a round focus ring while it has focus.
 */
#include "screens/desktop/map/color_dot_button.h"

#include "utils/icon_font.h"
#include "widgets/desktop/focus_ring.h"

#include <QPainter>

ColorDotButton::ColorDotButton(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The size is fixed at sizeHint()'s 22 × 22. Inside it, the 16 px dot leaves 3 px on each side
    // for the shadow and the ring.
    setFixedSize(sizeHint());
}

void ColorDotButton::setColor(const QColor &color) {
    color_ = color;
    update();
}

void ColorDotButton::setHint(const QString &text) {
    setToolTip(text);
    setAccessibleName(text);
}

void ColorDotButton::setFocusColor(const QColor &color) {
    focus_ = color;
    update();
}

void ColorDotButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(3, 3, 16, 16);
    p.setPen(Qt::NoPen);
    // Two passes run: first alpha 20, grown 1 px, then alpha 40, grown 0.5 px. Both are moved 1 px
    // down, and the darker, smaller one is drawn on top.
    for (int i = 2; i >= 1; --i) {  // soft black shadow at 30 %
        p.setBrush(QColor(0, 0, 0, 40 / i));
        p.drawEllipse(dot.translated(0, 1).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5));
    }
    p.setBrush(color_);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(dot);
    // The 8 px pencil is centred on the dot, at (11, 11).
    p.drawPixmap(QRectF(dot.center().x() - 4, dot.center().y() - 4, 8, 8),
                 IconFont::pixmap(QStringLiteral("edit"), 8, Qt::white, devicePixelRatioF()), QRectF());
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), focus_, width() / 2.0);
}
