#pragma once
// The value forms of the mobile export document (data.json) over nlohmann-json, which keeps
// 7 apart from 7.0. Every reader treats a missing key and null alike ("absent") and throws a
// FormatException for a value of a refused form.
#include "utils/point_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace ArchiveValues {

using Json = nlohmann::json;

// Deepest nesting of a document read from outside (a real export nests five levels).
constexpr int kMaxDepth = 64;
// Longest quote of a value inside a message, in characters.
constexpr int kMaxQuoteChars = 1000;

// Checks UTF-8 and parses one JSON document nested at most kMaxDepth deep; throws
// FormatException on any failure.
Json parseDocument(const QByteArray &bytes);
// Throws FormatException("Invalid UTF-8 ...") with the offset of the first malformed byte.
void checkUtf8(const QByteArray &bytes);
QString decodeUtf8(const QByteArray &bytes);

bool isAbsent(const Json &object, const char *key);
std::optional<QString> text(const Json &object, const char *key);
std::optional<double> number(const Json &object, const char *key);
// Written without fraction or exponent: 7 is taken, 7.0 refused.
std::optional<qint64> integer(const Json &object, const char *key);
// ISO 8601 date or date-time text; without a zone it is local time.
std::optional<QDateTime> dateTime(const Json &object, const char *key);
// A list of texts.
std::optional<QStringList> textList(const Json &object, const char *key);
// A list of objects with numeric "lat" and "lon".
QVector<GeoPoint> pointList(const Json &value);
// A top-level list: absent gives an empty list, another form throws.
const Json &listOrEmpty(const Json &object, const char *key);

// Parses the date-time forms; nullopt when the text is not one.
std::optional<QDateTime> parseDateTime(const QString &text);
// Whole unix seconds, the remainder of milliseconds dropped.
qint64 unixSeconds(const QDateTime &dt);
// The JSON text form of a value: an integer in decimal, a text with quotes, etc.; at most 200
// characters and "...", written without recursion.
QString jsonText(const Json &value);
// A text cut to kMaxQuoteChars characters and "...".
QString quote(const QString &text);
// Keys of an object written as "[a, b, c]".
QString keyList(const Json &object);

}  // namespace ArchiveValues
