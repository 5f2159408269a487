#pragma once
#include "database/app_database.h"
#include "database/database_provider.h"

#include <QList>
#include <QObject>
#include <any>
#include <functional>
#include <optional>

// The loaded finds: one page of the finds list, or every find for the map. A load notifies
// twice (loading, then loaded or failed); a failure is kept as error() and not passed on.
// The last load started wins: a map load still running on its worker when another load starts
// is dropped when it finishes.
class FindsProvider : public QObject {
    Q_OBJECT
public:
    // Reads every find for the map from the database file at a path; runs on a worker thread.
    using MapLoader = std::function<QList<Find>(const QString &databasePath)>;
    // Runs on the worker after the rows are read, with them; what it returns is kept beside the
    // list as prepared() (what a screen wants to build once per list, away from the UI thread).
    using MapPrepare = std::function<std::any(const QList<Find> &finds)>;
    // Runs on a second worker at the same time as the rows are read (with its own connection to
    // the file), for what can be built from a lighter query; its result goes to the prepare step.
    using MapBeside = std::function<std::any(const QString &databasePath)>;
    using MapCombine = std::function<std::any(const QList<Find> &finds, std::any beside)>;

    // A replaced list at least this long is freed on a worker thread.
    static constexpr qsizetype kReleaseOnWorkerFrom = 5000;

    explicit FindsProvider(QObject *parent = nullptr);
    ~FindsProvider() override;

    const QList<Find> &finds() const { return m_finds; }
    bool isLoading() const { return m_isLoading; }
    // The text of the last failed load; none after a successful one.
    const std::optional<QString> &error() const { return m_error; }
    // Whether the last page came back full.
    bool hasMore() const { return m_hasMore; }
    // Changes whenever the list is replaced, so holders of derived data can tell it is stale.
    quint64 generation() const { return m_generation; }
    // What the prepare step of the map load that gave the current list returned (empty after
    // any other load).
    const std::any &prepared() const { return m_prepared; }

    void loadFinds(AppDatabase &database, qint64 limit = 50, qint64 offset = 0,
                   const std::optional<QString> &searchQuery = std::nullopt,
                   const std::optional<QString> &materialFilter = std::nullopt,
                   std::optional<qint64> categoryFilter = std::nullopt,
                   std::optional<bool> favoritesOnly = std::nullopt,
                   const QString &sortBy = QStringLiteral("discoveryDate"), bool ascending = false);
    void loadFinds(AppDatabase &database, const FindQuery &query);
    // Every find in table order; hasMore() is left as it was.
    void loadAllForMap(AppDatabase &database);
    // The same on a worker with its own connection to the leased file; returns at once. The
    // result is applied (and notified) on this object's thread unless a later load has started
    // meanwhile. The lease is held until the worker is done, so a restore waits for it.
    void loadAllForMapInBackground(DatabaseLease lease, MapPrepare prepare = {});
    // The same with a job beside the row load; combine gets the rows and what beside returned
    // (an empty any when beside failed).
    void loadAllForMapInBackground(DatabaseLease lease, MapBeside beside, MapCombine combine);
    // The map screen has gone: a map load still running is dropped when it ends, and every find
    // loaded for the map, while the list still holds them, is let go (the list becomes empty and
    // the provider notifies). A page loaded since stays. The rows are freed on a worker.
    void releaseMapList();
    // Whether the list holds what a map load gave.
    bool holdsMapList() const { return m_listFromMap; }
    // Replaces the worker's reading step (tests hold it back or make it fail).
    void setMapLoader(MapLoader loader);

signals:
    void changed();

private:
    template <typename Load>
    bool run(Load &&load);
    // The list and what a map load prepared beside it; the old ones are freed on a worker
    // when they are large.
    void replaceList(QList<Find> rows, std::any prepared = {});

    QList<Find> m_finds;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_hasMore = false;
    quint64 m_generation = 0;
    quint64 m_loadSerial = 0;
    quint64 m_mapLoadSerial = 0;  // of the last map load started on a worker
    bool m_listFromMap = false;
    std::any m_prepared;
    MapLoader m_mapLoader;
};
