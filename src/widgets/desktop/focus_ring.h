#pragma once
// The keyboard focus ring every focused control shows: 2 px in the theme's primary colour,
// inside the control's rectangle (the rail's destinations are the model).
//
//   if (hasFocus()) FocusRing::paint(p, QRectF(rect()), colors.primary, 12);   // a painted control
//   FocusRing::attach(scrollArea, colors.primary, 0);          // a widget whose painting is not ours
//   FocusRing::attach(lineEdit, colors.primary, 8, searchBox); // the ring around a frame
#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace FocusRing {
constexpr double kWidth = 2.0;

// halo (when valid) draws a second line just inside the ring, for grounds of any colour (maps,
// photos): one of the two stands out.
void paint(QPainter &painter, const QRectF &rect, const QColor &color, double radius, const QColor &halo = QColor());

// While target has the focus, the ring is drawn over frame (target itself when null), on top of
// its children and never in the way of the mouse. Calling it again changes colour and radius.
void attach(QWidget *target, const QColor &color, double radius, QWidget *frame = nullptr,
            const QColor &halo = QColor());
}  // namespace FocusRing
