#pragma once
// Plain rows that the archive import reads and writes, and the one place that maps them to the
// data store's records and raw statements (import_records.cpp).
#include "utils/point_list.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

class AppDatabase;

namespace ImportRecords {

struct NewFind {
    QString name, material, condition;
    double latitude = 0, longitude = 0;
    qint64 discoverySecs = 0;
    std::optional<qint64> depth;
    std::optional<double> gpsAccuracy;
    std::optional<qint64> gpsSatellites;
    std::optional<double> gpsHdop;
    std::optional<QString> notes, gpsSource, gpsFixQuality, localityType, detectorType;  // written as null when absent
    std::optional<qint64> prospectionId;
    std::optional<QString> findUuid;
};

struct NewArea {
    QString name;
    std::optional<QString> description;
    QString pointsJson;
    int pointCount = 0;
    QString color;
    std::optional<qint64> createdAtSecs;
};

struct NewTrack {
    QString name, filename, localPath;
    QString pointsJson;
    int pointCount = 0;
    std::optional<qint64> startSecs, endSecs;
};

struct StoredFindKeys {
    qint64 id = 0;
    QString name;
    qint64 discoverySecs = 0;
    double roundedLatitude = 0, roundedLongitude = 0;  // ROUND(x, 4) as SQLite computes it
    QString uuid;  // empty when NULL
};

struct StoredTrack {
    qint64 id = 0;
    QString name, filename, pointsJson;
    int pointCount = 0;
    std::optional<qint64> startSecs, endSecs;
};

struct NamedRow {
    qint64 id = 0;
    QString name;
};

// What the archive's finds carry for the duplicate tests.
struct ArchiveFindKeys {
    QSet<QString> uuids;
    QSet<qint64> days;                         // Julian days of the local discovery dates
    QVector<QPair<double, double>> positions;  // latitude, longitude as the archive gives them
};

// Selects, each once per run; rows in id order unless said otherwise.
// The stored finds that can match an archive find by UUID, local day or rounded position
// (a superset: the matcher decides); the others could never match and are not read.
QVector<StoredFindKeys> loadFindKeys(AppDatabase &db, const ArchiveFindKeys &archive);
QVector<NamedRow> loadProspectionNames(AppDatabase &db);
QVector<NamedRow> loadTrackNames(AppDatabase &db);
// ROUND(lat, 4) and ROUND(lon, 4) by SQLite's own rounding, the one the stored side uses.
QPair<double, double> roundPosition(AppDatabase &db, double lat, double lon);
// Every track, newest creation first (the data store's getAllTracks).
QVector<StoredTrack> loadAllTracks(AppDatabase &db);

qint64 insertFind(AppDatabase &db, const NewFind &f);
qint64 insertArea(AppDatabase &db, const NewArea &a);
qint64 insertTrack(AppDatabase &db, const NewTrack &t);

void setFindUuid(AppDatabase &db, qint64 findId, const QString &uuid);
void setTrackStart(AppDatabase &db, qint64 trackId, qint64 secs);
void setTrackEnd(AppDatabase &db, qint64 trackId, qint64 secs);
void setTrackName(AppDatabase &db, qint64 trackId, const QString &name);

}  // namespace ImportRecords
