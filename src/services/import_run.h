#pragma once
// One run of the archive import over an opened archive and its parsed document: the areas,
// then the tracks (the document's, data.gpx's, the other GPX files), then the finds with their
// photos, in transactions of bounded size. Internal to ImportServiceDesktop.
#include "services/archive_document.h"
#include "services/archive_values.h"
#include "services/import_matching.h"
#include "services/import_records.h"
#include "services/import_service_desktop.h"
#include "services/mobile_archive.h"
#include "utils/point_list.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

class AppDatabase;
class PhotoImportBatch;
class PhotoService;

class ImportRun {
public:
    ImportRun(AppDatabase &db, PhotoService &photos, const MobileArchive &archive, const ArchiveDocument &doc,
              bool skipFinds, bool skipAreas, bool skipTracks, const ImportProgress &progress,
              const ImportBatchLimits &batchLimits)
        : db(db), photos(photos), archive(archive), doc(doc), skipFinds(skipFinds), skipAreas(skipAreas),
          skipTracks(skipTracks), progress(progress), batchLimits(batchLimits) {}

    // Throws what ends the import; every smaller failure is a warning or a log line.
    void run();

    int imported = 0;
    int skipped = 0;
    ImportWarnings warnings;

private:
    using Json = ArchiveValues::Json;

    AppDatabase &db;
    PhotoService &photos;
    const MobileArchive &archive;
    const ArchiveDocument &doc;
    bool skipFinds, skipAreas, skipTracks;
    const ImportProgress &progress;
    const ImportBatchLimits batchLimits;
    QHash<qint64, qint64> areaIds;  // mobile id -> desktop id

    void importAreas();

    // Stored tracks and those written in this run: a track is a duplicate only of one with
    // its name and its points.
    ImportMatching::TrackIndex trackIndex;
    QHash<QString, QVector<qint64>> trackFiles;
    // The stored name of an existing track, after renames earlier in this run.
    QHash<qint64, QString> renamed;
    QString currentName(qint64 id, const QString &stored) const { return renamed.value(id, stored); }

    qint64 insertAndIndex(const ImportRecords::NewTrack &t, const QVector<GeoPoint> &points,
                          const ImportMatching::TrackShape &shape);
    template <typename Step>
    void inBatches(qsizetype n, Step &&step);
    void importTracks();

    void importFinds();
    static bool carriesPhotos(const Json &find) { return find.is_object() && !ArchiveValues::isAbsent(find, "foto_files"); }
    void importFindWhole(const Json &find, int total, std::optional<ImportMatching::FindMatcher> &matcher,
                         PhotoImportBatch &photoBatch);
    // The UUID and id of the inserted find; nothing when the find was skipped.
    std::optional<QPair<QString, qint64>> importFind(const Json &find, int total,
                                                    std::optional<ImportMatching::FindMatcher> &matcher,
                                                    PhotoImportBatch &photoBatch);
    void importPhoto(qint64 findId, const QString &item, PhotoImportBatch &photoBatch);
};
