#pragma once
// How the editor reads its text fields. Numbers are read in the C locale whatever the interface
// language, so "50,5" is never a coordinate and a coordinate is always written with a point.
#include <QString>
#include <optional>

namespace FindFormRules {
inline constexpr double kLatitudeLimit = 90.0;
inline constexpr double kLongitudeLimit = 180.0;

// Empty after trimming white space.
bool isBlank(const QString &text);

// The depth field: empty text means no depth (nullopt inside an engaged result); any other text
// must be a whole decimal number with an optional sign and surrounding white space. An
// unreadable text (white space only included) gives nullopt.
std::optional<std::optional<qint64>> readDepth(const QString &text);

// A coordinate within -limit..limit (inclusive), written with a point as the decimal separator;
// surrounding white space and an exponent are allowed. Not a number, infinities and anything
// out of range give nullopt.
std::optional<double> readCoordinate(const QString &text, double limit);

// The text a coordinate field starts with: the shortest form that reads back to the same value,
// whole numbers keeping ".0" (50.0, 14.4378).
QString coordinateText(double value);
}  // namespace FindFormRules
