/*
 * Handles the database side of the import. loadFindKeys narrows the finds table, in a single
 * statement, to rows that could match the archive by UUID, local day or position, for FindMatcher.
 * The loaders read area and track names in id order and every track as a StoredTrack. The insert
 * functions build companion records from the New* structs, while the set functions patch one
 * column of an existing row. Times travel as unix seconds and become QDateTime only where a
 * companion is filled.
 */
#include "services/import_records.h"

#include "database/app_database.h"
#include "database/statement.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace ImportRecords {

namespace {
// fromSecsSinceEpoch yields local time, so stored times follow the same zone as the local-day
// tests.
QDateTime fromSecs(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs); }
}  // namespace

QVector<StoredFindKeys> loadFindKeys(AppDatabase &db, const ArchiveFindKeys &archive) {
    // UUIDs, one probe of the UUID index each.
    nlohmann::json uuids = nlohmann::json::array();
    for (const QString &u : archive.uuids)
        uuids.push_back(u.toStdString());
    // Local days: runs of consecutive days as stretches of discovery time.
    nlohmann::json spans = nlohmann::json::array();
    QList<qint64> days(archive.days.cbegin(), archive.days.cend());
    std::sort(days.begin(), days.end());
    // Example: days {10, 11, 12, 20} become two spans, [local midnight of 10, of 13) and [of 20,
    // of 21), each half-open.
    for (qsizetype i = 0; i < days.size();) {
        qsizetype j = i;
        while (j + 1 < days.size() && days[j + 1] == days[j] + 1)
            ++j;
        spans.push_back({QDate::fromJulianDay(days[i]).startOfDay().toSecsSinceEpoch(),
                         QDate::fromJulianDay(days[j] + 1).startOfDay().toSecsSinceEpoch()});
        i = j + 1;
    }
    // Positions: equal four-decimal roundings lie at most 0.0001 degrees apart, so the finds
    // within twice that hold every candidate.
    nlohmann::json points = nlohmann::json::array();
    // Positions go out unrounded; the query widens each one into a box of 0.0002 degrees on every
    // side.
    for (const auto &[la, lo] : archive.positions)
        points.push_back({la, lo});

    // One statement: the ids come from the three indexes alone (each covers its test), and
    // only the rows they name are read, each once and in id order. The stretches and boxes are
    // materialised so their bounds are not taken out of the JSON again for every index entry.
    static const QString sql = QStringLiteral(
        "WITH spans(lo, hi) AS MATERIALIZED (SELECT value ->> 0, value ->> 1 FROM json_each(?2)), "
        "boxes(la0, la1, lo0, lo1) AS MATERIALIZED ("
        "SELECT (value ->> 0) - 0.0002, (value ->> 0) + 0.0002, (value ->> 1) - 0.0002, (value ->> 1) + 0.0002 "
        "FROM json_each(?3)) "
        "SELECT id, nazev, datum_nalezeni, ROUND(latitude, 4), ROUND(longitude, 4), find_uuid FROM finds "
        "WHERE id IN ("
        "SELECT id FROM finds WHERE find_uuid IN (SELECT value FROM json_each(?1)) "
        "UNION SELECT f.id FROM spans AS s CROSS JOIN finds AS f "
        "WHERE f.datum_nalezeni >= s.lo AND f.datum_nalezeni < s.hi "
        "UNION SELECT f.id FROM boxes AS b CROSS JOIN finds AS f "
        "WHERE f.latitude BETWEEN b.la0 AND b.la1 AND f.longitude BETWEEN b.lo0 AND b.lo1) "
        "ORDER BY id");
    QVector<StoredFindKeys> out;
    // With nothing to probe, no query runs and the result is empty.
    if (uuids.empty() && spans.empty() && points.empty())
        return out;
    Statement s(db.connection(), sql);
    // The three JSON arrays are bound as ?1, ?2 and ?3, in the order the statement reads them.
    s.bindAll({QString::fromStdString(uuids.dump()), QString::fromStdString(spans.dump()),
               QString::fromStdString(points.dump())});
    while (s.step()) {
        StoredFindKeys k;
        k.id = s.columnValue(0).toInt();
        k.name = s.columnValue(1).toString();
        k.discoverySecs = s.columnValue(2).toInt();
        k.roundedLatitude = s.columnValue(3).toDouble();
        k.roundedLongitude = s.columnValue(4).toDouble();
        // A NULL UUID becomes the empty string, which FindMatcher treats as having no UUID.
        k.uuid = s.columnValue(5).toOptionalString().value_or(QString());
        out.push_back(std::move(k));
    }
    return out;
}

