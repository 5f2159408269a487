/*
 * Reads GPX entries of an archive through a streaming EntryReader held to the archive's GPX byte
 * limit, handing the GpxService parser a callback that returns the next piece until an empty one.
 * It also tells limit errors from other failures, builds the user warnings for cut names and
 * skipped entries, and pulls the first point out of a stored track's JSON point list.
 */
#include "services/import_track_tables.h"

#include "services/archive_values.h"
#include "utils/errors.h"

namespace ImportTrackTables {

using ArchiveValues::Json;

QVector<GpxTrackData> readAllGpxTracks(const MobileArchive &archive, const MobileArchive::Entry &entry) {
    // A folder entry is refused here with a FormatException, before EntryReader would refuse it
    // with a GeneralException.
    if (entry.isFolder)
        throw FormatException(QStringLiteral("data.gpx has no content"));
    MobileArchive::EntryReader reader(archive, entry, archive.limits().gpxBytes);
    // The lambda captures the reader by reference, so the parser must finish before this function
    // returns.
    return GpxService().parseAllGpxTracks([&reader] { return reader.next(); });
}

std::optional<GpxTrackData> readFirstGpxTrack(const MobileArchive &archive, const MobileArchive::Entry &entry) {
    MobileArchive::EntryReader reader(archive, entry, archive.limits().gpxBytes);
    return GpxService().parseGpxContent([&reader] { return reader.next(); }, MobileArchive::ownName(entry.name));
}

bool isTooLarge(const std::exception &e) {
    // Only these two exception types count as a limit being passed; any other failure returns
    // false.
    return dynamic_cast<const EntryTooLarge *>(&e) != nullptr || dynamic_cast<const TooManyGpxTracks *>(&e) != nullptr;
}

QString nameCutWarning(const QString &entryName, const QString &keptName) {
    return QStringLiteral("GPX %1: a track name longer than %2 characters was cut to \"%3\"")
        .arg(entryName).arg(GpxService::kMaxNameChars).arg(keptName.left(40) + QStringLiteral("..."));
}

QString tooManyGpxTracksWarning(qsizetype entriesLeft) {
    return QStringLiteral("%1 GPX files left out: the archive holds more than %2 GPX tracks")
        .arg(entriesLeft).arg(GpxService::kMaxTracks);
}

std::optional<GeoPoint> firstStoredPoint(const QString &pointsJson) {
    const QByteArray utf8 = pointsJson.toUtf8();
    const Json parsed = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (!parsed.is_array() || parsed.empty())
        return std::nullopt;
    // Only a non-empty array whose first element is an object with numeric lat and lon gives a
    // point: [{"lat":1.5,"lon":2}] gives (1.5, 2), while [] or [3] give none.
    const Json &p = parsed.front();
    if (!p.is_object())
        return std::nullopt;
    const auto lat = p.find("lat");
    const auto lon = p.find("lon");
    if (lat == p.end() || lon == p.end() || !lat->is_number() || !lon->is_number())
        return std::nullopt;
    return GeoPoint{lat->get<double>(), lon->get<double>()};
}

}  // namespace ImportTrackTables
