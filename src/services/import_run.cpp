/*
 * Imports one parsed archive into the data store in three fixed steps: areas, then tracks, then
 * finds. The area step fills areaIds, which maps archive ids to desktop ids, and the find step
 * reads it to link each find to its prospection. Tracks come from three sources in order: the
 * document's track list, data.gpx, and the archive's other GPX files. All three share trackIndex
 * and trackFiles, so each one is checked against stored tracks and against tracks written earlier
 * in the run. A failure in one record becomes a log line or a warning. It is rethrown only when
 * SQLite has already rolled the open transaction back, and that ends the import.
 */
#include "services/import_run.h"

#include "services/gpx_service.h"
#include "services/import_archive_reading.h"
#include "services/import_track_tables.h"
#include "services/photo_import_batch.h"
#include "services/photo_service.h"
#include "database/app_database.h"
#include "utils/errors.h"
#include "utils/point_list.h"

#include <QSet>
#include <algorithm>
#include <cmath>

using ArchiveValues::Json;
using List = ArchiveDocument::List;
using namespace ImportRecords;
using namespace ImportArchiveReading;
using ImportMatching::FindMatcher;
using ImportMatching::NameIndex;
using namespace ImportTrackTables;

namespace {

// Formats a coordinate the same way as the document's JSON text, so an impossible-point warning
// shows the number as the archive wrote it.
QString numberText(double d) { return ArchiveValues::jsonText(Json(d)); }

// The first point a map could not place, if any.
std::optional<GeoPoint> impossiblePoint(const QVector<GeoPoint> &points) {
    // Stops at the first bad point, so a warning names only one point even when several are out of
    // range.
    for (const GeoPoint &p : points)
        if (!isValidPosition(p.lat, p.lon))
            return p;
    return std::nullopt;
}

// Used to label error and warning messages. It works on a record that is not an object, so a catch
// handler can still name an invalid find or area, falling back to the given text.
QString valueOr(const Json &obj, const char *key, const QString &fallback) {
    if (!obj.is_object() || ArchiveValues::isAbsent(obj, key))
        return fallback;
    return plain(obj.at(key));
}

// Turns the archive's color into "#RRGGBB" text. Integers keep only their low 24 bits, written as
// six upper-case hex digits with zero padding.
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
    // Used when the key is absent or holds another type (a float, bool, object or array). A string
    // color is passed through unchanged and unchecked.
    return QStringLiteral("#4CAF50");
}

}  // namespace

void ImportRun::run() {
    // Top-level forms first, so a bad one fails the import before anything is written.
    doc.requireLists({List::Prospections, List::Tracks, List::Finds});
    // Areas must come first: importFind reads areaIds to turn an archive prospection id into a
    // desktop one.
    importAreas();
    importTracks();
    importFinds();
}

void ImportRun::importAreas() {
    // Stored names are loaded only when duplicate areas are skipped. Otherwise the index starts
    // empty and is never queried.
    NameIndex areaNames;
    if (skipAreas)
        for (const NamedRow &r : loadProspectionNames(db))
            areaNames.add(r.id, r.name);
    auto cursor = doc.records(List::Prospections);
    // Each record stands alone: a throw inside the try is logged and the loop moves on to the next
    // area.
    for (Json area; cursor.next(area);) {
        try {
            if (!area.is_object())
                throw FormatException(QStringLiteral("Invalid prospection: %1").arg(ArchiveValues::jsonText(area)));
            // An integer id is required because areaIds is keyed by it. Without one, no find could
            // be linked to this area.
            const auto id = ArchiveValues::integer(area, "id");
            if (!id)
                throw FormatException(QStringLiteral("Prospection without an integer \"id\""));
            // A nameless area gets a name built from its id: id 7 gives "Prospekce 7".
            const QString name = ArchiveValues::text(area, "name").value_or(QStringLiteral("Prospekce ") + QString::number(*id));
            if (skipAreas) {
                // A duplicate still maps its archive id to the stored area's id, so finds that
                // point at it are linked to the existing row.
                if (const auto existing = areaNames.first(name)) {
                    areaIds.insert(*id, *existing);
                    log(QStringLiteral("Skipping duplicate prospection: %1 (mobile=%2 → existing desktop=%3)")
                            .arg(name).arg(*id).arg(*existing));
                    continue;
                }
            }
            // The first key present wins, in the order polygon, points, polygon_points.
            const Json *outline = nullptr;
            for (const char *key : {"polygon", "points", "polygon_points"})
                if (!ArchiveValues::isAbsent(area, key)) {
                    outline = &area.at(key);
                    break;
                }
            // An area with no outline key gets no areaIds entry, so finds that refer to it are
            // imported without a prospection.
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
            const qint64 newId = insertArea(db, row);
            areaIds.insert(*id, newId);
            // Adding the new row to the index means a later area with the same name in this
            // archive maps to it when duplicates are skipped.
            areaNames.add(newId, name);
            // Impossible points do not block the insert. The area is written and only a warning is
            // raised.
            if (const auto bad = impossiblePoint(points))
                warnings.add(QStringLiteral("Prospection \"%1\" imported with an impossible point: %2/%3")
                                 .arg(ArchiveValues::quote(name), numberText(bad->lat), numberText(bad->lon)));
            log(QStringLiteral("Imported prospection: %1 (mobile=%2 → desktop=%3)").arg(name).arg(*id).arg(newId));
        } catch (const std::exception &e) {
            log(QStringLiteral("Failed to import prospection \"%1\": %2")
                    .arg(valueOr(area, "name", QStringLiteral("unknown")), errorText(e)));
        }
    }
}

