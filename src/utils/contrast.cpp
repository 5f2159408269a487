/*
 * Measures contrast in the standard sRGB way. Each channel is made linear, the channels are
 * weighted into a relative luminance, and two luminances are compared as a ratio. readable() first
 * flattens a translucent foreground onto the background, and only if that falls short does it step
 * the colour towards black or white.
 */
#include "utils/contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {
double linear(double channel) {
    // Inverse sRGB curve: for example, 0.5 gives about 0.214, while values up to 0.04045 are
    // scaled linearly.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
}  // namespace

double luminance(const QColor &color) {
    const QColor c = color.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double ratio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offset keeps black finite: white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &fg, const QColor &bg) {
    const QColor f = fg.toRgb();
    const QColor b = bg.toRgb();
    const double a = f.alphaF();
    return QColor::fromRgbF(float(f.redF() * a + b.redF() * (1 - a)), float(f.greenF() * a + b.greenF() * (1 - a)),
                            float(f.blueF() * a + b.blueF() * (1 - a)));
}

QColor readable(const QColor &fg, const QColor &bg, double minimum) {
    const QColor from = over(fg, bg);
    if (ratio(from, bg) >= minimum)
        return from;
    const QColor to = ratio(Qt::white, bg) >= ratio(Qt::black, bg) ? QColor(Qt::white) : QColor(Qt::black);
    QColor mixed = to;
    // Twenty 5 % steps; if none reaches the minimum, the result is pure white or black.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        mixed = QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                                 float(from.greenF() + (to.greenF() - from.greenF()) * t),
                                 float(from.blueF() + (to.blueF() - from.blueF()) * t));
        if (ratio(mixed, bg) >= minimum)
            break;
    }
    return mixed;
}

}  // namespace Contrast
