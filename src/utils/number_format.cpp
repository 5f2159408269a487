/*
 * Writes a double as the shortest decimal text that reads back to the same value.
 * writeShortestDouble handles the special values first. It then takes the shortest round-trip
 * scientific text from std::to_chars, splits it into a digit string and an exponent, and lays
 * these out either in exponent form or as a plain decimal. shortestDouble wraps that buffer in a
 * QString.
 */
#include "utils/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace NumberFormat {

qsizetype writeShortestDouble(double value, char *out) {
    // Copies without a terminator and returns the count written.
    auto put = [&out](const char *text) {
        const qsizetype n = qsizetype(std::strlen(text));
        std::memcpy(out, text, size_t(n));
        return n;
    };
    if (std::isnan(value))
        return put("NaN");
    if (std::isinf(value))
        return put(value > 0 ? "Infinity" : "-Infinity");
    // Negative zero keeps its sign: "-0.0".
    if (value == 0.0)
        return put(std::signbit(value) ? "-0.0" : "0.0");

    // Shortest round-trip digits in scientific form: "-d.ddde+XX".
    char sci[64];
    // Scientific form without a precision yields the shortest round-trip digits: 1234.5 gives
    // "1.2345e+03".
    const char *end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char *p = sci;
    char *o = out;
    if (*p == '-')
        *o++ = *p++;
    char digits[32];
    int nDigits = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[nDigits++] = *p;
    int exponent = 0;
    // from_chars rejects a leading '+', so it is skipped: "e+03" reads 3 and "e-07" reads -7.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    const double magnitude = std::fabs(value);
    // 1e-7 gives digits "1" and exponent -7, written as "1e-7".
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        *o++ = digits[0];
        if (nDigits > 1) {
            *o++ = '.';
            std::memcpy(o, digits + 1, size_t(nDigits - 1));
            o += nDigits - 1;
        }
        *o++ = 'e';
        *o++ = exponent >= 0 ? '+' : '-';
        o = std::to_chars(o, o + 8, std::abs(exponent)).ptr;
    } else if (exponent < 0) {
        *o++ = '0';
        *o++ = '.';
        // 0.00125 gives digits "125" and exponent -3, written as "0.00125".
        for (int k = 0; k < -exponent - 1; ++k)
            *o++ = '0';
        std::memcpy(o, digits, size_t(nDigits));
        o += nDigits;
    } else {
        const int intDigits = exponent + 1;
        // 49 gives digits "49" and exponent 1, so 2 integer digits and "49.0"; 1200 gives "12"
        // padded to "1200.0".
        if (nDigits <= intDigits) {
            std::memcpy(o, digits, size_t(nDigits));
            o += nDigits;
            for (int k = nDigits; k < intDigits; ++k)
                *o++ = '0';
            *o++ = '.';
            *o++ = '0';
        } else {
            // 1234.5 gives 4 integer digits, then "." and "5".
            std::memcpy(o, digits, size_t(intDigits));
            o += intDigits;
            *o++ = '.';
            std::memcpy(o, digits + intDigits, size_t(nDigits - intDigits));
            o += nDigits - intDigits;
        }
    }
    return qsizetype(o - out);
}

QString shortestDouble(double value) {
    char buf[kMaxShortestChars];
    return QString::fromLatin1(buf, writeShortestDouble(value, buf));
}

}  // namespace NumberFormat
