#include "services/gpx_service.h"

#include "services/archive_values.h"
#include "services/mobile_archive.h"
#include "database/app_database.h"
#include "utils/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <charconv>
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

// The XML reader fed piece by piece, so a GPX text of any size is never held whole: bytes are
// checked as UTF-8 (whatever the declaration says) as they arrive.
class XmlFeed {
public:
    explicit XmlFeed(GpxService::ByteSource source) : m_source(std::move(source)) {}
    explicit XmlFeed(const QString &text) { m_xml.addData(withoutBom(text)); m_done = true; }

    QXmlStreamReader &xml() { return m_xml; }

    QXmlStreamReader::TokenType next() {
        for (;;) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (!m_done) {
                    feed();
                    continue;
                }
                // Blanks, comments and processing instructions after the root: the reader
                // needs one more call to see that nothing else follows.
                if (m_rootEnded && m_xml.readNext() == QXmlStreamReader::EndDocument)
                    return QXmlStreamReader::EndDocument;
                throwXml(m_xml);
            }
            if (token == QXmlStreamReader::Invalid)
                throwXml(m_xml);
            if (token == QXmlStreamReader::EndDocument && !m_done) {
                // The root ended with a piece: the rest is read as a whole text's would be
                // (anything but blanks, comments and processing instructions fails), and the
                // archive checks its CRC at the end.
                m_rootEnded = true;
                feed();
                continue;
            }
            return token;
        }
    }

private:
    void feed() {
        const QString text = decodeNext();
        if (!text.isEmpty())
            m_xml.addData(text);
    }

    QString decodeNext() {
        QByteArray piece = m_source();
        if (piece.isEmpty()) {
            m_done = true;
            if (!m_carry.isEmpty())
                ArchiveValues::decodeUtf8(m_carry);  // a sequence cut off at the end
            return QString();
        }
        if (!m_carry.isEmpty())
            piece.prepend(m_carry);
        // Keep a multi-byte sequence cut by the piece's end for the next piece.
        qsizetype cut = piece.size();
        for (int back = 1; back <= 3 && back <= piece.size(); ++back) {
            const auto c = static_cast<unsigned char>(piece[piece.size() - back]);
            if ((c & 0xC0) == 0x80)
                continue;  // a continuation byte: look further back
            const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (len > back)
                cut = piece.size() - back;
            break;
        }
        m_carry = piece.mid(cut);
        piece.truncate(cut);
        ArchiveValues::checkUtf8(piece);
        // Decoded as it stands: a U+FEFF that begins a piece is text like any other.
        QString text = m_decoder.decode(piece);
        // The whole text's reading drops one byte-order mark when decoding and one more when
        // handed to the reader; only the document's start has them.
        while (m_leadingMarks > 0 && !text.isEmpty()) {
            if (text.front() != QChar(0xFEFF)) {
                m_leadingMarks = 0;
                break;
            }
            text.remove(0, 1);
            --m_leadingMarks;
        }
        return text;
    }

    QXmlStreamReader m_xml;
    GpxService::ByteSource m_source;
    QByteArray m_carry;
    // Each piece is complete UTF-8; the decoder keeps every U+FEFF it meets.
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    int m_leadingMarks = 2;
    bool m_done = false;
    bool m_rootEnded = false;
};

struct ParsedTrack {
    bool hasName = false;
    bool nameCut = false;
    QString name;
    QVector<GeoPoint> points;
    std::optional<qint64> firstTime, lastTime;
};

// All text beneath the current element, which the reader stands on; ends on its end tag. Keeps
// the first maxChars characters (a surrogate pair stays whole) and passes over the rest, so a
// text of any length costs no more; cut tells whether there was more.
QString elementText(XmlFeed &feed, qsizetype maxChars, bool &cut) {
    QString text;
    cut = false;
    int depth = 1;
    while (depth > 0) {
        const auto token = feed.next();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::Characters) {
            const QStringView piece = feed.xml().text();
            if (cut || piece.isEmpty())
                continue;
            const qsizetype take = std::min(piece.size(), maxChars - text.size());
            text += piece.left(take);
            if (take < piece.size()) {
                cut = true;
                // A pair cut in two loses its first half too, in whichever piece that came.
                if (!text.isEmpty() && text.back().isHighSurrogate())
                    text.chop(1);
            }
        } else if (token == QXmlStreamReader::EndDocument)
            break;
    }
    return text;
}

