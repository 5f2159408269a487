#include "widgets/desktop/card_frame.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CardFrame::CardFrame(QWidget *parent, int radius)
    : QFrame(parent), shadow_(new QGraphicsDropShadowEffect(this)), radius_(radius) {
    setAttribute(Qt::WA_Hover, true);
    setGraphicsEffect(shadow_);
    updateShadow_();
}

void CardFrame::setRadius(int radius) {
    radius_ = radius;
    update();
}

void CardFrame::setColors(const QColor &fill, const QColor &border) {
    fill_ = fill;
    border_ = border;
    update();
}

QColor CardFrame::fillColor() const { return fill_.isValid() ? fill_ : palette().color(QPalette::Base); }

void CardFrame::setClickable(bool on) {
    clickable_ = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void CardFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, radius_, radius_);
    p.fillPath(path, fillColor());
    if (border_.isValid()) {
        p.setPen(QPen(border_, 1));
        p.drawPath(path);
    }
    if (clickable_ && hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius_, radius_);
    }
}

void CardFrame::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    updateShadow_();
    QFrame::enterEvent(event);
}

void CardFrame::leaveEvent(QEvent *event) {
    hovered_ = false;
    updateShadow_();
    QFrame::leaveEvent(event);
}

void CardFrame::mouseReleaseEvent(QMouseEvent *event) {
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void CardFrame::keyPressEvent(QKeyEvent *event) {
    if (clickable_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void CardFrame::updateShadow_() {
    const bool lifted = hovered_ && hoverShadow_;
    shadow_->setBlurRadius(lifted ? 24 : 10);
    shadow_->setOffset(0, lifted ? 6 : 2);
    shadow_->setColor(QColor(0, 0, 0, lifted ? 60 : 30));
}
