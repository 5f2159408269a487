#pragma once
// Reads GPS tracks from GPX text: track names and track point coordinates only.
// Stateless; safe to use from any thread.
#include "utils/errors.h"
#include "utils/point_list.h"

#include <QString>
#include <QVariantMap>
#include <QByteArray>
#include <QVector>
#include <functional>
#include <optional>

class AppDatabase;

struct GpxTrackData {
    QString name;
    QVector<GeoPoint> points;  // never empty
    // Unix seconds of the <time> of the first and of the last point, when they have one.
    std::optional<qint64> firstTime, lastTime;
    // The name element held more than GpxService::kMaxNameChars characters; name holds the first ones.
    bool nameCut = false;
};

// A GPX text holding more tracks than GpxService::kMaxTracks.
class TooManyGpxTracks : public FormatException {
public:
    using FormatException::FormatException;
};

class GpxService {
public:
    // Tracks read from one text at most; a real recording holds a few thousand.
    static constexpr int kMaxTracks = 100000;
    // Characters kept of a track name; the rest is never held.
    static constexpr int kMaxNameChars = 1000;
    // Bytes read of a picked GPX file, as of a GPX entry of an archive.
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

    // Hands out a text's bytes piece by piece; an empty piece ends it. May throw.
    using ByteSource = std::function<QByteArray()>;

    // First track with at least one readable point of a file (UTF-8), read in pieces, at most
    // maxBytes in all. Throws on read, size, UTF-8 or XML errors and FormatException
    // "GPX file does not contain a <trk> element" / "... any track points" (no track has a point).
    GpxTrackData parseGpxFile(const QString &path, qint64 maxBytes = kMaxFileBytes) const;
    // The same on a text; nullopt without a track with a point. Throws on malformed XML.
    std::optional<GpxTrackData> parseGpxContent(const QString &content, const QString &fileName) const;
    // Every track with at least one point, names trimmed (empty without a name element).
    QVector<GpxTrackData> parseAllGpxTracks(const QString &content) const;
    // The same two over UTF-8 bytes read piece by piece: memory holds the points, never the
    // whole text. Malformed UTF-8 throws as ArchiveValues::decodeUtf8 does.
    std::optional<GpxTrackData> parseGpxContent(const ByteSource &source, const QString &fileName) const;
    QVector<GpxTrackData> parseAllGpxTracks(const ByteSource &source) const;
    // {"name": text, "pointCount": int}; fails as parseGpxFile does.
    QVariantMap getGpxInfo(const QString &path) const;
    static QVariantMap infoOf(const GpxTrackData &track);
    // Inserts the file's first track; yields the new track id. No duplicate test.
    qint64 importGpxFile(const QString &path, AppDatabase &db) const;
    // Inserts a track read from the file at `path` before (what its preview showed).
    static qint64 importGpxTrack(const GpxTrackData &track, const QString &path, AppDatabase &db);

    // Last path component with every ".gpx" removed and "_" turned into " ".
    static QString nameFromFilename(const QString &path);
    // A GPX coordinate: decimal with optional sign, fraction, exponent and surrounding blanks,
    // at most `bound` from zero (90 for a latitude, 180 for a longitude); nan, inf and values
    // out of range are no coordinates.
    static std::optional<double> parseCoordinate(QStringView text, double bound);
    static constexpr double kLatBound = 90.0, kLonBound = 180.0;

private:
    std::optional<GpxTrackData> firstTrack_(const QString &content, const QString &fileName,
                                            bool &sawTrack) const;
};
