#include "screens/desktop/statistics/section_card.h"

#include <QPainter>

SectionCard::SectionCard(QWidget *parent, int radius) : QFrame(parent), radius_(radius) {}

void SectionCard::setColors(const QColor &fill, const QColor &border) {
    fill_ = fill;
    border_ = border;
    update();
}

void SectionCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}