qint64 ImportRun::insertAndIndex(const NewTrack &t, const QVector<GeoPoint> &points, const ImportMatching::TrackShape &shape) {
    // The new track goes into both lookups, so later tracks from any of the three sources can be
    // compared against it as a duplicate.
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
void ImportRun::inBatches(qsizetype n, Step &&step) {
    constexpr qsizetype kBatch = 1000;
    // With n = 2500 the steps run in three transactions: [0,1000), [1000,2000) and [2000,2500).
    // When n is 0, no transaction is opened.
    for (qsizetype start = 0; start < n; start += kBatch) {
        const qsizetype end = std::min(n, start + kBatch);
        db.transaction([&] {
            for (qsizetype i = start; i < end; ++i)
                step(i);
        });
    }
}

void ImportRun::importTracks() {
    using ImportMatching::TrackShape;
    // Holds the document's prospection names, compared below against case-folded GPX track names.
    const QSet<QString> areaNameSet = prospectionNameSet(doc);
    GpxTable table;
    // Tracks read from GPX, data.gpx's and the other entries' together, up to GpxService::kMaxTracks.
    qsizetype gpxTracks = 0;
    if (const MobileArchive::Entry *dataGpx = archive.dataGpx()) {
        try {
            QVector<GpxTrackData> read = readAllGpxTracks(archive, *dataGpx);
            // Counts every track read from data.gpx, including the ones skipped below. This count
            // uses up the shared GpxService::kMaxTracks budget before the standalone files are
            // read.
            gpxTracks = read.size();
            for (GpxTrackData &t : read) {
                if (t.nameCut)
                    warnings.add(nameCutWarning(dataGpx->name, t.name));
                const QString key = t.name.trimmed();
                // A data.gpx track whose trimmed name matches a prospection name, ignoring case,
                // is taken to be an area outline and is not imported as a track.
                if (areaNameSet.contains(key.toCaseFolded())) {
                    log(QStringLiteral("Skipping prospection polygon in data.gpx: ") + key);
                    continue;
                }
                // The table is keyed by the trimmed name. The document pass receives it through
                // documentTrackPoints.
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
    // Stored tracks are indexed by name and shape and grouped by file name, so the duplicate tests
    // see them next to this run's inserts.
    for (const StoredTrack &t : existing) {
        trackIndex.addStored(t);
        trackFiles[t.filename].push_back(t.id);
    }
    for (auto &ids : trackFiles)
        std::sort(ids.begin(), ids.end());
    // Built from the tracks loaded before any insert in this run.
    GpsMatcher gps(existing);

    // Counts the document and data.gpx tracks that were inserted or renamed. Standalone GPX files
    // are counted separately.
    int counter = 0;
    auto cursor = doc.records(List::Tracks);
    Json track;
    // The step ignores its index and pulls the next record from the cursor. It relies on inBatches
    // calling it exactly count times, in order.
    inBatches(doc.count(List::Tracks), [&](qsizetype) {
        try {
            if (!cursor.next(track))
                throw StateError::noElement();  // the count and the list disagree: a fault of ours
            if (!track.is_object())
                throw FormatException(QStringLiteral("Invalid track: %1").arg(ArchiveValues::jsonText(track)));
            const QString name = documentTrackName(track);
            const QVector<GeoPoint> points = documentTrackPoints(track, name, table);
            // Read both times before writing either.
            const auto start = ArchiveValues::dateTime(track, "start_time");
            const auto end = ArchiveValues::dateTime(track, "end_time");
            const TrackShape shape = TrackShape::of(points, secsOf(start), secsOf(end));
            const QString idText = trackIdText(track);
            // If the id text is 42, the file name is import_42.gpx. This is the name the import-id
            // duplicate test looks up.
            const QString importFile = QStringLiteral("import_") + idText + QStringLiteral(".gpx");
            if (skipTracks) {
                // The import-id test applies only when the record has an id. It matches a stored
                // track, or one written earlier in this run, under the same import file name.
                if (!ArchiveValues::isAbsent(track, "id") && !trackFiles.value(importFile).isEmpty()) {
                    log(QStringLiteral("Skipping duplicate track (import ID): ") + name);
                    return;
                }
                // Without points nothing would be written but the times of the track of its name.
                const auto existingId = points.isEmpty() ? trackIndex.findByName(name) : trackIndex.findEqual(name, shape);
                // A duplicate is not re-inserted, but any start or end time the document gives
                // overwrites the stored track's time.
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
                // The GPS match runs even when duplicates are not skipped. A matched track only
                // has its times updated and may be renamed; it is never inserted again.
                if (const StoredTrack *m = gps.match(points)) {
                    if (start)
                        setTrackStart(db, m->id, ArchiveValues::unixSeconds(*start));
                    if (end)
                        setTrackEnd(db, m->id, ArchiveValues::unixSeconds(*end));
                    // Reads the name through renamed, so a second match in the same run sees the
                    // name set by the first one.
                    const QString current = currentName(m->id, m->name);
                    if (ImportServiceDesktop::isAutoGeneratedTrackName(current) &&
                        !ImportServiceDesktop::isAutoGeneratedTrackName(name)) {
                        setTrackName(db, m->id, name);
                        // Keeps name lookups in the index in step with the new stored name, so
                        // later findByName and findEqual calls use it.
                        trackIndex.rename(m->id, current, name);
                        renamed.insert(m->id, name);
                        log(QStringLiteral("Renamed: \"%1\" → \"%2\"").arg(current, name));
                        ++counter;
                    }
                    return;
                }
            }
            // A track without points that matched nothing by name is dropped silently.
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
            // Any other failure costs only this track, and the batch goes on.
            if (!db.connection().inTransaction())
                throw;  // SQLite took the batch back (full disk, I/O): the import cannot go on
            log(QStringLiteral("Failed to import JSON track: ") + errorText(e));
        }
    });

    inBatches(table.size(), [&](qsizetype i) {
        const GpxTable::Item &item = table.at(i);
        // An entry already marked as taken is not imported again as a track of its own.
        if (item.taken)
            return;
        const QString &key = item.key;
        try {
            const QVector<GeoPoint> &points = item.track.points;
            const TrackShape shape = TrackShape::of(points, item.track.firstTime, item.track.lastTime);
            // A data.gpx track is skipped by name and shape only when duplicates are skipped. A
            // GPS match skips it in every case, and unlike the document pass, no times are
            // updated.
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
            // Every data.gpx track shares this file name, so they all collect under one trackFiles
            // key.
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

    int standalone = 0;
    const QVector<const MobileArchive::Entry *> entries = archive.otherGpxEntries();
    qsizetype entriesRead = 0;
    inBatches(entries.size(), [&](qsizetype i) {
        // Once data.gpx and the files read so far reach the cap, the remaining entries are not
        // opened. Their steps still run, inside empty transactions.
        if (gpxTracks >= GpxService::kMaxTracks)
            return;
        // Counts entries attempted, whether they yield a track or fail, so the warning below
        // counts only the entries never opened.
        ++entriesRead;
        const MobileArchive::Entry *entry = entries[i];
        try {
            const auto track = readFirstGpxTrack(archive, *entry);
            // An entry with no track counts as read but does not use up the track cap.
            if (!track)
                return;
            ++gpxTracks;
            if (track->nameCut)
                warnings.add(nameCutWarning(entry->name, track->name));
            const TrackShape shape = TrackShape::of(track->points, track->firstTime, track->lastTime);
            // Standalone files are tested only by name and shape, and only when duplicates are
            // skipped. No GPS match is tried.
            if (skipTracks && trackIndex.findEqual(track->name, shape)) {
                log(QStringLiteral("Skipping duplicate standalone GPX track: ") + track->name);
                return;
            }
            NewTrack row;
            row.name = track->name;
            // The entry's own file name is stored as the track's file name.
            row.filename = MobileArchive::ownName(entry->name);
            row.pointsJson = PointList::write(track->points);
            row.pointCount = static_cast<int>(track->points.size());
            row.startSecs = track->firstTime;
            row.endSecs = track->lastTime;
            insertAndIndex(row, track->points, shape);
            log(QStringLiteral("Imported standalone GPX: %1 (%2 points)").arg(track->name).arg(track->points.size()));
            ++standalone;
        } catch (const std::exception &e) {
            if (!db.connection().inTransaction())
                throw;
            log(QStringLiteral("Failed to import GPX %1: %2").arg(entry->name, errorText(e)));
            if (isTooLarge(e))
                warnings.add(QStringLiteral("Failed to import GPX %1: %2").arg(entry->name, errorText(e)));
        }
    });
    if (entriesRead < entries.size())
        warnings.add(tooManyGpxTracksWarning(entries.size() - entriesRead));
    if (standalone > 0)
        log(QStringLiteral("Imported %1 standalone GPX tracks").arg(standalone));
}

// Finds go in transactions of bounded size, one savepoint per find; a batch's photo files
// are synced once and renamed to their names before its rows commit.
void ImportRun::importFinds() {
    // The count drives the batch loop below, and the cursor must yield exactly this many records.
    const int total = static_cast<int>(doc.count(List::Finds));
    log(QStringLiteral("Processing %1 finds...").arg(total));
    // Built only when duplicate finds are skipped. Only stored finds that could match the
    // archive's UUIDs, days or positions are loaded.
    std::optional<FindMatcher> matcher;
    if (skipFinds) {
        const ArchiveFindKeys keys = archiveFindKeys(doc);
        matcher.emplace(loadFindKeys(db, keys), keys.uuids, keys.days);
    }
    PhotoImportBatch photoBatch(photos);
    auto cursor = doc.records(List::Finds);
    Json find;
    int done = 0;
    // Each pass of this loop is one transaction, so finds committed in earlier batches stay when a
    // later batch fails.
    while (done < total) {
        try {
            db.transaction([&] {
                int inBatch = 0;
                // A batch closes after batchLimits.finds finds, or once the pending photo bytes
                // reach the limit. The byte limit is checked before each find, so the find that
                // crosses it still joins the batch.
                while (done < total && inBatch < batchLimits.finds && photoBatch.pendingBytes() < batchLimits.photoBytes) {
                    if (!cursor.next(find))
                        throw StateError::noElement();  // the count and the list disagree: a fault of ours
                    importFindWhole(find, total, matcher, photoBatch);
                    ++done;
                    ++inBatch;
                    // Progress advances for every record, including skipped and failed finds,
                    // because importFindWhole absorbs their errors.
                    if (progress)
                        progress(done, total);
                }
                // The photo files are made final inside the transaction, before its rows commit. A
                // failure there turns into a warning and does not abort the batch.
                for (const PhotoImportBatch::Failure &f : photoBatch.makeFinal()) {
                    warnings.add(QStringLiteral("Failed to import photo %1: %2").arg(f.source, f.error));
                    log(QStringLiteral("Photo import warning: ") + f.error);
                }
            });
        } catch (...) {
            // A throw from a find, from making the photos final or from the commit removes this
            // batch's pending photo files before the import ends.
            photoBatch.discard();
            throw;
        }
        // Called only after the transaction has returned.
        photoBatch.committed();
    }
}

// One find, inside its own savepoint when it adds photos: a find that fails leaves neither
// rows nor files.
void ImportRun::importFindWhole(const Json &find, int total, std::optional<FindMatcher> &matcher, PhotoImportBatch &photoBatch) {
    // Computed before the try, so the catch can name even a record that is not an object.
    const QString label = valueOr(find, "nazev", QStringLiteral("unknown"));
    // Marks where this find's photos start in the batch, so a failure drops only this find's
    // photos.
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
        // Photos saved for this find before the failure are discarded, whether or not the batch
        // can go on.
        photoBatch.dropFrom(mark);
        // SQLite rolls a whole transaction back on some errors (full disk, I/O): then the
        // finds before this one in the batch are gone too, and the import cannot go on.
        if (!db.connection().inTransaction())
            throw;
        // The find is lost but the batch continues. Its savepoint, when there was one, has already
        // undone its rows.
        warnings.add(QStringLiteral("Failed to import find \"%1\": %2").arg(label, errorText(e)));
        log(QStringLiteral("Find import error: ") + errorText(e));
    }
}

// The UUID and id of the inserted find; nothing when the find was skipped.
std::optional<QPair<QString, qint64>> ImportRun::importFind(const Json &find, int total, std::optional<FindMatcher> &matcher,
                                                           PhotoImportBatch &photoBatch) {
    const QString label = valueOr(find, "nazev", QStringLiteral("unknown"));
    if (!find.is_object())
        throw FormatException(QStringLiteral("Invalid find: %1").arg(ArchiveValues::jsonText(find)));
    // If any required key is missing, the find is skipped with a warning and no exception. It adds
    // to neither imported nor skipped.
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
    // The date is read as local time below, so the day the matcher compares is the day on the
    // user's clock.
    const QDateTime discovered = *ArchiveValues::dateTime(find, "datum_nalezeni");
    row.discoverySecs = ArchiveValues::unixSeconds(discovered);
    row.latitude = *ArchiveValues::number(find, "latitude");
    row.longitude = *ArchiveValues::number(find, "longitude");
    if (matcher) {
        // The position is rounded by SQLite itself, so an archive find and a stored find round the
        // same value to the same key.
        const auto m = matcher->match(uuid, row.name, discovered.toLocalTime().date(),
                                     roundPosition(db, row.latitude, row.longitude));
        // Any kind of match counts the find as skipped and writes no row.
        if (m.kind != FindMatcher::Kind::None) {
            ++skipped;
            // A find matched by name and day, or by GPS, takes the archive's UUID. Updating the
            // matcher lets later archive finds with that UUID match by UUID.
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
        // Depths at or beyond 9.2e18 in magnitude are rejected, which keeps the cast below inside
        // qint64. Truncation goes toward zero: 12.7 gives 12 and -3.9 gives -3.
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
    // A find is linked only to an area imported or mapped in this run. An unknown archive area id
    // leaves the link null.
    if (const auto mobileArea = ArchiveValues::integer(find, "prospection_id"))
        if (areaIds.contains(*mobileArea))
            row.prospectionId = areaIds.value(*mobileArea);
    // An empty UUID leaves the column null, as the optional field requires.
    if (!uuid.isEmpty())
        row.findUuid = uuid;
    const QStringList photoItems = ArchiveValues::textList(find, "foto_files").value_or(QStringList());

    // The row is written before its photos because the photo rows refer to findId.
    const qint64 findId = insertFind(db, row);
    for (const QString &item : photoItems)
        importPhoto(findId, item, photoBatch);
    // An impossible position is still imported and only raises a warning, after the insert.
    if (!isValidPosition(row.latitude, row.longitude))
        warnings.add(QStringLiteral("Find \"%1\" imported with an impossible position: %2/%3")
                         .arg(ArchiveValues::quote(row.name), plain(find.at("latitude")), plain(find.at("longitude"))));
    ++imported;
    // Only every tenth inserted find is logged, to keep the log short on large archives.
    if (imported % 10 == 0)
        log(QStringLiteral("Imported %1/%2 finds...").arg(imported).arg(total));
    return qMakePair(uuid, findId);
}

void ImportRun::importPhoto(qint64 findId, const QString &item, PhotoImportBatch &photoBatch) {
    try {
        // The lookup uses the exact archive path the find lists.
        const MobileArchive::Entry *entry = archive.findExact(item);
        if (!entry)
            throw GeneralException(QStringLiteral("Photo not found: ") + item);
        // A folder entry gives a warning and no photo row, without going through the error path.
        if (entry->isFolder) {
            warnings.add(QStringLiteral("Photo %1 has no content").arg(item));
            return;
        }
        const QString own = MobileArchive::ownName(entry->name);
        // A photo whose own file name is not usable is refused, and the refusal goes through the
        // usual photo-failure path.
        if (!MobileArchive::isUsableOwnName(own))
            throw GeneralException(QStringLiteral("Invalid photo file name: ") + item);
        // Streamed from the archive into the file: a large photo never sits in memory.
        photoBatch.save(findId, own, QStringLiteral("field"), item,
                        [&](QIODevice &out) { archive.copyTo(*entry, out, archive.limits().photoBytes); });
    } catch (const std::exception &e) {
        // A failure that took the whole transaction with it ends the batch, not one photo.
        if (!db.connection().inTransaction())
            throw;
        // A photo failure costs only that photo. The find's row and its other photos are kept.
        warnings.add(QStringLiteral("Failed to import photo %1: %2").arg(item, errorText(e)));
        log(QStringLiteral("Photo import warning: ") + errorText(e));
    }
}
