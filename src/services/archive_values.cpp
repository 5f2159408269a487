/*
 * Typed readers over a parsed JSON object, together with the UTF-8 check, parsing, date-time
 * parsing and bounded quoting they rely on. Each reader looks its key up through present(): a
 * missing key, a null value or a non-object target gives nullopt. A value of another form throws
 * through refuse(), which quotes it with jsonText. parseDocument and decodeUtf8 run checkUtf8
 * first, dateTime relies on parseDateTime, and jsonText and quote keep messages short however
 * large the value.
 */
#include "services/archive_values.h"

#include "utils/errors.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace ArchiveValues {

namespace {

QString key(const char *k) { return QString::fromUtf8(k); }

[[noreturn]] void refuse(const char *k, const char *form, const Json &value) {
    throw FormatException(QStringLiteral("Invalid value for \"%1\" (expected %2): %3")
                              .arg(key(k), QString::fromLatin1(form), jsonText(value)));
}

// A non-object target gives nullptr, so asking a list or number for a key reads as absent instead
// of throwing.
const Json *present(const Json &object, const char *k) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(k);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// nlohmann::json reports unsigned numbers as integers too, so unsigned is tested first. Going
// through quint64 keeps values above the qint64 range from wrapping negative.
double asReal(const Json &v) {
    if (v.is_number_unsigned())
        return static_cast<double>(v.get<quint64>());
    if (v.is_number_integer())
        return static_cast<double>(v.get<qint64>());
    return v.get<double>();
}

}  // namespace

// Lead bytes 110xxxxx, 1110xxxx and 11110xxx take 1, 2 or 3 continuation bytes, whose low six bits
// are appended to the code point. Any other non-ASCII lead, such as a stray continuation byte or
// 0xF8, throws.
void checkUtf8(const QByteArray &bytes) {
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra;
        unsigned int cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            throw FormatException(QStringLiteral("Invalid UTF-8 byte (at offset %1)").arg(i));
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                throw FormatException(QStringLiteral("Missing extension byte (at offset %1)").arg(i + k));
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms, values past U+10FFFF and surrogates. For example, C0 80 decodes
        // to 0 with one extra byte, which is below 0x80, and ED A0 80 decodes to 0xD800.
        const bool overlong = (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            throw FormatException(QStringLiteral("Invalid UTF-8 byte (at offset %1)").arg(i));
        i += extra + 1;
    }
}

QString decodeUtf8(const QByteArray &bytes) {
    // Checking first makes malformed bytes throw instead of becoming replacement characters.
    checkUtf8(bytes);
    return QString::fromUtf8(bytes);
}

Json parseDocument(const QByteArray &bytes) {
    checkUtf8(bytes);
    // The depth is refused while parsing, before a tree deeper than it exists.
    const auto bound = [](int depth, Json::parse_event_t event, Json &) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxDepth)
            throw FormatException(QStringLiteral("data.json nests deeper than %1 levels").arg(kMaxDepth));
        return true;
    };
    try {
        return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), bound);
    } catch (const Json::exception &e) {
        throw FormatException(QString::fromUtf8(e.what()));
    }
}

bool isAbsent(const Json &object, const char *k) { return present(object, k) == nullptr; }

