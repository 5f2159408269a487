/*
 * Paints a checkable button as a pill-shaped track with a round thumb, which sits at the left when
 * off and at the right when on. setColors() replaces the four colours and repaints.
 */
#include "screens/desktop/map/toggle_switch.h"

#include "widgets/desktop/focus_ring.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void ToggleSwitch::setColors(const QColor &on, const QColor &off, const QColor &thumb, const QColor &ground) {
    on_ = on;
    off_ = off;
    thumb_ = thumb;
    ground_ = ground;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? on_ : off_);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At the fixed 36 x 20 size, the track is 32 x 14 starting at (2, 3). The 10 px thumb
    // therefore sits at x 4 when off and at x 22 when on, 2 px inside each end.
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(thumb_);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), on_, height() / 2.0, ground_);
}
