#pragma once
// Text sizes in points relative to the application font, so the desktop's font DPI scales every
// text. A size is named by the pixel height it has at 96 DPI beside the 14 px body (the theme's
// body is 10.5 pt), as the Material type scale names its steps:
//
//   label->setFont(TypeScale::font(label->font(), 22, QFont::Medium));   // a title
//
// UI thread; needs the QGuiApplication.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace TypeScale {

// The body size the scale is relative to, in pixels at 96 DPI.
constexpr int kBodyPx = 14;
// The body size in points: the application font's, the theme's 10.5 pt when it has none.
qreal bodyPoints();
// The point size of a text px pixels high at 96 DPI beside the body.
qreal points(qreal px);
// How many times larger text on the device is than at 96 DPI beside the theme's body, never
// less than 1: for room that painted text takes, kept at its 96 DPI size otherwise.
qreal growth(const QPaintDevice *device);
// The same size as a style sheet value ("9.75pt").
QString css(qreal px);
// base at that size and weight.
QFont font(const QFont &base, qreal px, QFont::Weight weight = QFont::Normal);

}  // namespace TypeScale
