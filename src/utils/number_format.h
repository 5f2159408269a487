#pragma once
#include <QString>

namespace NumberFormat {
// The shortest text that reads back as the same double, always with a decimal point for whole
// values ("49.0"), in exponent form outside [1e-6, 1e21) ("1e-7", "1.5e+21"); "NaN",
// "Infinity", "-Infinity" for the non-finite values. Used wherever a real is written as text:
// record text forms, point lists, CSV cells.
QString shortestDouble(double value);
// The same text written to `out`, which holds kMaxShortestChars; yields its length. Writers of
// millions of numbers use it to spare a string per number.
constexpr int kMaxShortestChars = 64;
qsizetype writeShortestDouble(double value, char *out);
}  // namespace NumberFormat
