#pragma once
// The colour texts of the tracks and areas tables: "#RRGGBB" is opaque, "#AARRGGBB" is taken as
// written. Anything else ("#FFF", "FF5722", "0xFF0000", "green") reads as the caller's fallback,
// so a bad text never gives a transparent or accidental colour.
#include <QColor>
#include <QString>

namespace ColorText {
QColor read(const QString &text, const QColor &fallback);
}