std::optional<QString> text(const Json &object, const char *k) {
    const Json *v = present(object, k);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        refuse(k, "a text", *v);
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<double> number(const Json &object, const char *k) {
    const Json *v = present(object, k);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        refuse(k, "a number", *v);
    const double d = asReal(*v);
    if (!std::isfinite(d))
        refuse(k, "a finite number", *v);
    return d;
}

// Only numbers stored as integers pass. An unsigned value above the qint64 maximum and any float
// such as 7.0 fall through to refuse, which never returns.
std::optional<qint64> integer(const Json &object, const char *k) {
    const Json *v = present(object, k);
    if (!v)
        return std::nullopt;
    if (v->is_number_unsigned()) {
        const quint64 u = v->get<quint64>();
        if (u <= static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(u);
    } else if (v->is_number_integer()) {
        return v->get<qint64>();
    }
    refuse(k, "an integer", *v);
}

std::optional<QDateTime> parseDateTime(const QString &t) {
    // A signed year of 4 to 6 digits, then an optional time after T or a space, with optional
    // minutes, seconds and fraction. A zone (Z, ±hh, ±hhmm or ±hh:mm) is accepted only after a
    // time. QDate and QTime judge the ranges.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-(\\d\\d)-(\\d\\d)"
        "(?:[T ](\\d\\d)(?::(\\d\\d)(?::(\\d\\d)(?:[.,](\\d+))?)?)?"
        "\\s*(Z|z|[+-]\\d\\d(?::?\\d\\d)?)?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int h = 0, mi = 0, s = 0, ms = 0;
    if (m.capturedLength(4) > 0) {
        h = m.captured(4).toInt();
        mi = m.capturedLength(5) > 0 ? m.captured(5).toInt() : 0;
        s = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        if (m.capturedLength(7) > 0)
            ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    }
    const QTime time(h, mi, s, ms);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    int offset = 0;
    if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
        // With colons removed, +05:30 and +0530 both give 19800 seconds, and +05 gives 18000.
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int oh = digits.left(2).toInt();
        const int om = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        if (om > 59)
            return std::nullopt;
        offset = (oh * 3600 + om * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The fields are the clock at that offset, so subtracting the offset gives UTC: 12:00+02:00
    // becomes 10:00 UTC.
    QDateTime utc(date, time, Qt::UTC);
    return utc.addSecs(-offset);
}

std::optional<QDateTime> dateTime(const Json &object, const char *k) {
    const Json *v = present(object, k);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        refuse(k, "a date-time text", *v);
    const QString t = QString::fromStdString(v->get_ref<const std::string &>());
    auto dt = parseDateTime(t);
    if (!dt)
        throw FormatException(QStringLiteral("Invalid date format: %1").arg(quote(t)));
    return dt;
}

// Division truncates toward zero, so -1500 ms gives -1, not -2.
qint64 unixSeconds(const QDateTime &dt) { return dt.toMSecsSinceEpoch() / 1000; }

std::optional<QStringList> textList(const Json &object, const char *k) {
    const Json *v = present(object, k);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        refuse(k, "a list of texts", *v);
    QStringList out;
    for (const Json &item : *v) {
        // One non-text item refuses the whole list, and the message quotes the list rather than
        // the item.
        if (!item.is_string())
            refuse(k, "a list of texts", *v);
        out.push_back(QString::fromStdString(item.get_ref<const std::string &>()));
    }
    return out;
}

QVector<GeoPoint> pointList(const Json &value) {
    if (!value.is_array())
        throw FormatException(QStringLiteral("Invalid point list: %1").arg(jsonText(value)));
    QVector<GeoPoint> out;
    out.reserve(static_cast<int>(value.size()));
    for (const Json &p : value) {
        if (!p.is_object())
            throw FormatException(QStringLiteral("Invalid point: %1").arg(jsonText(p)));
        const auto lat = number(p, "lat");
        const auto lon = number(p, "lon");
        if (!lat || !lon)
            throw FormatException(QStringLiteral("Point without \"lat\" or \"lon\": %1").arg(jsonText(p)));
        out.push_back({*lat, *lon});
    }
    return out;
}

const Json &listOrEmpty(const Json &object, const char *k) {
    // The static empty array gives absent lists a lasting reference. A present list is returned by
    // reference into object, which must outlive it.
    static const Json empty = Json::array();
    const Json *v = present(object, k);
    if (!v)
        return empty;
    if (!v->is_array())
        refuse(k, "a list", *v);
    return *v;
}

QString jsonText(const Json &value) {
    constexpr std::size_t kLimit = 200;
    std::string out;
    // A text is quoted from its start only: a long one costs no more than a short one.
    const auto scalar = [&out](const Json &v) {
        if (v.is_string() && v.get_ref<const std::string &>().size() > kLimit * 4)
            out += Json(v.get_ref<const std::string &>().substr(0, kLimit * 4)).dump(-1, ' ', false, Json::error_handler_t::replace);
        else
            out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    // Containers through an explicit stack, however deep the value.
    std::vector<std::pair<const Json *, Json::const_iterator>> open;
    const auto enter = [&](const Json &v) {
        if (!v.is_structured()) {
            scalar(v);
        } else if (v.empty()) {
            out += v.is_array() ? "[]" : "{}";
        } else {
            out += v.is_array() ? '[' : '{';
            open.emplace_back(&v, v.cbegin());
        }
    };
    enter(value);
    // The walk stops once the output passes 200 bytes, so a large container is visited no further
    // than shown.
    while (!open.empty() && out.size() <= kLimit) {
        const Json *container = open.back().first;
        Json::const_iterator &it = open.back().second;
        if (it == container->cend()) {
            out += container->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (it != container->cbegin())
            out += ',';
        if (container->is_object()) {
            scalar(Json(it.key()));
            out += ':';
        }
        const Json &child = *it;
        // The iterator is advanced before enter(), because enter() may push onto open and move its
        // elements, which would invalidate the reference it.
        ++it;
        enter(child);
    }
    if (out.size() > kLimit) {
        std::size_t cut = kLimit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out = out.substr(0, cut) + "...";
    }
    return QString::fromStdString(out);
}

// Lengths are in UTF-16 units. When unit 1000 is a high surrogate, 999 units are kept, so a pair
// is never split.
QString quote(const QString &text) {
    if (text.size() <= kMaxQuoteChars)
        return text;
    int cut = kMaxQuoteChars;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

// A non-object gives "[]". Keys come in nlohmann::json's sorted key order.
QString keyList(const Json &object) {
    QStringList keys;
    if (object.is_object())
        for (auto it = object.begin(); it != object.end(); ++it)
            keys.push_back(QString::fromStdString(it.key()));
    return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace ArchiveValues