// Reads one <trk> element; the reader stands on its start tag and ends on its end tag.
ParsedTrack readTrack(XmlFeed &feed) {
    ParsedTrack t;
    QXmlStreamReader &xml = feed.xml();
    int depth = 1;        // inside <trk>
    int pointDepth = -1;  // depth inside the current readable <trkpt>, -1 outside one
    while (depth > 0) {
        const auto token = feed.next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement) {
            const QStringView qn = xml.qualifiedName();
            if (depth == 1 && !t.hasName && qn == QLatin1String("name")) {
                t.hasName = true;
                t.name = elementText(feed, GpxService::kMaxNameChars, t.nameCut);
                continue;  // the end tag is consumed
            }
            if (pointDepth >= 0 && depth == pointDepth && qn == QLatin1String("time")) {
                // The times of the first and the last point tell two recordings of one route apart.
                bool cut = false;
                const QString text = elementText(feed, GpxService::kMaxNameChars, cut);
                const auto dt = cut ? std::nullopt : ArchiveValues::parseDateTime(text.trimmed());
                const std::optional<qint64> secs = dt ? std::optional<qint64>(ArchiveValues::unixSeconds(*dt)) : std::nullopt;
                if (t.points.size() == 1)
                    t.firstTime = secs;
                t.lastTime = secs;
                continue;
            }
            if (qn == QLatin1String("trkpt")) {
                // One pass over the attributes: a track holds millions of points.
                const QXmlStreamAttributes attrs = xml.attributes();
                std::optional<double> lat, lon;
                for (const QXmlStreamAttribute &a : attrs) {
                    const QStringView an = a.qualifiedName();
                    if (an == QLatin1String("lat"))
                        lat = GpxService::parseCoordinate(a.value(), GpxService::kLatBound);
                    else if (an == QLatin1String("lon"))
                        lon = GpxService::parseCoordinate(a.value(), GpxService::kLonBound);
                }
                if (lat && lon) {
                    t.points.push_back({*lat, *lon});
                    t.lastTime.reset();
                    pointDepth = depth + 1;
                }
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == pointDepth)
                pointDepth = -1;
            --depth;
        }
    }
    return t;
}

// Walks the whole document (so a malformed tail still fails) calling onTrack for each <trk>.
template <typename F>
void forEachTrack(XmlFeed &feed, F onTrack) {
    for (;;) {
        const auto token = feed.next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement && feed.xml().qualifiedName() == QLatin1String("trk"))
            onTrack(readTrack(feed));
    }
}

GpxTrackData toTrackData(ParsedTrack &&t, QString name) {
    GpxTrackData out;
    out.name = std::move(name);
    out.points = std::move(t.points);
    out.firstTime = t.firstTime;
    out.lastTime = t.lastTime;
    out.nameCut = t.hasName && t.nameCut;
    return out;
}

// A file's bytes in pieces of 1 MiB, at most maxBytes in all.
class FilePieces {
public:
    FilePieces(const QString &path, qint64 maxBytes) : m_file(path), m_path(path), m_maxBytes(maxBytes) {
        if (!m_file.open(QIODevice::ReadOnly))
            throw GeneralException(QStringLiteral("Cannot open file, path = '%1' (%2)").arg(path, m_file.errorString()));
    }
    QByteArray next() {
        QByteArray piece(1 << 20, Qt::Uninitialized);
        const qint64 got = m_file.read(piece.data(), piece.size());
        if (got < 0)
            throw GeneralException(QStringLiteral("Cannot read file, path = '%1' (%2)").arg(m_path, m_file.errorString()));
        piece.truncate(got);
        m_total += got;
        if (m_total > m_maxBytes)
            throw EntryTooLarge(QStringLiteral("File %1 is larger than %2 bytes").arg(m_path).arg(m_maxBytes));
        return piece;
    }

private:
    QFile m_file;
    QString m_path;
    qint64 m_maxBytes;
    qint64 m_total = 0;
};

}  // namespace

