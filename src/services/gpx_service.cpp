#include "services/gpx_service.h"

#include "services/archive_values.h"
#include "database/app_database.h"
#include "utils/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// Strips a leading byte-order mark; the XML reader sees text, not bytes.
QString withoutBom(QString s) {
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    return s;
}

[[noreturn]] void throwXml(const QXmlStreamReader &xml) {
    throw FormatException(QStringLiteral("XML parse error at line %1, column %2: %3")
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(xml.errorString()));
}

struct ParsedTrack {
    bool hasName = false;
    QString name;
    QVector<GeoPoint> points;
};

// Reads one <trk> element; the reader stands on its start tag and ends on its end tag.
ParsedTrack readTrack(QXmlStreamReader &xml) {
    ParsedTrack t;
    int depth = 1;  // inside <trk>
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView qn = xml.qualifiedName();
            if (depth == 1 && !t.hasName && qn == QLatin1String("name")) {
                t.hasName = true;
                t.name = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (xml.hasError())
                    throwXml(xml);
                continue;  // readElementText consumed the end tag
            }
            if (qn == QLatin1String("trkpt")) {
                const auto attrs = xml.attributes();
                const auto lat = GpxService::parseCoordinate(attrs.value(QLatin1String("lat")));
                const auto lon = GpxService::parseCoordinate(attrs.value(QLatin1String("lon")));
                if (attrs.hasAttribute(QLatin1String("lat")) && attrs.hasAttribute(QLatin1String("lon")) && lat && lon)
                    t.points.push_back({*lat, *lon});
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError())
        throwXml(xml);
    return t;
}

// Walks the whole document (so a malformed tail still fails) calling onTrack for each <trk>.
template <typename F>
void forEachTrack(const QString &content, F onTrack) {
    QXmlStreamReader xml(withoutBom(content));
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.qualifiedName() == QLatin1String("trk"))
            onTrack(readTrack(xml));
    }
    if (xml.hasError())
        throwXml(xml);
}

QString readUtf8File(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw GeneralException(QStringLiteral("Cannot open file, path = '%1' (%2)").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    return ArchiveValues::decodeUtf8(bytes);
}

}  // namespace

std::optional<double> GpxService::parseCoordinate(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits, sign, point and exponent: "nan", "inf", hex and the like are refused.
    qsizetype i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        ++i;
    qsizetype digits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        qsizetype expDigits = 0;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++expDigits; }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    const double v = t.toString().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString GpxService::nameFromFilename(const QString &path) {
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString name = normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
    name.remove(QStringLiteral(".gpx"));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

std::optional<GpxTrackData> GpxService::firstTrack_(const QString &content, const QString &fileName,
                                                    bool &sawTrack) const {
    sawTrack = false;
    // Converters often write an empty <trk> before the real one: the first track with a
    // readable point is the file's track.
    std::optional<ParsedTrack> first;
    forEachTrack(content, [&](ParsedTrack t) {
        sawTrack = true;
        if (!first && !t.points.isEmpty())
            first = std::move(t);
    });
    if (!first)
        return std::nullopt;
    GpxTrackData out;
    out.name = first->hasName ? first->name : nameFromFilename(fileName);
    out.points = std::move(first->points);
    return out;
}

GpxTrackData GpxService::parseGpxFile(const QString &path) const {
    const QString content = readUtf8File(path);
    bool sawTrack = false;
    auto track = firstTrack_(content, path, sawTrack);
    if (!sawTrack)
        throw FormatException(QStringLiteral("GPX file does not contain a <trk> element"));
    if (!track)
        throw FormatException(QStringLiteral("GPX file does not contain any track points"));
    return *track;
}

std::optional<GpxTrackData> GpxService::parseGpxContent(const QString &content, const QString &fileName) const {
    bool sawTrack = false;
    return firstTrack_(content, fileName, sawTrack);
}

QVector<GpxTrackData> GpxService::parseAllGpxTracks(const QString &content) const {
    QVector<GpxTrackData> out;
    forEachTrack(content, [&](ParsedTrack t) {
        if (t.points.isEmpty())
            return;
        out.push_back({t.hasName ? t.name.trimmed() : QString(), std::move(t.points)});
    });
    return out;
}

QVariantMap GpxService::getGpxInfo(const QString &path) const {
    const GpxTrackData t = parseGpxFile(path);
    QVariantMap m;
    m.insert(QStringLiteral("name"), t.name);
    m.insert(QStringLiteral("pointCount"), static_cast<int>(t.points.size()));
    return m;
}

qint64 GpxService::importGpxFile(const QString &path, AppDatabase &db) const {
    const GpxTrackData track = parseGpxFile(path);
    TracksCompanion c;
    c.name = track.name;
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    c.filename = QFileInfo(normalized).fileName();
    c.localPath = path;
    c.pointsJson = PointList::write(track.points);
    c.pointCount = qint64(track.points.size());
    return db.insertTrack(c);
}
