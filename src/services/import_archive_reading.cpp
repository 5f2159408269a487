/*
 * Reads a mobile archive for the import and its preview: it opens the archive, parses its
 * data.json entry into an ArchiveDocument, and extracts what later duplicate tests need.
 * archiveFindKeys walks the finds list once to collect UUIDs, local discovery days and positions.
 * prospectionNameSet collects area names, folded the same way ImportMatching folds them. The track
 * helpers give each document track a name and its points, taking the data.gpx tracks of that name
 * out of a shared GpxTable. log and errorText shape the lines the log and the warnings show.
 */
#include "services/import_archive_reading.h"

#include "services/import_matching.h"
#include "utils/errors.h"

#include <QDebug>

namespace ImportArchiveReading {

using List = ArchiveDocument::List;
using ImportRecords::ArchiveFindKeys;

void log(const QString &line) { qDebug().noquote() << line; }

QString errorText(const std::exception &e) {
    // A KelmoraError shows its own text; any other std::exception shows as "Exception: " followed
    // by what(), decoded as UTF-8.
    if (const auto *k = dynamic_cast<const KelmoraError *>(&e))
        return k->text();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

// A value as a text inside a message: texts as they are, anything else in JSON form; both cut
// to a bounded length.
QString plain(const Json &v) {
    if (v.is_string())
        return ArchiveValues::quote(QString::fromStdString(v.get_ref<const std::string &>()));
    return ArchiveValues::jsonText(v);
}

// The UUID a find object carries: "source_uuid", or "find_uuid" when that is absent; empty: none.
QString effectiveUuid(const Json &find) {
    if (!find.is_object())
        return QString();
    // "source_uuid" wins whenever it is present, even if "find_uuid" is also set.
    const auto source = ArchiveValues::text(find, "source_uuid");
    if (source)
        return *source;
    const auto other = ArchiveValues::text(find, "find_uuid");
    return other.value_or(QString());
}

ArchiveFindKeys archiveFindKeys(const ArchiveDocument &doc) {
    ArchiveFindKeys keys;
    auto cursor = doc.records(List::Finds);
    for (Json f; cursor.next(f);) {
        // Each key is read in its own try block, so a bad UUID does not stop the same find's day
        // or position from being collected.
        try {
            const QString u = effectiveUuid(f);
            if (!u.isEmpty())
                keys.uuids.insert(u);
        } catch (const KelmoraError &) {
            // a UUID of another form fails that find later
        }
        try {
            // The day is the local calendar day, because FindMatcher compares stored finds by
            // local day too.
            if (const auto d = ArchiveValues::dateTime(f, "datum_nalezeni"))
                keys.days.insert(d->toLocalTime().date().toJulianDay());
        } catch (const KelmoraError &) {
        }
        try {
            const auto lat = ArchiveValues::number(f, "latitude");
            const auto lon = ArchiveValues::number(f, "longitude");
            // A position counts only with both coordinates; a lone latitude or longitude adds
            // nothing.
            if (lat && lon)
                keys.positions.push_back({*lat, *lon});
        } catch (const KelmoraError &) {
        }
    }
    return keys;
}

std::unique_ptr<MobileArchive> openArchive(const QString &file, const ArchiveLimits &limits) {
    return std::make_unique<MobileArchive>(file, limits);
}

std::unique_ptr<ArchiveDocument> readDocument(const MobileArchive &archive, const MobileArchive::Entry &entry) {
    // The read is capped at the archive's documentBytes limit; an empty result ends the import
    // with a FormatException.
    auto bytes = archive.content(entry, archive.limits().documentBytes);
    if (!bytes)
        throw FormatException(QStringLiteral("data.json in ZIP has no content"));
    return std::make_unique<ArchiveDocument>(std::move(*bytes));
}

QString trackIdText(const Json &track) {
    // A non-object track or one without "id" yields "0", so its fallback name is "Track 0".
    if (!track.is_object() || ArchiveValues::isAbsent(track, "id"))
        return QStringLiteral("0");
    return plain(track.at("id"));
}

QString documentTrackName(const Json &track) {
    const auto name = ArchiveValues::text(track, "name");
    const QString trimmed = name ? name->trimmed() : QString();
    // Example: name "  " trims to empty and id 7 gives "Track 7"; name " River " gives "River".
    return trimmed.isEmpty() ? QStringLiteral("Track ") + trackIdText(track) : trimmed;
}

QVector<GeoPoint> documentTrackPoints(const Json &track, const QString &name, ImportTrackTables::GpxTable &table) {
    QVector<GeoPoint> points;
    const auto own = track.find("points");
    if (own != track.end() && own->is_array() && !own->empty()) {
        points = ArchiveValues::pointList(*own);
        // The track's own non-empty "points" win, but the data.gpx entry of the same name is still
        // taken and discarded, so it cannot be handed to a later track of that name.
        table.take(name);
    } else if (auto fromGpx = table.take(name)) {
        points = std::move(fromGpx->points);
    }
    return points;
}

QString prospectionNameKey(const Json &area) {
    // A missing or non-string name gives the empty key, so every nameless area shares one entry in
    // prospectionNameSet.
    if (!area.is_object() || !area.contains("name") || !area.at("name").is_string())
        return QString();
    return ImportMatching::foldName(QString::fromStdString(area.at("name").get_ref<const std::string &>()));
}

QSet<QString> prospectionNameSet(const ArchiveDocument &doc) {
    QSet<QString> names;
    auto cursor = doc.records(List::Prospections);
    for (Json a; cursor.next(a);)
        names.insert(prospectionNameKey(a));
    return names;
}

std::optional<qint64> secsOf(const std::optional<QDateTime> &dt) {
    return dt ? std::optional<qint64>(ArchiveValues::unixSeconds(*dt)) : std::nullopt;
}

}  // namespace ImportArchiveReading
