#pragma once
// Contrast between two colours as the accessibility guidelines measure it: the ratio of their
// relative luminances, from 1 (alike) to 21 (black on white). Text needs 4.5, a focus ring 3.
#include <QColor>

namespace Contrast {
// Relative luminance of the colour's sRGB value (its alpha ignored), 0 to 1.
double luminance(const QColor &color);
double ratio(const QColor &a, const QColor &b);
// The opaque colour that fg, with its alpha, gives when painted over the opaque bg.
QColor over(const QColor &fg, const QColor &bg);
// fg itself when it reaches minimum against the opaque bg, else fg mixed towards black or white
// (whichever bg is further from) just far enough to reach it.
QColor readable(const QColor &fg, const QColor &bg, double minimum = 4.5);
}  // namespace Contrast
