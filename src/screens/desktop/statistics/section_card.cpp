/*
 * Paints the card as one rounded rectangle, with the fill as brush and either the 1 px border or
 * the 2 px focus ring as pen; setColors always repaints, setFocusShown only when the state
 * actually changes.
 */
#include "screens/desktop/statistics/section_card.h"

#include <QPainter>

SectionCard::SectionCard(QWidget *parent, int radius) : QFrame(parent), radius_(radius) {}

void SectionCard::setColors(const QColor &fill, const QColor &border, const QColor &focus) {
    fill_ = fill;
    border_ = border;
    focus_ = focus;
    update();
}

void SectionCard::setFocusShown(bool shown) {
    if (shown == focusShown_)
        return;
    focusShown_ = shown;
    update();
}

void SectionCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill_);
    if (focusShown_) {
        p.setPen(QPen(focus_, 2));
        // The rectangle is inset by half the pen width, 1 px here and 0.5 px below, so the whole
        // stroke stays inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius_, radius_);
    } else {
        p.setPen(QPen(border_, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }
}
