/*
 * Converts point lists to and from the compact JSON array text stored for tracks and prospections.
 * write builds that text by hand, with shortest round-trip numbers, and refuses non-finite
 * coordinates. read first tries a quick scanner that accepts only the exact layout write produces.
 * When the scanner gives up, read hands the text to readDocument, which parses it as a whole JSON
 * document with nlohmann::json under the same rules. isValidPosition is a separate range check for
 * positions a map can show.
 */
#include "utils/point_list.h"

#include "utils/errors.h"
#include "utils/number_format.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <nlohmann/json.hpp>

namespace PointList {

QString write(const QVector<GeoPoint> &points) {
    QString out;
    // Two brackets plus about 40 characters per point is only a capacity hint; longer output still
    // grows the string.
    out.reserve(2 + points.size() * 40);
    out += QLatin1Char('[');
    bool first = true;
    for (const GeoPoint &p : points) {
        // The check comes before anything is appended for the point, so a bad point throws instead
        // of returning a partial list.
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon))
            throw GeneralException(QStringLiteral("Point with a non-finite coordinate cannot be stored"));
        // Every point but the first is preceded by a comma, giving "[a,b,c]" with no trailing
        // separator.
        if (!first)
            out += QLatin1Char(',');
        first = false;
        // One buffer serves both coordinates: the returned length bounds the QLatin1String, so no
        // terminator is needed and the second write may overwrite the first.
        char number[NumberFormat::kMaxShortestChars];
        out += QLatin1String("{\"lat\":");
        out += QLatin1String(number, NumberFormat::writeShortestDouble(p.lat, number));
        out += QLatin1String(",\"lon\":");
        out += QLatin1String(number, NumberFormat::writeShortestDouble(p.lon, number));
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

namespace {

// A JSON number at s[i..]: true with its value and i past it; false when the text there is not
// a number, or one this reader leaves to the general one (long integers, overflow).
bool writtenNumber(const QChar *s, qsizetype n, qsizetype &i, double &out) {
    // Gathers at most 40 number-like characters; the JSON grammar is checked afterwards on the
    // gathered text.
    char buf[40];
    int len = 0;
    while (i < n && len < int(sizeof buf)) {
        const char16_t c = s[i].unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E'))
            break;
        buf[len++] = char(c);
        ++i;
    }
    // A full buffer means the number may run on past 40 characters, so the general reader is left
    // to decide.
    if (len == 0 || len == int(sizeof buf))
        return false;
    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? and nothing else
    int k = 0;
    // Advances k over a run of digits and returns how many it passed; a result of 0 means no
    // digits were there.
    auto digits = [&] {
        const int from = k;
        while (k < len && buf[k] >= '0' && buf[k] <= '9')
            ++k;
        return k - from;
    };
    if (buf[k] == '-')
        ++k;
    // A leading zero stands alone: for "012", k stops at 1 on '1', which is neither '.' nor an
    // exponent, so k != len refuses it.
    if (k < len && buf[k] == '0')
        ++k;
    else if (digits() == 0)
        return false;
    // whole stays true only without a fraction and an exponent: "49" is whole, "49.0" and "4e1"
    // are not.
    bool whole = true;
    if (k < len && buf[k] == '.') {
        ++k;
        whole = false;
        if (digits() == 0)
            return false;
    }
    if (k < len && (buf[k] == 'e' || buf[k] == 'E')) {
        ++k;
        whole = false;
        if (k < len && (buf[k] == '+' || buf[k] == '-'))
            ++k;
        if (digits() == 0)
            return false;
    }
    if (k != len)
        return false;
    if (whole) {
        // As the general reader: a whole number is an integer, then a double.
        if (len > 16)
            return false;
        long long v = 0;
        const auto r = std::from_chars(buf, buf + len, v);
        if (r.ec != std::errc() || r.ptr != buf + len)
            return false;
        out = double(v);
        return true;
    }
    // An exponent too large for a double, such as "1e999", makes from_chars report an error, so
    // the number is refused here.
    const auto r = std::from_chars(buf, buf + len, out);
    return r.ec == std::errc() && r.ptr == buf + len && std::isfinite(out);
}

// Matches the exact ASCII text at s[i]. On success i moves past it; on any mismatch or short input
// i is left unchanged.
bool literal(const QChar *s, qsizetype n, qsizetype &i, QLatin1String what) {
    if (n - i < what.size())
        return false;
    for (qsizetype k = 0; k < what.size(); ++k)
        if (s[i + k] != QLatin1Char(what[k]))
            return false;
    i += what.size();
    return true;
}

// The form write() gives, read straight from the text without a document of every point in
// memory; nullopt for any other form (which the general reader then decides on).
std::optional<QVector<GeoPoint>> readWritten(const QString &text) {
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (!literal(s, n, i, QLatin1String("[")))
        return std::nullopt;
    QVector<GeoPoint> points;
    // The empty list "[]" is accepted only when nothing follows it.
    if (literal(s, n, i, QLatin1String("]")))
        return i == n ? std::optional(points) : std::nullopt;
    for (;;) {
        GeoPoint p;
        // The keys must come in exactly this order with no blanks, so "{ \"lat\"" or lon first
        // falls back to the general reader.
        if (!literal(s, n, i, QLatin1String("{\"lat\":")) || !writtenNumber(s, n, i, p.lat) ||
            !literal(s, n, i, QLatin1String(",\"lon\":")) || !writtenNumber(s, n, i, p.lon) ||
            !literal(s, n, i, QLatin1String("}")))
            return std::nullopt;
        points.push_back(p);
        // After a point comes either a comma and another point, or the closing bracket at the very
        // end. A trailing comma fails on the next `{"lat":`.
        if (literal(s, n, i, QLatin1String(",")))
            continue;
        if (literal(s, n, i, QLatin1String("]")) && i == n)
            return points;
        return std::nullopt;
    }
}

}  // namespace

// A nullopt from the quick scanner never fails the list by itself: readDocument then gives the
// answer.
std::optional<QVector<GeoPoint>> read(const QString &text) {
    if (std::optional<QVector<GeoPoint>> written = readWritten(text))
        return written;
    return readDocument(text);
}

std::optional<QVector<GeoPoint>> readDocument(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    // With no callback and exceptions off, malformed text gives a discarded value instead of
    // throwing.
    const nlohmann::json doc = nlohmann::json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array())
        return std::nullopt;
    QVector<GeoPoint> points;
    points.reserve(qsizetype(doc.size()));
    for (const nlohmann::json &item : doc) {
        if (!item.is_object())
            return std::nullopt;
        // Lookup by key, so extra keys and any key order are accepted here.
        const auto lat = item.find("lat");
        const auto lon = item.find("lon");
        if (lat == item.end() || lon == item.end() || !lat->is_number() || !lon->is_number())
            return std::nullopt;
        // get<double> converts integer and unsigned JSON numbers as well as floats.
        const GeoPoint p{lat->get<double>(), lon->get<double>()};
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon))
            return std::nullopt;
        points.append(p);
    }
    return points;
}

}  // namespace PointList

// The bounds are inclusive: (90, -180) passes, while a latitude of 90.0001 fails.
bool isValidPosition(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90.0 && std::abs(lon) <= 180.0;
}
