#pragma once
// Everything the statistics page shows, read in one go on a worker thread.
#include "database/database_provider.h"
#include "database/ordered_counts.h"
#include "database/tables/prospection.h"
#include "database/tables/track.h"
#include "screens/desktop/statistics/statistics_figures.h"

#include <optional>

class AppDatabase;

struct StatisticsData {
    qint64 totalFinds = 0;
    qint64 totalPhotos = 0;
    std::optional<QDateTime> latestFindDate;
    TextCounts materialCounts;
    TextCounts categoryCounts;
    QList<TimelineMonth> timeline;
    TextCounts conditionCounts;
    TextCounts findsByYear;
    TextCounts depthDistribution;
    QList<Prospection> prospections;
    IdCounts prospectionFindsCounts;
    QList<Track> tracks;
    // Derived once here, not at every paint.
    QString avgDepth;
    QList<StatisticsFigures::AreaRow> areaRows;
    StatisticsFigures::TrackTable trackTable;
};

// The twelve queries, one after the other, then the derived figures. Errors are passed on.
StatisticsData loadStatistics(AppDatabase &db, const QDateTime &now = QDateTime::currentDateTime());

// What the worker hands back: the data, or the error's text.
struct StatisticsOutcome {
    std::optional<StatisticsData> data;
    QString error;
};
// Opens its own AppDatabase on the file and catches everything.
StatisticsOutcome loadStatisticsFromFile(const QString &databaseFile);
// The same on a worker's lease, held until the read is over (a restore waits for it).
StatisticsOutcome loadStatisticsWithLease(DatabaseLease lease);
