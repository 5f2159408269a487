/*
 * Draws a rotating arc that is repainted every 16 ms while shown; the timer starts in showEvent
 * and stops in hideEvent.
 */
#include "widgets/desktop/spinner.h"

#include <QPainter>
#include <QtMath>

Spinner::Spinner(QWidget *parent, int diameter) : QWidget(parent), diameter_(diameter) {
    setObjectName(QStringLiteral("spinner"));
    setAccessibleName(QStringLiteral("progress"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // At 6 degrees per tick, a full turn takes 60 ticks, about 960 ms.
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, diameter 40 gives a 4 px stroke, and the inset keeps the pen inside the widget.
    const int stroke = qMax(2, diameter_ / 10);
    const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QPen pen(palette().color(QPalette::Highlight), stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The arc's length breathes with the rotation, as Material's indicator does.
    const int span = 60 + int(200 * (0.5 + 0.5 * qSin(qDegreesToRadians(double(angle_ * 2)))));
    // Qt arc angles are in sixteenths of a degree; the negative start turns clockwise at twice
    // angle_.
    p.drawArc(r, -angle_ * 16 * 2, span * 16);
}

void Spinner::showEvent(QShowEvent *event) {
    timer_.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event) {
    timer_.stop();
    QWidget::hideEvent(event);
}
