/*
 * Parses "#"-prefixed hex colour text into a QColor and returns the caller's fallback for any
 * other form.
 */
#include "utils/color_text.h"

namespace ColorText {
namespace {
// An empty view passes, but read() rejects empty text by its length check first.
bool allHex(QStringView digits) {
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex)
            return false;
    }
    return true;
}
}  // namespace

QColor read(const QString &text, const QColor &fallback) {
    if (!text.startsWith(QLatin1Char('#')))
        return fallback;
    const QStringView digits = QStringView(text).mid(1);
    if ((digits.size() != 6 && digits.size() != 8) || !allHex(digits))
        return fallback;
    // Six digits get an opaque alpha: for example, "#FF5722" becomes 0xFFFF5722.
    const uint value = digits.toUInt(nullptr, 16);
    return QColor::fromRgba(digits.size() == 6 ? (0xFF000000u | value) : value);
}

}  // namespace ColorText
