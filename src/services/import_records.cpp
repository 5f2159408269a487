#include "services/import_records.h"

#include "database/app_database.h"

#include <QDateTime>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace ImportRecords {

namespace {
QDateTime fromSecs(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs); }
}  // namespace

namespace {

// trunc(v), clamped as SQLite's CAST(... AS INTEGER) clamps.
qint64 truncated(double v) {
    if (!(v > -9.2e18))
        return std::numeric_limits<qint64>::min();
    if (!(v < 9.2e18))
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(v);
}

std::string jsonList(const QSet<qint64> &values) {
    std::string out = "[";
    for (qint64 v : values) {
        if (out.size() > 1)
            out += ',';
        out += std::to_string(v);
    }
    return out + "]";
}

}  // namespace

QVector<StoredFindKeys> loadFindKeys(AppDatabase &db, const ArchiveFindKeys &archive) {
    // Local days as UTC day numbers, one day wider on each side: the stored side is tested
    // with SQLite's truncating division and the zone's offset is at most a day.
    QSet<qint64> utcDays;
    for (qint64 julian : archive.days) {
        const QDate day = QDate::fromJulianDay(julian);
        const qint64 from = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch() / 86400 - 2;
        const qint64 to = QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch() / 86400 + 2;
        for (qint64 d = from; d <= to; ++d)
            utcDays.insert(d);
    }
    // Equal four-decimal roundings lie at most 0.0001 apart: two steps of 0.0001 either way
    // cover them whatever the truncation does.
    QSet<qint64> lats, lons;
    for (const auto &[lat, lon] : archive.positions) {
        const qint64 la = truncated(lat * 10000.0), lo = truncated(lon * 10000.0);
        for (qint64 d = -2; d <= 2; ++d) {
            lats.insert(la + d);
            lons.insert(lo + d);
        }
    }
    nlohmann::json uuids = nlohmann::json::array();
    for (const QString &u : archive.uuids)
        uuids.push_back(u.toStdString());
    const QList<Row> rows = db.querySql(
        QStringLiteral(
            "SELECT id, nazev, datum_nalezeni, ROUND(latitude, 4) AS rlat, ROUND(longitude, 4) AS rlon, find_uuid "
            "FROM finds WHERE CAST(datum_nalezeni / 86400 AS INTEGER) IN (SELECT value FROM json_each(?)) "
            "OR find_uuid IN (SELECT value FROM json_each(?)) "
            "OR (CAST(latitude * 10000 AS INTEGER) IN (SELECT value FROM json_each(?)) "
            "AND CAST(longitude * 10000 AS INTEGER) IN (SELECT value FROM json_each(?))) "
            "ORDER BY id"),
        {QString::fromStdString(jsonList(utcDays)), QString::fromStdString(uuids.dump()),
         QString::fromStdString(jsonList(lats)), QString::fromStdString(jsonList(lons))});
    QVector<StoredFindKeys> out;
    out.reserve(rows.size());
    const QString id = QStringLiteral("id"), nazev = QStringLiteral("nazev"), datum = QStringLiteral("datum_nalezeni"),
                  lat = QStringLiteral("rlat"), lon = QStringLiteral("rlon"), uuid = QStringLiteral("find_uuid");
    for (const Row &r : rows) {
        StoredFindKeys k;
        k.id = r.value(id).toInt();
        k.name = r.value(nazev).toString();
        k.discoverySecs = r.value(datum).toInt();
        k.roundedLatitude = r.value(lat).toDouble();
        k.roundedLongitude = r.value(lon).toDouble();
        k.uuid = r.value(uuid).toOptionalString().value_or(QString());
        out.push_back(std::move(k));
    }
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
    for (const Track &t : db.getAllTracks())
        out.push_back({t.id, t.name, t.filename, t.pointsJson, static_cast<int>(t.pointCount)});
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
