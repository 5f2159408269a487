/*
 * Draws one line width as a focusable button labelled with the width to one decimal, and that
 * label is also its accessible name and tooltip. The dialog sets its selection and colours, and
 * each setter repaints. paintEvent() draws a tinted box with a primary border when selected, or a
 * faint grey outline otherwise. It then draws a bar whose height comes from barHeight().
 */
#include "screens/desktop/map/width_sample_button.h"

#include "widgets/desktop/focus_ring.h"

#include <QPainter>
#include <algorithm>

WidthSampleButton::WidthSampleButton(double width, QWidget *parent) : QAbstractButton(parent), width_(width) {
    // One decimal keeps whole widths readable alongside the others, so 4.0 reads "4.0" and 1.5
    // reads "1.5".
    setText(QString::number(width, 'f', 1));
    setAccessibleName(text());
    setToolTip(text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void WidthSampleButton::setSelected(bool on) {
    if (selected_ == on)
        return;
    selected_ = on;
    update();
}

void WidthSampleButton::setColors(const QColor &bar, const QColor &primary) {
    bar_ = bar;
    primary_ = primary;
    update();
}

// Widths inside the range keep their height, so 2.5 stays 2.5. A width of 10 would be drawn 7 px
// high, and 0.5 would be drawn 1.5 px high.
double WidthSampleButton::barHeight() const { return std::clamp(width_, 1.5, 7.0); }

void WidthSampleButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QColor fill = primary_;
        fill.setAlphaF(0.12);
        p.setBrush(fill);
        p.setPen(QPen(primary_, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    } else {
        QColor border(Qt::gray);
        border.setAlphaF(0.4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(border, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    const double h = barHeight();
    p.setPen(Qt::NoPen);
    p.setBrush(bar_);
    // The bar leaves 8 px at each side, so it is 36 px wide in a 52 px box. Its corner radius is
    // half its height, capped at 4: a 1.5 bar gets 0.75, and a 6.5 bar gets 3.25.
    p.drawRoundedRect(QRectF(8, (height() - h) / 2, width() - 16, h), std::min(4.0, h / 2), std::min(4.0, h / 2));
    // Inside the border, so it shows on the selected sample too.
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()).adjusted(3, 3, -3, -3), primary_, 4);
}
