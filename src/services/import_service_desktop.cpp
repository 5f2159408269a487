/*
 * Reads a mobile app's ZIP backup (data.json, data.gpx, other GPX entries and photo files) and
 * writes its prospections, tracks and finds into the desktop database; getZipInfo applies the same
 * duplicate rules to count what an import would add without writing anything. importZipFile opens
 * the archive, checks the document and hands everything to an ImportRun, which works in a fixed
 * order (areas, tracks, finds) because finds look up the desktop ids that importAreas recorded in
 * areaIds. Errors in one record become log lines or warnings. An error that takes the open
 * transaction with it is rethrown, and importZipFile turns it into an error result. Track
 * duplicate tests share trackIndex and trackFiles, which hold stored tracks and those written
 * earlier in the same run.
 */
#include "services/import_service_desktop.h"

#include "services/archive_document.h"
#include "services/archive_values.h"
#include "services/gpx_service.h"
#include "services/import_matching.h"
#include "services/import_records.h"
#include "services/import_track_tables.h"
#include "services/mobile_archive.h"
#include "services/photo_import_batch.h"
#include "services/photo_service.h"
#include "database/app_database.h"
#include "utils/errors.h"

#include <QDebug>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

using ArchiveValues::Json;
using List = ArchiveDocument::List;
using namespace ImportRecords;
using ImportMatching::FindMatcher;
using ImportMatching::NameIndex;
using namespace ImportTrackTables;