QPair<double, double> roundPosition(AppDatabase &db, double lat, double lon) {
    // SQLite's ROUND is used here so archive positions are rounded exactly as loadFindKeys rounds
    // the stored ones, and positionKey then compares equal values.
    const Row r = db.querySql(QStringLiteral("SELECT ROUND(?, 4) AS rlat, ROUND(?, 4) AS rlon"), {lat, lon}).first();
    return {r.value(QStringLiteral("rlat")).toDouble(), r.value(QStringLiteral("rlon")).toDouble()};
}

static QVector<NamedRow> namedRows(AppDatabase &db, const QString &sql, const QString &column) {
    QVector<NamedRow> out;
    for (const Row &r : db.querySql(sql))
        out.push_back({r.value(QStringLiteral("id")).toInt(), r.value(column).toString()});
    return out;
}

QVector<NamedRow> loadProspectionNames(AppDatabase &db) {
    return namedRows(db, QStringLiteral("SELECT id, nazev_prospekce FROM prospections ORDER BY id"),
                     QStringLiteral("nazev_prospekce"));
}

QVector<NamedRow> loadTrackNames(AppDatabase &db) {
    return namedRows(db, QStringLiteral("SELECT id, nazev_trasy FROM tracks ORDER BY id"), QStringLiteral("nazev_trasy"));
}

QVector<StoredTrack> loadAllTracks(AppDatabase &db) {
    QVector<StoredTrack> out;
    // A missing start or end time stays missing, so TrackShape leaves it out of comparisons.
    auto secs = [](const std::optional<QDateTime> &dt) {
        return dt ? std::optional<qint64>(dt->toSecsSinceEpoch()) : std::nullopt;
    };
    for (const Track &t : db.getAllTracks())
        out.push_back({t.id, t.name, t.filename, t.pointsJson, static_cast<int>(t.pointCount), secs(t.startTime),
                       secs(t.endTime)});
    return out;
}

qint64 insertFind(AppDatabase &db, const NewFind &f) {
    FindsCompanion c;
    c.name = f.name;
    c.material = f.material;
    c.condition = f.condition;
    c.latitude = f.latitude;
    c.longitude = f.longitude;
    c.discoveryDate = fromSecs(f.discoverySecs);
    // Optional fields are set only when present; otherwise the companion keeps its defaults.
    if (f.depth)
        c.depth = f.depth;
    if (f.gpsAccuracy)
        c.gpsAccuracy = f.gpsAccuracy;
    if (f.gpsSatellites)
        c.gpsSatellites = f.gpsSatellites;
    if (f.gpsHdop)
        c.gpsHdop = f.gpsHdop;
    c.notes = f.notes;
    c.gpsSource = f.gpsSource;
    c.gpsFixQuality = f.gpsFixQuality;
    c.localityType = f.localityType;
    c.detectorType = f.detectorType;
    if (f.prospectionId)
        c.prospectionId = f.prospectionId;
    if (f.findUuid)
        c.findUuid = f.findUuid;
    return db.insertFind(c);
}

qint64 insertArea(AppDatabase &db, const NewArea &a) {
    ProspectionsCompanion c;
    c.name = a.name;
    c.description = a.description;
    c.pointsJson = a.pointsJson;
    c.pointCount = qint64(a.pointCount);
    c.color = a.color;
    if (a.createdAtSecs)
        c.createdAt = fromSecs(*a.createdAtSecs);
    return db.insertProspection(c);
}

qint64 insertTrack(AppDatabase &db, const NewTrack &t) {
    TracksCompanion c;
    c.name = t.name;
    c.filename = t.filename;
    c.localPath = t.localPath;
    c.pointsJson = t.pointsJson;
    c.pointCount = qint64(t.pointCount);
    if (t.startSecs)
        c.startTime = std::optional<QDateTime>(fromSecs(*t.startSecs));
    if (t.endSecs)
        c.endTime = std::optional<QDateTime>(fromSecs(*t.endSecs));
    return db.insertTrack(c);
}

void setFindUuid(AppDatabase &db, qint64 findId, const QString &uuid) {
    // The NULL test is needed because find_uuid != ? is not true on NULL. A row already holding
    // this UUID is left unwritten.
    db.executeSql(QStringLiteral("UPDATE finds SET find_uuid = ? WHERE id = ? AND (find_uuid IS NULL OR find_uuid != ?)"),
                  {uuid, findId, uuid});
}

void setTrackStart(AppDatabase &db, qint64 trackId, qint64 secs) {
    db.executeSql(QStringLiteral("UPDATE tracks SET start_time = ? WHERE id = ?"), {secs, trackId});
}

void setTrackEnd(AppDatabase &db, qint64 trackId, qint64 secs) {
    db.executeSql(QStringLiteral("UPDATE tracks SET end_time = ? WHERE id = ?"), {secs, trackId});
}

void setTrackName(AppDatabase &db, qint64 trackId, const QString &name) {
    db.executeSql(QStringLiteral("UPDATE tracks SET nazev_trasy = ? WHERE id = ?"), {name, trackId});
}

}  // namespace ImportRecords
