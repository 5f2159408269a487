/*
 * Reads every statistics figure through one AppDatabase and wraps that read for a worker.
 * loadStatisticsFromFile opens its own database on the file and turns any exception into error
 * text, and loadStatisticsWithLease keeps its lease held across that call, answering with an error
 * when the lease is invalid.
 */
#include "screens/desktop/statistics/statistics_data.h"

#include "database/app_database.h"

StatisticsData loadStatistics(AppDatabase &db, const QDateTime &now) {
    StatisticsData d;
    d.totalFinds = db.countFinds();
    d.totalPhotos = db.countPhotos();
    d.materialCounts = db.getMaterialCounts();
    d.categoryCounts = db.getCategoryCounts();
    d.timeline = db.getFindsTimeline(now);
    d.conditionCounts = db.getConditionCounts();
    d.findsByYear = db.getFindsByYear();
    d.depthDistribution = db.getDepthDistribution();
    d.prospections = db.getAllProspections();
    d.prospectionFindsCounts = db.getProspectionFindsCounts();
    d.tracks = db.getAllTracks();
    // Latest find: the finds sorted by discoveryDate, newest first, limited to one; with no finds
    // latestFindDate stays empty.
    const QList<Find> latest = db.getAllFinds(FindQuery{.limit = 1, .sortBy = QStringLiteral("discoveryDate"), .ascending = false});
    if (!latest.isEmpty())
        d.latestFindDate = latest.first().discoveryDate;

    // The derived figures come last, as they read only fields filled above.
    d.avgDepth = StatisticsFigures::avgDepth(d.depthDistribution);
    d.areaRows = StatisticsFigures::areaRows(d.prospections, d.prospectionFindsCounts);
    d.trackTable = StatisticsFigures::trackTable(d.tracks);
    return d;
}

StatisticsOutcome loadStatisticsFromFile(const QString &databaseFile) {
    StatisticsOutcome outcome;
    try {
        AppDatabase db(databaseFile);
        outcome.data = loadStatistics(db);
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
    } catch (...) {
        outcome.error = QStringLiteral("Exception: unknown error");
    }
    return outcome;
}

StatisticsOutcome loadStatisticsWithLease(DatabaseLease lease) {
    // Moving the lease into a local keeps it held until this function returns, after the whole
    // read.
    const DatabaseLease held = std::move(lease);
    if (!held.isValid())
        return {std::nullopt, QStringLiteral("Bad state: No database lease")};
    return loadStatisticsFromFile(held.filePath());
}
