#pragma once
#include <QString>

namespace PositionText {
// Latitude and longitude rounded to `decimals` places each, ", " between: the finds list's cards
// show 4, the detail, the map's find card and the exports 6.
QString format(double latitude, double longitude, int decimals);
}  // namespace PositionText