namespace {

void log(const QString &line) { qDebug().noquote() << line; }

// A KelmoraError supplies its own text. Any other exception gets an "Exception: " prefix before
// its what() string.
QString errorText(const std::exception &e) {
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

// Formats a coordinate the way plain formats a JSON number, so warnings print numbers in one
// style.
QString numberText(double d) { return ArchiveValues::jsonText(Json(d)); }

// The first point a map could not place, if any.
std::optional<GeoPoint> impossiblePoint(const QVector<GeoPoint> &points) {
    // Returns the first point that fails isValidPosition. An empty list gives nullopt.
    for (const GeoPoint &p : points)
        if (!isValidPosition(p.lat, p.lon))
            return p;
    return std::nullopt;
}

// Gives a label for log lines. It returns the fallback when the record is not an object, so a
// malformed record can still be named in the message its failure produces.
QString valueOr(const Json &obj, const char *key, const QString &fallback) {
    if (!obj.is_object() || ArchiveValues::isAbsent(obj, key))
        return fallback;
    return plain(obj.at(key));
}

// The UUID a find object carries: "source_uuid", or "find_uuid" when that is absent; empty: none.
QString effectiveUuid(const Json &find) {
    // A non-object find has no UUID. The caller treats the empty string as "no UUID".
    if (!find.is_object())
        return QString();
    // source_uuid wins whenever text() yields a value for it. find_uuid is read only when
    // source_uuid gives nothing.
    const auto source = ArchiveValues::text(find, "source_uuid");
    if (source)
        return *source;
    const auto other = ArchiveValues::text(find, "find_uuid");
    return other.value_or(QString());
}

// Collects the UUIDs, local discovery days and positions of every find in the document; these keys
// are passed to loadFindKeys and FindMatcher. Each key has its own try, so a bad date does not
// stop the same find's UUID or position from being collected.
ArchiveFindKeys archiveFindKeys(const ArchiveDocument &doc) {
    ArchiveFindKeys keys;
    auto cursor = doc.records(List::Finds);
    for (Json f; cursor.next(f);) {
        try {
            const QString u = effectiveUuid(f);
            if (!u.isEmpty())
                keys.uuids.insert(u);
        } catch (const KelmoraError &) {
            // a UUID of another form fails that find later
        }
        try {
            // Stored as the Julian day of the local date, the same local date importFind passes to
            // matcher->match.
            if (const auto d = ArchiveValues::dateTime(f, "datum_nalezeni"))
                keys.days.insert(d->toLocalTime().date().toJulianDay());
        } catch (const KelmoraError &) {
        }
        try {
            const auto lat = ArchiveValues::number(f, "latitude");
            const auto lon = ArchiveValues::number(f, "longitude");
            // A position counts only when both coordinates are present.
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
    // The read is capped at the limits' documentBytes. Empty content is reported as a format error
    // rather than parsed.
    auto bytes = archive.content(entry, archive.limits().documentBytes);
    if (!bytes)
        throw FormatException(QStringLiteral("data.json in ZIP has no content"));
    return std::make_unique<ArchiveDocument>(std::move(*bytes));
}

// An integer colour keeps only its low 24 bits, written as six upper-case hex digits. For example
// 0xFF4CAF50 gives "#4CAF50", and -1 cast to unsigned gives "#FFFFFF". A string is returned
// unchanged. An absent value or any other type gives the default.
QString colorText(const Json &area) {
    if (!ArchiveValues::isAbsent(area, "color")) {
        const Json &c = area.at("color");
        if (c.is_number_unsigned())
            return QStringLiteral("#%1").arg(c.get<quint64>() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
        if (c.is_number_integer())
            return QStringLiteral("#%1").arg(static_cast<quint64>(c.get<qint64>()) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
        if (c.is_string())
            return QString::fromStdString(c.get_ref<const std::string &>());
    }
    return QStringLiteral("#4CAF50");
}

// "0" when the track is not an object or has no id. Otherwise plain() is used, so a numeric id 7
// gives "7" and a string id comes back quoted.
QString trackIdText(const Json &track) {
    if (!track.is_object() || ArchiveValues::isAbsent(track, "id"))
        return QStringLiteral("0");
    return plain(track.at("id"));
}

// The stored name is trimmed. A missing or blank name becomes "Track " plus the id text, for
// example "Track 7".
QString documentTrackName(const Json &track) {
    const auto name = ArchiveValues::text(track, "name");
    const QString trimmed = name ? name->trimmed() : QString();
    return trimmed.isEmpty() ? QStringLiteral("Track ") + trackIdText(track) : trimmed;
}

// A prospection without a string name gives the empty key, so every nameless prospection shares
// one key.
QString prospectionNameKey(const Json &area) {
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

// Converts an optional timestamp to Unix seconds, keeping nullopt when no time is set.
std::optional<qint64> secsOf(const std::optional<QDateTime> &dt) {
    return dt ? std::optional<qint64>(ArchiveValues::unixSeconds(*dt)) : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ImportResult ImportResult::makeSuccess(int importedCount, int duplicatesSkipped, const ImportWarnings &warnings) {
    // The warnings that were kept are copied, plus the count beyond them. The message is filled in
    // only when at least one warning occurred.
    ImportResult r;
    r.success = true;
    r.importedCount = importedCount;
    r.duplicatesSkipped = duplicatesSkipped;
    r.warnings = warnings.kept();
    r.moreWarnings = warnings.more();
    if (warnings.total() > 0)
        r.message = QString::number(warnings.total()) + QStringLiteral(" warnings occurred");
    return r;
}

// Only the message is set. Every other field keeps its default-constructed value.
ImportResult ImportResult::makeError(const QString &message) {
    ImportResult r;
    r.message = message;
    return r;
}

// Returns a list rather than a map so the keys keep this fixed order. An absent version or export
// date becomes a null QVariant.
QList<QPair<QString, QVariant>> ZipInfo::toOrderedMap() const {
    auto opt = [](const std::optional<QString> &s) { return s ? QVariant(*s) : QVariant(); };
    return {
        {QStringLiteral("app"), app},
        {QStringLiteral("version"), opt(version)},
        {QStringLiteral("exportDate"), opt(exportDate)},
        {QStringLiteral("findsCount"), findsCount},
        {QStringLiteral("newFindsCount"), newFindsCount},
        {QStringLiteral("duplicateFindsCount"), duplicateFindsCount},
        {QStringLiteral("photosCount"), photosCount},
        {QStringLiteral("prospectionsCount"), prospectionsCount},
        {QStringLiteral("newProspectionsCount"), newProspectionsCount},
        {QStringLiteral("duplicateProspectionsCount"), duplicateProspectionsCount},
        {QStringLiteral("tracksCount"), tracksCount},
        {QStringLiteral("newTracksCount"), newTracksCount},
        {QStringLiteral("duplicateTracksCount"), duplicateTracksCount},
        {QStringLiteral("fileSize"), fileSize},
    };
}

bool ImportServiceDesktop::isAutoGeneratedTrackName(const QString &name) {
    static const QRegularExpression dated(QStringLiteral("^Track [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}"));
    static const QRegularExpression numbered(QStringLiteral("^Track #?[0-9]+$"));
    // "$" would also match before a final line break; the whole name must be the number.
    if (dated.match(name).hasMatch())
        return true;
    const auto m = numbered.match(name);
    if (m.hasMatch() && m.capturedLength(0) == name.size())
        return true;
    return name.startsWith(QLatin1String("json_import_")) || name.startsWith(QLatin1String("import_"));
}

// Up to 200 points the tolerance is 10. Above that it is 5% rounded half up in integers: n=230
// gives (1150+50)/100 = 12, n=201 gives (1005+50)/100 = 10, and n=300 gives 15.
int ImportServiceDesktop::gpsTolerance(int n) {
    if (n <= 200)
        return 10;
    return (n * 5 + 50) / 100;  // n x 0.05, halves away from zero, without binary rounding
}

// ---------------------------------------------------------------------------------------------

namespace {

// Holds one archive import's state and counters. A run is used once: run() imports areas, tracks
// and finds in that order, and the caller then reads imported, skipped and warnings.
class ImportRun {
public:
    ImportRun(AppDatabase &db, PhotoService &photos, const MobileArchive &archive, const ArchiveDocument &doc,
              bool skipFinds, bool skipAreas, bool skipTracks, const ImportProgress &progress,
              const ImportBatchLimits &batchLimits)
        : db(db), photos(photos), archive(archive), doc(doc), skipFinds(skipFinds), skipAreas(skipAreas),
          skipTracks(skipTracks), progress(progress), batchLimits(batchLimits) {}

    void run() {
        // Top-level forms first, so a bad one fails the import before anything is written.
        doc.requireLists({List::Prospections, List::Tracks, List::Finds});
        importAreas();
        importTracks();
        importFinds();
    }

    // imported counts finds written. skipped counts finds matched as duplicates. A find skipped
    // for missing fields is in neither count and produces a warning instead.
    int imported = 0;
    int skipped = 0;
    ImportWarnings warnings;

private:
    AppDatabase &db;
    PhotoService &photos;
    const MobileArchive &archive;
    const ArchiveDocument &doc;
    bool skipFinds, skipAreas, skipTracks;
    const ImportProgress &progress;
    const ImportBatchLimits batchLimits;
    QHash<qint64, qint64> areaIds;  // mobile id -> desktop id

    // --- areas ---
    void importAreas() {
        // Stored prospection names are loaded only when duplicates are skipped. Each area inserted
        // below is added too, so a second archive area with the same name maps onto the first.
        NameIndex areaNames;
        if (skipAreas)
            for (const NamedRow &r : loadProspectionNames(db))
                areaNames.add(r.id, r.name);
        auto cursor = doc.records(List::Prospections);
        for (Json area; cursor.next(area);) {
            try {
                if (!area.is_object())
                    throw FormatException(QStringLiteral("Invalid prospection: %1").arg(ArchiveValues::jsonText(area)));
                // The mobile id is required because finds refer to areas by it through areaIds.
                const auto id = ArchiveValues::integer(area, "id");
                if (!id)
                    throw FormatException(QStringLiteral("Prospection without an integer \"id\""));
                // An area without a name gets "Prospekce " plus its id.
                const QString name = ArchiveValues::text(area, "name").value_or(QStringLiteral("Prospekce ") + QString::number(*id));
                if (skipAreas) {
                    // A duplicate still maps its mobile id to the existing desktop id, so finds in
                    // that area link to the stored prospection.
                    if (const auto existing = areaNames.first(name)) {
                        areaIds.insert(*id, *existing);
                        log(QStringLiteral("Skipping duplicate prospection: %1 (mobile=%2 → existing desktop=%3)")
                                .arg(name).arg(*id).arg(*existing));
                        continue;
                    }
                }
                const Json *outline = nullptr;
                // The first of the three keys present supplies the outline, in this order of
                // preference.
                for (const char *key : {"polygon", "points", "polygon_points"})
                    if (!ArchiveValues::isAbsent(area, key)) {
                        outline = &area.at(key);
                        break;
                    }
                // An area with no outline is dropped with only a log line. Its id stays out of
                // areaIds, so finds that name it get no prospection.
                if (!outline) {
                    log(QStringLiteral("Prospection \"%1\": missing polygon/points key, skipping. Keys: %2")
                            .arg(name, ArchiveValues::keyList(area)));
                    continue;
                }
                const QVector<GeoPoint> points = ArchiveValues::pointList(*outline);
                NewArea row;
                row.name = name;
                row.description = ArchiveValues::text(area, "description");
                row.pointsJson = PointList::write(points);
                row.pointCount = static_cast<int>(points.size());
                row.color = colorText(area);
                if (const auto created = ArchiveValues::dateTime(area, "created_at"))
                    row.createdAtSecs = ArchiveValues::unixSeconds(*created);
                // The mapping is recorded after the insert succeeds. A warning about an impossible
                // point does not undo the insert.
                const qint64 newId = insertArea(db, row);
                areaIds.insert(*id, newId);
                areaNames.add(newId, name);
                if (const auto bad = impossiblePoint(points))
                    warnings.add(QStringLiteral("Prospection \"%1\" imported with an impossible point: %2/%3")
                                     .arg(ArchiveValues::quote(name), numberText(bad->lat), numberText(bad->lon)));
                log(QStringLiteral("Imported prospection: %1 (mobile=%2 → desktop=%3)").arg(name).arg(*id).arg(newId));
            } catch (const std::exception &e) {
                // Any failure of one area is only logged and the next area is read. Areas are not
                // batched into a transaction here.
                log(QStringLiteral("Failed to import prospection \"%1\": %2")
                        .arg(valueOr(area, "name", QStringLiteral("unknown")), errorText(e)));
            }
        }
    }

    // --- tracks ---
    // Stored tracks and those written in this run: a track is a duplicate only of one with
    // its name and its points.
    ImportMatching::TrackIndex trackIndex;
    // Maps each file name to the ids of tracks stored with it. The ids are sorted after loading,
    // and this is how a track's "import_<id>.gpx" file is recognised as already imported.
    QHash<QString, QVector<qint64>> trackFiles;

    // Writes the track, then registers it in both indexes so later tracks of the same run match
    // it. The warning about an impossible point comes after the row is written.
    qint64 insertAndIndex(const NewTrack &t, const QVector<GeoPoint> &points, const ImportMatching::TrackShape &shape) {
        const qint64 id = insertTrack(db, t);
        trackIndex.add(id, t.name, shape);
        trackFiles[t.filename].push_back(id);
        if (const auto bad = impossiblePoint(points))
            warnings.add(QStringLiteral("Track \"%1\" imported with an impossible point: %2/%3")
                             .arg(ArchiveValues::quote(t.name), numberText(bad->lat), numberText(bad->lon)));
        return id;
    }

    // Runs step(i) for i in [0, n) in transactions of a thousand steps, so thousands of tracks
    // cost a commit per batch, not one each. Each step handles its own errors.
    template <typename Step>
    void inBatches(qsizetype n, Step &&step) {
        // The counter i is shared across the transaction lambdas. Each transaction runs up to 1000
        // steps and the outer loop opens the next one. For example, n=2500 gives transactions of
        // 1000, 1000 and 500 steps. An exception a step rethrows leaves through db.transaction and
        // ends the loop.
        for (qsizetype i = 0; i < n;)
            db.transaction([&] {
                for (int k = 0; k < 1000 && i < n; ++k, ++i)
                    step(i);
            });
    }

    void importTracks() {
        using ImportMatching::TrackShape;
        // data.gpx tracks that carry a prospection's name are outlines of prospections, not
        // tracks, and are left out.
        const QSet<QString> areaNameSet = prospectionNameSet(doc);
        GpxTable table;
        if (const MobileArchive::Entry *dataGpx = archive.dataGpx()) {
            try {
                // One exception while reading data.gpx drops all of its tracks. The user gets a
                // warning only when the failure is a size limit.
                for (GpxTrackData &t : readAllGpxTracks(archive, *dataGpx)) {
                    const QString key = t.name.trimmed();
                    if (areaNameSet.contains(key.toCaseFolded())) {
                        log(QStringLiteral("Skipping prospection polygon in data.gpx: ") + key);
                        continue;
                    }
                    // Keyed by trimmed name. Document tracks of the same name take these entries
                    // in the first pass below.
                    table.add(key, std::move(t));
                }
                log(QStringLiteral("Parsed %1 GPS tracks from data.gpx").arg(table.size()));
            } catch (const std::exception &e) {
                log(QStringLiteral("Failed to parse data.gpx: ") + errorText(e));
                if (isTooLarge(e))  // the user must learn that the app's tracks were left out
                    warnings.add(QStringLiteral("Failed to parse data.gpx: ") + errorText(e));
            }
        }

        // A failure here ends the import.
        const QVector<StoredTrack> existing = loadAllTracks(db);
        for (const StoredTrack &t : existing) {
            trackIndex.addStored(t);
            trackFiles[t.filename].push_back(t.id);
        }
        for (auto &ids : trackFiles)
            std::sort(ids.begin(), ids.end());
        GpsMatcher gps(existing);

        int counter = 0;
        auto cursor = doc.records(List::Tracks);
        Json track;
        // The step ignores its index and pulls the next record from the cursor itself, so the
        // document's count must equal the number of records.
        inBatches(doc.count(List::Tracks), [&](qsizetype) {
            try {
                if (!cursor.next(track))
                    throw StateError::noElement();  // the count and the list disagree: a fault of ours
                if (!track.is_object())
                    throw FormatException(QStringLiteral("Invalid track: %1").arg(ArchiveValues::jsonText(track)));
                const QString name = documentTrackName(track);
                QVector<GeoPoint> points;
                const auto own = track.find("points");
                // The track's own points win. The data.gpx track of the same name is still taken
                // from the table so the second pass does not import it again. Without its own
                // points the track borrows the data.gpx points of its name.
                if (own != track.end() && own->is_array() && !own->empty()) {
                    points = ArchiveValues::pointList(*own);
                    table.take(name);
                } else if (auto fromGpx = table.take(name)) {
                    points = std::move(fromGpx->points);
                }
                // Read both times before writing either.
                const auto start = ArchiveValues::dateTime(track, "start_time");
                const auto end = ArchiveValues::dateTime(track, "end_time");
                const TrackShape shape = TrackShape::of(points, secsOf(start), secsOf(end));
                const QString idText = trackIdText(track);
                const QString importFile = QStringLiteral("import_") + idText + QStringLiteral(".gpx");
                if (skipTracks) {
                    // An id-bearing track whose "import_<id>.gpx" file is already stored counts as
                    // a duplicate, whatever its points.
                    if (!ArchiveValues::isAbsent(track, "id") && !trackFiles.value(importFile).isEmpty()) {
                        log(QStringLiteral("Skipping duplicate track (import ID): ") + name);
                        return;
                    }
                    // Without points nothing would be written but the times of the track of its name.
                    const auto existingId = points.isEmpty() ? trackIndex.findByName(name) : trackIndex.findEqual(name, shape);
                    // A matched duplicate still passes its start and end times to the stored
                    // track, then nothing more is written.
                    if (existingId) {
                        if (start) {
                            setTrackStart(db, *existingId, ArchiveValues::unixSeconds(*start));
                            log(QStringLiteral("Updated start_time for \"%1\"").arg(name));
                        }
                        if (end) {
                            setTrackEnd(db, *existingId, ArchiveValues::unixSeconds(*end));
                            log(QStringLiteral("Updated end_time for \"%1\"").arg(name));
                        }
                        log(QStringLiteral("Skipping duplicate JSON track (name): ") + name);
                        return;
                    }
                }
                if (!points.isEmpty()) {
                    if (const StoredTrack *m = gps.match(points)) {
                        if (start)
                            setTrackStart(db, m->id, ArchiveValues::unixSeconds(*start));
                        if (end)
                            setTrackEnd(db, m->id, ArchiveValues::unixSeconds(*end));
                        const QString current = currentName(m->id, m->name);
                        if (ImportServiceDesktop::isAutoGeneratedTrackName(current) &&
                            !ImportServiceDesktop::isAutoGeneratedTrackName(name)) {
                            setTrackName(db, m->id, name);
                            trackIndex.rename(m->id, current, name);
                            renamed.insert(m->id, name);
                            log(QStringLiteral("Renamed: \"%1\" → \"%2\"").arg(current, name));
                            ++counter;
                        }
                        return;
                    }
                }
                // A track without points, whether its own or from data.gpx, is never written.
                if (points.isEmpty())
                    return;
                NewTrack row;
                row.name = name;
                row.filename = importFile;
                row.pointsJson = PointList::write(points);
                row.pointCount = static_cast<int>(points.size());
                if (start)
                    row.startSecs = ArchiveValues::unixSeconds(*start);
                if (end)
                    row.endSecs = ArchiveValues::unixSeconds(*end);
                insertAndIndex(row, points, shape);
                ++counter;
                log(QStringLiteral("Imported JSON track: %1 (%2 points)").arg(name).arg(points.size()));
            } catch (const std::exception &e) {
                // When the transaction is gone, SQLite has rolled back the whole batch, so the
                // error is rethrown and ends the import. Otherwise only this track is lost.
                if (!db.connection().inTransaction())
                    throw;  // SQLite took the batch back (full disk, I/O): the import cannot go on
                log(QStringLiteral("Failed to import JSON track: ") + errorText(e));
            }
        });

        // The second pass covers data.gpx tracks no document track took. They are stored under the
        // file name "data.gpx". A GPS match skips them without updating any times.
        inBatches(table.size(), [&](qsizetype i) {
            const GpxTable::Item &item = table.at(i);
            if (item.taken)
                return;
            const QString &key = item.key;
            try {
                const QVector<GeoPoint> &points = item.track.points;
                const TrackShape shape = TrackShape::of(points, item.track.firstTime, item.track.lastTime);
                if (skipTracks && trackIndex.findEqual(key, shape)) {
                    log(QStringLiteral("Skipping duplicate GPX track (name): ") + key);
                    return;
                }
                if (gps.match(points)) {
                    log(QStringLiteral("Skipping duplicate GPX track (GPS match): ") + key);
                    return;
                }
                NewTrack row;
                row.name = key;
                row.filename = QStringLiteral("data.gpx");
                row.pointsJson = PointList::write(points);
                row.pointCount = static_cast<int>(points.size());
                // The times of its first and last point, so a later run can tell it apart.
                row.startSecs = item.track.firstTime;
                row.endSecs = item.track.lastTime;
                insertAndIndex(row, points, shape);
                ++counter;
                log(QStringLiteral("Imported GPX track from data.gpx: %1 (%2 points)").arg(key).arg(points.size()));
            } catch (const std::exception &e) {
                if (!db.connection().inTransaction())
                    throw;
                log(QStringLiteral("Failed to import data.gpx track %1: %2").arg(key, errorText(e)));
            }
        });
        if (counter > 0)
            log(QStringLiteral("Imported/updated %1 tracks total").arg(counter));

        // Each other GPX entry gives at most its first track. These are not batched, are not
        // GPS-matched, and are checked only by name and shape when duplicate tracks are skipped.
        int standalone = 0;
        for (const MobileArchive::Entry *entry : archive.otherGpxEntries()) {
            try {
                const auto track = readFirstGpxTrack(archive, *entry);
                if (!track)
                    continue;
                const TrackShape shape = TrackShape::of(track->points, track->firstTime, track->lastTime);
                if (skipTracks && trackIndex.findEqual(track->name, shape)) {
                    log(QStringLiteral("Skipping duplicate standalone GPX track: ") + track->name);
                    continue;
                }
                NewTrack row;
                row.name = track->name;
                row.filename = MobileArchive::ownName(entry->name);
                row.pointsJson = PointList::write(track->points);
                row.pointCount = static_cast<int>(track->points.size());
                row.startSecs = track->firstTime;
                row.endSecs = track->lastTime;
                insertAndIndex(row, track->points, shape);
                log(QStringLiteral("Imported standalone GPX: %1 (%2 points)").arg(track->name).arg(track->points.size()));
                ++standalone;
            } catch (const std::exception &e) {
                log(QStringLiteral("Failed to import GPX %1: %2").arg(entry->name, errorText(e)));
                // Only a size-limit failure reaches the user as a warning. Other failures are just
                // logged.
                if (isTooLarge(e))
                    warnings.add(QStringLiteral("Failed to import GPX %1: %2").arg(entry->name, errorText(e)));
            }
        }
        if (standalone > 0)
            log(QStringLiteral("Imported %1 standalone GPX tracks").arg(standalone));
    }

    // The stored name of an existing track, after renames earlier in this run.
    QHash<qint64, QString> renamed;
    // Falls back to the stored name when this run has not renamed the track.
    QString currentName(qint64 id, const QString &stored) const { return renamed.value(id, stored); }

    // --- finds ---
    // Finds go in transactions of bounded size, one savepoint per find; a batch's photo files
    // are synced once and renamed to their names before its rows commit.
    void importFinds() {
        // The cursor must yield exactly this many records. A shortfall throws StateError and ends
        // the import.
        const int total = static_cast<int>(doc.count(List::Finds));
        log(QStringLiteral("Processing %1 finds...").arg(total));
        // Without skipFinds there is no matcher, and every complete find is inserted.
        std::optional<FindMatcher> matcher;
        if (skipFinds) {
            const ArchiveFindKeys keys = archiveFindKeys(doc);
            matcher.emplace(loadFindKeys(db, keys), keys.uuids, keys.days);
        }
        PhotoImportBatch photoBatch(photos);
        auto cursor = doc.records(List::Finds);
        Json find;
        int done = 0;
        // Each transaction takes finds until batchLimits.finds is reached, or until the pending
        // photo bytes reach batchLimits.photoBytes. For example, with a limit of 3 finds and 7
        // finds in all, the batches hold 3, 3 and 1. The photo files are finalized inside the
        // transaction, so a rename failure becomes a warning before the rows commit.
        while (done < total) {
            try {
                db.transaction([&] {
                    int inBatch = 0;
                    while (done < total && inBatch < batchLimits.finds && photoBatch.pendingBytes() < batchLimits.photoBytes) {
                        if (!cursor.next(find))
                            throw StateError::noElement();  // the count and the list disagree: a fault of ours
                        importFindWhole(find, total, matcher, photoBatch);
                        ++done;
                        ++inBatch;
                        if (progress)
                            progress(done, total);
                    }
                    for (const PhotoImportBatch::Failure &f : photoBatch.makeFinal()) {
                        warnings.add(QStringLiteral("Failed to import photo %1: %2").arg(f.source, f.error));
                        log(QStringLiteral("Photo import warning: ") + f.error);
                    }
                });
            } catch (...) {
                // Any failure discards the batch's unfinished photo files before the import ends.
                photoBatch.discard();
                throw;
            }
            // Called only after the transaction committed, so the files are kept once their rows
            // stand.
            photoBatch.committed();
        }
    }

    // Reports whether the find has a "foto_files" value present.
    static bool carriesPhotos(const Json &find) { return find.is_object() && !ArchiveValues::isAbsent(find, "foto_files"); }

    // One find, inside its own savepoint when it adds photos: a find that fails leaves neither
    // rows nor files.
    void importFindWhole(const Json &find, int total, std::optional<FindMatcher> &matcher, PhotoImportBatch &photoBatch) {
        const QString label = valueOr(find, "nazev", QStringLiteral("unknown"));
        // Records how many photos were pending before this find, so dropFrom removes only the
        // files this find added.
        const int mark = photoBatch.pendingCount();
        try {
            std::optional<QPair<QString, qint64>> inserted;
            // Without photos a find writes one statement at most (its row, or a matched find's
            // new UUID), which stands or fails whole; the savepoint, whose journal copies every
            // page the find touches, is kept for finds that add photo rows.
            if (carriesPhotos(find))
                db.transaction([&] { inserted = importFind(find, total, matcher, photoBatch); });
            else
                inserted = importFind(find, total, matcher, photoBatch);
            // Only once its row stands does the find hold its UUID for the finds after it.
            if (matcher && inserted)
                matcher->claim(inserted->first, inserted->second);
        } catch (const std::exception &e) {
            // Drops this find's staged photo files, whatever the error was.
            photoBatch.dropFrom(mark);
            // SQLite rolls a whole transaction back on some errors (full disk, I/O): then the
            // finds before this one in the batch are gone too, and the import cannot go on.
            if (!db.connection().inTransaction())
                throw;
            // The find is lost but the batch goes on. Its earlier finds stay in the open
            // transaction.
            warnings.add(QStringLiteral("Failed to import find \"%1\": %2").arg(label, errorText(e)));
            log(QStringLiteral("Find import error: ") + errorText(e));
        }
    }

    // The UUID and id of the inserted find; nothing when the find was skipped.
    std::optional<QPair<QString, qint64>> importFind(const Json &find, int total, std::optional<FindMatcher> &matcher,
                                                    PhotoImportBatch &photoBatch) {
        const QString label = valueOr(find, "nazev", QStringLiteral("unknown"));
        if (!find.is_object())
            throw FormatException(QStringLiteral("Invalid find: %1").arg(ArchiveValues::jsonText(find)));
        // A missing required field skips the find with a warning. It is counted neither as
        // imported nor as a duplicate.
        for (const char *key : {"nazev", "material", "stav", "latitude", "longitude", "datum_nalezeni"}) {
            if (ArchiveValues::isAbsent(find, key)) {
                warnings.add(QStringLiteral("Skipping find with missing required fields: ") + label);
                return std::nullopt;
            }
        }
        // The values the duplicate tests use.
        const QString uuid = effectiveUuid(find);
        NewFind row;
        row.name = *ArchiveValues::text(find, "nazev");
        const QDateTime discovered = *ArchiveValues::dateTime(find, "datum_nalezeni");
        row.discoverySecs = ArchiveValues::unixSeconds(discovered);
        row.latitude = *ArchiveValues::number(find, "latitude");
        row.longitude = *ArchiveValues::number(find, "longitude");
        // The date is compared as a local date, and the position after roundPosition, the same way
        // archiveFindKeys collected its keys.
        if (matcher) {
            const auto m = matcher->match(uuid, row.name, discovered.toLocalTime().date(),
                                         roundPosition(db, row.latitude, row.longitude));
            if (m.kind != FindMatcher::Kind::None) {
                ++skipped;
                // A match by name and day or by GPS gives the stored find the archive's UUID. The
                // matcher learns it too, so a later archive find with that UUID matches by UUID.
                if (m.kind != FindMatcher::Kind::Uuid && !uuid.isEmpty()) {
                    setFindUuid(db, m.id, uuid);
                    matcher->setUuid(m.index, uuid);
                }
                if (m.kind == FindMatcher::Kind::Uuid)
                    log(QStringLiteral("Skipping duplicate by UUID: %1 (%2)").arg(row.name, uuid));
                else if (m.kind == FindMatcher::Kind::NameDay)
                    log(QStringLiteral("Skipping duplicate by name+date: %1 (%2)").arg(row.name, plain(find.at("datum_nalezeni"))));
                else
                    log(QStringLiteral("Skipping duplicate by GPS: %1 (%2/%3)")
                            .arg(row.name, plain(find.at("latitude")), plain(find.at("longitude"))));
                return std::nullopt;
            }
        }
        // Every other value is checked before the row is written.
        row.material = *ArchiveValues::text(find, "material");
        row.condition = *ArchiveValues::text(find, "stav");
        if (const auto depth = ArchiveValues::number(find, "hloubka")) {
            // Magnitudes at or above 9.2e18 are refused before the cast to qint64, which cannot
            // hold them. The value is truncated toward zero: 12.7 becomes 12 and -3.9 becomes -3.
            if (std::fabs(*depth) >= 9.2e18)
                throw FormatException(QStringLiteral("Invalid value for \"hloubka\": %1").arg(plain(find.at("hloubka"))));
            row.depth = static_cast<qint64>(std::trunc(*depth));
        }
        row.gpsAccuracy = ArchiveValues::number(find, "gps_accuracy_cm");
        row.gpsSatellites = ArchiveValues::integer(find, "gps_satellites");
        row.gpsHdop = ArchiveValues::number(find, "gps_hdop");
        row.notes = ArchiveValues::text(find, "poznamka");
        row.gpsSource = ArchiveValues::text(find, "gps_source");
        row.gpsFixQuality = ArchiveValues::text(find, "gps_fix_quality");
        row.localityType = ArchiveValues::text(find, "lokalita_typ");
        row.detectorType = ArchiveValues::text(find, "detektor_typ");
        // The find is linked only when its mobile prospection was imported or mapped. An unknown
        // id leaves the find without a prospection.
        if (const auto mobileArea = ArchiveValues::integer(find, "prospection_id"))
            if (areaIds.contains(*mobileArea))
                row.prospectionId = areaIds.value(*mobileArea);
        if (!uuid.isEmpty())
            row.findUuid = uuid;
        const QStringList photoItems = ArchiveValues::textList(find, "foto_files").value_or(QStringList());

        // The find row is written first so each photo can be saved under its id.
        const qint64 findId = insertFind(db, row);
        for (const QString &item : photoItems)
            importPhoto(findId, item, photoBatch);
        // An impossible position is still imported, with a warning quoting the archive's values.
        if (!isValidPosition(row.latitude, row.longitude))
            warnings.add(QStringLiteral("Find \"%1\" imported with an impossible position: %2/%3")
                             .arg(ArchiveValues::quote(row.name), plain(find.at("latitude")), plain(find.at("longitude"))));
        ++imported;
        if (imported % 10 == 0)
            log(QStringLiteral("Imported %1/%2 finds...").arg(imported).arg(total));
        // The UUID is returned even when empty. The caller passes it to the matcher's claim as it
        // is.
        return qMakePair(uuid, findId);
    }

    void importPhoto(qint64 findId, const QString &item, PhotoImportBatch &photoBatch) {
        try {
            // A missing entry becomes a warning through the catch below. A folder entry gives its
            // own warning.
            const MobileArchive::Entry *entry = archive.findExact(item);
            if (!entry)
                throw GeneralException(QStringLiteral("Photo not found: ") + item);
            if (entry->isFolder) {
                warnings.add(QStringLiteral("Photo %1 has no content").arg(item));
                return;
            }
            // Only the entry's own name is used for the stored file, and it must pass
            // isUsableOwnName.
            const QString own = MobileArchive::ownName(entry->name);
            if (!MobileArchive::isUsableOwnName(own))
                throw GeneralException(QStringLiteral("Invalid photo file name: ") + item);
            // Streamed from the archive into the file: a large photo never sits in memory.
            photoBatch.save(findId, own, QStringLiteral("field"), item,
                            [&](QIODevice &out) { archive.copyTo(*entry, out, archive.limits().photoBytes); });
        } catch (const std::exception &e) {
            // A failure that took the whole transaction with it ends the batch, not one photo.
            if (!db.connection().inTransaction())
                throw;
            warnings.add(QStringLiteral("Failed to import photo %1: %2").arg(item, errorText(e)));
            log(QStringLiteral("Photo import warning: ") + errorText(e));
        }
    }
};

}  // namespace

// Every failure, including non-standard exceptions, becomes an error result. Nothing is thrown to
// the caller.
ImportResult ImportServiceDesktop::importZipFile(const QString &file, bool skipDuplicateFinds,
                                                 bool skipDuplicateProspections, bool skipDuplicateTracks,
                                                 const ImportProgress &progress) {
    try {
        log(QStringLiteral("Starting import from: ") + file);
        const auto archive = openArchive(file, m_limits);
        log(QStringLiteral("ZIP decoded, %1 files found").arg(archive->entries().size()));
        const MobileArchive::Entry *entry = archive->document();
        if (!entry)
            throw FormatException(QStringLiteral("data.json not found in ZIP"));
        const auto doc = readDocument(*archive, *entry);
        log(QStringLiteral("JSON parsed successfully"));
        // The document must identify itself as a Kelmora backup before anything is written.
        if (!doc->isKelmora())
            throw FormatException(QStringLiteral("Invalid ZIP format - not from Kelmora app"));
        ImportRun run(m_db, m_photos, *archive, *doc, skipDuplicateFinds, skipDuplicateProspections,
                      skipDuplicateTracks, progress, m_batches);
        run.run();
        log(QStringLiteral("Import completed: %1 finds imported, %2 duplicates skipped").arg(run.imported).arg(run.skipped));
        return ImportResult::makeSuccess(run.imported, run.skipped, run.warnings);
    } catch (const std::exception &e) {
        log(QStringLiteral("Import error: ") + errorText(e));
        return ImportResult::makeError(errorText(e));
    } catch (...) {
        log(QStringLiteral("Import error: unknown error"));
        return ImportResult::makeError(QStringLiteral("Exception: unknown error"));
    }
}

// ---------------------------------------------------------------------------------------------

ZipInfo ImportServiceDesktop::getZipInfo(const QString &file) {
    // Unlike importZipFile, this throws its errors to the caller. A missing data.json throws
    // StateError::noElement here.
    const auto archive = openArchive(file, m_limits);
    const MobileArchive::Entry *entry = archive->document();
    if (!entry)
        throw StateError::noElement();
    const auto docHeld = readDocument(*archive, *entry);
    const ArchiveDocument &doc = *docHeld;
    if (!doc.isKelmora())
        throw FormatException(QString::fromUtf8("Nepodporovaný formát souboru. Importovat lze pouze zálohy z aplikace Kelmora."));
    // The lists' top-level forms are checked before any count is taken.
    doc.requireLists({List::Finds, List::Prospections, List::Tracks});

    ZipInfo info;
    info.app = QStringLiteral("Kelmora");
    if (const Json *version = doc.header("version"))
        info.version = plain(*version);
    if (const Json *date = doc.header("export_date"))
        info.exportDate = plain(*date);
    info.fileSize = QFileInfo(file).size();
    info.photosCount = archive->photosFolderCount();

    // Finds, by the import's one-to-one rule against the catalogue alone.
    info.findsCount = static_cast<int>(doc.count(List::Finds));
    const ArchiveFindKeys keys = archiveFindKeys(doc);
    // Duplicates are always counted, whatever the user later chooses. Finds are matched against
    // the catalogue and against earlier finds of the archive that would be inserted.
    FindMatcher matcher(loadFindKeys(m_db, keys), keys.uuids, keys.days);
    auto findCursor = doc.records(List::Finds);
    for (Json f; findCursor.next(f);) {
        try {
            if (!f.is_object())
                continue;
            bool complete = true;
            for (const char *key : {"nazev", "material", "stav", "latitude", "longitude", "datum_nalezeni"})
                complete = complete && !ArchiveValues::isAbsent(f, key);
            if (!complete)
                continue;
            const QString uuid = effectiveUuid(f);
            const QString name = *ArchiveValues::text(f, "nazev");
            const QDateTime discovered = *ArchiveValues::dateTime(f, "datum_nalezeni");
            const double lat = *ArchiveValues::number(f, "latitude");
            const double lon = *ArchiveValues::number(f, "longitude");
            if (matcher.match(uuid, name, discovered.toLocalTime().date(), roundPosition(m_db, lat, lon)).kind !=
                FindMatcher::Kind::None)
                ++info.duplicateFindsCount;
            else
                matcher.claim(uuid, 0);  // the import inserts it, and skips a later find of its UUID
        } catch (const std::exception &e) {
            log(QStringLiteral("getZipInfo: error checking duplicate find: ") + errorText(e));
        }
    }
    info.newFindsCount = info.findsCount - info.duplicateFindsCount;

    info.prospectionsCount = static_cast<int>(doc.count(List::Prospections));
    // Counted against stored names only. Nameless areas, or those with a non-string name, are
    // never counted as duplicates.
    NameIndex areaNames;
    for (const NamedRow &r : loadProspectionNames(m_db))
        areaNames.add(r.id, r.name);
    auto areaCursor = doc.records(List::Prospections);
    for (Json a; areaCursor.next(a);) {
        try {
            if (!a.is_object())
                continue;
            const auto it = a.find("name");
            if (it == a.end() || !it->is_string())
                continue;
            if (areaNames.first(QString::fromStdString(it->get_ref<const std::string &>())))
                ++info.duplicateProspectionsCount;
        } catch (const std::exception &e) {
            log(QStringLiteral("getZipInfo: error checking duplicate prospection: ") + errorText(e));
        }
    }
    info.newProspectionsCount = info.prospectionsCount - info.duplicateProspectionsCount;
    log(QStringLiteral("getZipInfo: finds=%1 (%2 new, %3 dup), prospections=%4 (%5 new, %6 dup)")
            .arg(info.findsCount).arg(info.newFindsCount).arg(info.duplicateFindsCount)
            .arg(info.prospectionsCount).arg(info.newProspectionsCount).arg(info.duplicateProspectionsCount));

    // Tracks by the import's rule: one per name and points, a document track merged with the
    // data.gpx tracks of its name; a document track without points counts by its name alone.
    using ImportMatching::TrackShape;
    struct Counted {
        QString name;
        TrackShape shape;
    };
    QVector<Counted> counted;
    GpxTable table;
    // Any data.gpx failure is swallowed here, so its tracks simply go uncounted.
    if (const MobileArchive::Entry *dataGpx = archive->dataGpx()) {
        try {
            const QSet<QString> areaNameSet = prospectionNameSet(doc);
            for (GpxTrackData &t : readAllGpxTracks(*archive, *dataGpx)) {
                const QString key = t.name.trimmed();
                // Names that match a prospection's folded name are left out, as in the import.
                if (!areaNameSet.contains(ImportMatching::foldName(key)))
                    table.add(key, std::move(t));
            }
        } catch (const std::exception &) {
            // an unreadable data.gpx adds no tracks
        }
    }
    auto trackCursor = doc.records(List::Tracks);
    for (Json t; trackCursor.next(t);) {
        try {
            if (!t.is_object())
                continue;
            const QString name = documentTrackName(t);
            QVector<GeoPoint> points;
            // The same choice as the import: the track's own points, or else the data.gpx points
            // of its name, with the data.gpx entry taken either way.
            const auto own = t.find("points");
            if (own != t.end() && own->is_array() && !own->empty()) {
                points = ArchiveValues::pointList(*own);
                table.take(name);
            } else if (auto fromGpx = table.take(name)) {
                points = std::move(fromGpx->points);
            }
            counted.push_back({name, TrackShape::of(points, secsOf(ArchiveValues::dateTime(t, "start_time")),
                                                    secsOf(ArchiveValues::dateTime(t, "end_time")))});
        } catch (const std::exception &) {
            // a track of a refused form is not counted
        }
    }
    // Adds the data.gpx tracks that no document track took.
    table.forEachLeft([&counted](const GpxTable::Item &item) {
        counted.push_back({item.key, TrackShape::of(item.track.points, item.track.firstTime, item.track.lastTime)});
    });
    // Adds the first track of each other GPX entry. Entries that cannot be read are left out.
    for (const MobileArchive::Entry *e : archive->otherGpxEntries()) {
        try {
            if (const auto t = readFirstGpxTrack(*archive, *e))
                counted.push_back({t->name, TrackShape::of(t->points, t->firstTime, t->lastTime)});
        } catch (const std::exception &) {
        }
    }
    // inArchive removes repeats within the archive. stored holds the catalogue's tracks.
    ImportMatching::TrackIndex stored, inArchive;
    for (const StoredTrack &t : loadAllTracks(m_db))
        stored.addStored(t);
    // A track without points is found by its name alone. Any other track needs an equal name and
    // shape.
    auto found = [](ImportMatching::TrackIndex &index, const Counted &c) {
        return c.shape.pointCount == 0 ? index.findByName(c.name).has_value() : index.findEqual(c.name, c.shape).has_value();
    };
    qint64 seenId = 0;
    // A repeat of an earlier counted track is not counted at all. Each distinct track adds one to
    // the total, and also one to the duplicates when the catalogue already holds it.
    for (const Counted &c : counted) {
        if (found(inArchive, c))
            continue;
        inArchive.add(++seenId, c.name, c.shape);
        ++info.tracksCount;
        if (found(stored, c))
            ++info.duplicateTracksCount;
    }
    info.newTracksCount = info.tracksCount - info.duplicateTracksCount;
    return info;
}
