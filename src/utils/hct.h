#pragma once
// The HCT colour space (hue and chroma of CAM16 under standard viewing conditions, tone = CIE L*)
// and tonal palettes, on which the Material 3 colour schemes of AppColors are built.
#include <QRgb>

namespace Hct {

struct Color {
    double hue = 0;     // degrees, [0, 360)
    double chroma = 0;  // CAM16 chroma
    double tone = 0;    // CIE L*, [0, 100]
};

// Hue, chroma and tone of an sRGB colour (alpha ignored).
Color fromArgb(QRgb argb);

// The sRGB colour with this hue and tone and the chroma asked for, or the highest chroma the
// sRGB gamut allows at that hue and tone when the chroma asked for is out of reach.
QRgb toArgb(double hue, double chroma, double tone);

// All tones of one hue and chroma.
struct TonalPalette {
    double hue = 0;
    double chroma = 0;
    QRgb tone(double t) const { return toArgb(hue, chroma, t); }
};

// CIE L* of a relative luminance Y in [0, 100], and back.
double lstarFromY(double y);
double yFromLstar(double lstar);

}  // namespace Hct
