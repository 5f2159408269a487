#include "services/import_records.h"

#include "database/app_database.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace ImportRecords {

namespace {
QDateTime fromSecs(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs); }
}  // namespace

QVector<StoredFindKeys> loadFindKeys(AppDatabase &db, const ArchiveFindKeys &archive) {
    const QString select = QStringLiteral(
        "SELECT id, nazev, datum_nalezeni, ROUND(latitude, 4) AS rlat, ROUND(longitude, 4) AS rlon, find_uuid "
        "FROM finds WHERE ");
    QHash<qint64, StoredFindKeys> byId;
    const QString id = QStringLiteral("id"), nazev = QStringLiteral("nazev"), datum = QStringLiteral("datum_nalezeni"),
                  lat = QStringLiteral("rlat"), lon = QStringLiteral("rlon"), uuid = QStringLiteral("find_uuid");
    auto take = [&](const QList<Row> &rows) {
        for (const Row &r : rows) {
            const qint64 key = r.value(id).toInt();
            if (byId.contains(key))
                continue;
            StoredFindKeys k;
            k.id = key;
            k.name = r.value(nazev).toString();
            k.discoverySecs = r.value(datum).toInt();
            k.roundedLatitude = r.value(lat).toDouble();
            k.roundedLongitude = r.value(lon).toDouble();
            k.uuid = r.value(uuid).toOptionalString().value_or(QString());
            byId.insert(key, std::move(k));
        }
    };

    // UUIDs: one probe of the UUID index each, all bound as one JSON list.
    if (!archive.uuids.isEmpty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const QString &u : archive.uuids)
            list.push_back(u.toStdString());
        take(db.querySql(select + QStringLiteral("find_uuid IN (SELECT value FROM json_each(?))"),
                         {QString::fromStdString(list.dump())}));
    }
    // Local days: runs of consecutive days as stretches of discovery time, from its index.
    QList<qint64> days(archive.days.cbegin(), archive.days.cend());
    std::sort(days.begin(), days.end());
    for (qsizetype i = 0; i < days.size();) {
        qsizetype j = i;
        while (j + 1 < days.size() && days[j + 1] == days[j] + 1)
            ++j;
        const qint64 from = QDate::fromJulianDay(days[i]).startOfDay().toSecsSinceEpoch();
        const qint64 to = QDate::fromJulianDay(days[j] + 1).startOfDay().toSecsSinceEpoch();
        take(db.querySql(select + QStringLiteral("datum_nalezeni >= ? AND datum_nalezeni < ?"), {from, to}));
        i = j + 1;
    }
    // Positions: equal four-decimal roundings lie at most 0.0001 degrees apart, so the finds
    // within twice that, from the position index, hold every candidate.
    if (!archive.positions.isEmpty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto &[la, lo] : archive.positions)
            list.push_back({la, lo});
        take(db.querySql(
            QStringLiteral("SELECT DISTINCT f.id AS id, f.nazev AS nazev, f.datum_nalezeni AS datum_nalezeni, "
                           "ROUND(f.latitude, 4) AS rlat, ROUND(f.longitude, 4) AS rlon, f.find_uuid AS find_uuid "
                           "FROM json_each(?) AS p CROSS JOIN finds AS f "
                           "WHERE f.latitude BETWEEN p.value ->> 0 - 0.0002 AND p.value ->> 0 + 0.0002 "
                           "AND f.longitude BETWEEN p.value ->> 1 - 0.0002 AND p.value ->> 1 + 0.0002"),
            {QString::fromStdString(list.dump())}));
    }

    QList<qint64> ids = byId.keys();
    std::sort(ids.begin(), ids.end());
    QVector<StoredFindKeys> out;
    out.reserve(ids.size());
    for (qint64 k : ids)
        out.push_back(std::move(byId[k]));
    return out;
}

QPair<double, double> roundPosition(AppDatabase &db, double lat, double lon) {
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
