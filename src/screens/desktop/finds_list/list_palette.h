#pragma once
// The Material palette shades and the date format the finds list names.
#include <QColor>

namespace ListPalette {
inline const QColor kAmber(0xFF, 0xC1, 0x07);
inline const QColor kTeal(0x00, 0x96, 0x88);
inline const QColor kPurple(0x9C, 0x27, 0xB0);
inline const QColor kGreen(0x4C, 0xAF, 0x50);
inline const QColor kOrange(0xFF, 0x98, 0x00);
inline const QColor kDeepOrange(0xFF, 0x57, 0x22);
inline const QColor kBrown(0x79, 0x55, 0x48);
inline const QColor kGrey(0x9E, 0x9E, 0x9E);
inline const QColor kRed(0xF4, 0x43, 0x36);

inline constexpr const char *kDateFormat = "dd.MM.yyyy";
}  // namespace ListPalette
