#pragma once
#include <QString>

namespace NumberFormat {
// The shortest text that reads back as the same double, always with a decimal point for whole
// values ("49.0"), in exponent form outside [1e-6, 1e21) ("1e-7", "1.5e+21"); "NaN",
// "Infinity", "-Infinity" for the non-finite values. Used wherever a real is written as text:
// record text forms, point lists, CSV cells.
QString shortestDouble(double value);
}  // namespace NumberFormat
