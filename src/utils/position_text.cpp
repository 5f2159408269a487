/*
 * Formats a coordinate pair at fixed decimals: (49.25, 16.5, 4) gives "49.2500, 16.5000".
 */
#include "utils/position_text.h"

namespace PositionText {

QString format(double latitude, double longitude, int decimals) {
    return QString::number(latitude, 'f', decimals) + QStringLiteral(", ") + QString::number(longitude, 'f', decimals);
}

}  // namespace PositionText
