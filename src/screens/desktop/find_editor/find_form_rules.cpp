/*
 * Parses and formats the find editor's text fields: the depth gives a two-level optional that
 * tells "no depth" apart from unreadable text, a coordinate is a range-checked double, and a
 * coordinate's text comes from the shared number formatter.
 */
#include "screens/desktop/find_editor/find_form_rules.h"

#include <cmath>

#include "utils/number_format.h"

namespace FindFormRules {

bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

std::optional<std::optional<qint64>> readDepth(const QString &text) {
    // Emptiness is tested before parsing, because the parse would fail on empty text and report it
    // as unreadable.
    if (text.isEmpty())
        return std::optional<qint64>();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return std::optional<qint64>(value);
}

std::optional<double> readCoordinate(const QString &text, double limit) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // toDouble reads "nan" and "inf"; NaN would slip past both bound tests.
    if (!ok || !std::isfinite(value) || value < -limit || value > limit)
        return std::nullopt;
    return value;
}

QString coordinateText(double value) { return NumberFormat::shortestDouble(value); }

}  // namespace FindFormRules