std::optional<double> GpxService::parseCoordinate(QStringView text, double bound) {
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
    double v = 0;
    // The checked text is ASCII: read from a copy on the stack, without an allocation.
    char buffer[64];
    const qsizetype from = t[0] == QLatin1Char('+') ? 1 : 0;
    const qsizetype n = t.size() - from;
    bool parsed = false;
    if (n <= qsizetype(sizeof buffer)) {
        for (qsizetype k = 0; k < n; ++k)
            buffer[k] = static_cast<char>(t[from + k].unicode());
        const auto r = std::from_chars(buffer, buffer + n, v);
        parsed = r.ec == std::errc() && r.ptr == buffer + n;
    }
    if (!parsed) {
        bool ok = false;
        v = t.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(v) || std::fabs(v) > bound)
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

namespace {

std::optional<GpxTrackData> firstTrackOf(XmlFeed &feed, const QString &fileName, bool &sawTrack) {
    sawTrack = false;
    // Converters often write an empty <trk> before the real one: the first track with a
    // readable point is the file's track.
    std::optional<ParsedTrack> first;
    forEachTrack(feed, [&](ParsedTrack t) {
        sawTrack = true;
        if (!first && !t.points.isEmpty())
            first = std::move(t);
    });
    if (!first)
        return std::nullopt;
    const QString name = first->hasName ? first->name : GpxService::nameFromFilename(fileName);
    return toTrackData(std::move(*first), name);
}

QVector<GpxTrackData> allTracksOf(XmlFeed &feed) {
    QVector<GpxTrackData> out;
    forEachTrack(feed, [&](ParsedTrack t) {
        if (t.points.isEmpty())
            return;
        if (out.size() >= GpxService::kMaxTracks)
            throw TooManyGpxTracks(QStringLiteral("GPX holds more than %1 tracks").arg(GpxService::kMaxTracks));
        const QString name = t.hasName ? t.name.trimmed() : QString();
        out.push_back(toTrackData(std::move(t), name));
    });
    return out;
}

}  // namespace

std::optional<GpxTrackData> GpxService::firstTrack_(const QString &content, const QString &fileName,
                                                    bool &sawTrack) const {
    XmlFeed feed(content);
    return firstTrackOf(feed, fileName, sawTrack);
}

GpxTrackData GpxService::parseGpxFile(const QString &path, qint64 maxBytes) const {
    FilePieces pieces(path, maxBytes);
    XmlFeed feed([&pieces] { return pieces.next(); });
    bool sawTrack = false;
    auto track = firstTrackOf(feed, path, sawTrack);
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

std::optional<GpxTrackData> GpxService::parseGpxContent(const ByteSource &source, const QString &fileName) const {
    XmlFeed feed(source);
    bool sawTrack = false;
    return firstTrackOf(feed, fileName, sawTrack);
}

QVector<GpxTrackData> GpxService::parseAllGpxTracks(const QString &content) const {
    XmlFeed feed(content);
    return allTracksOf(feed);
}

QVector<GpxTrackData> GpxService::parseAllGpxTracks(const ByteSource &source) const {
    XmlFeed feed(source);
    return allTracksOf(feed);
}

QVariantMap GpxService::getGpxInfo(const QString &path) const { return infoOf(parseGpxFile(path)); }

QVariantMap GpxService::infoOf(const GpxTrackData &t) {
    QVariantMap m;
    m.insert(QStringLiteral("name"), t.name);
    m.insert(QStringLiteral("pointCount"), static_cast<int>(t.points.size()));
    return m;
}

qint64 GpxService::importGpxFile(const QString &path, AppDatabase &db) const {
    return importGpxTrack(parseGpxFile(path), path, db);
}

qint64 GpxService::importGpxTrack(const GpxTrackData &track, const QString &path, AppDatabase &db) {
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
