#include "providers/finds_provider.h"

#include "providers/finds_provider_release.h"

#include "utils/errors.h"
#include "utils/worker_pool.h"

#include <QFutureWatcher>
#include <QtConcurrentRun>
#include <exception>
#include <future>
#include <utility>

namespace {
QString errorTextOf(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const KelmoraError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Exception: unknown failure");
    }
}

struct MapLoadOutcome {
    QList<Find> finds;
    std::any prepared;
    std::optional<QString> error;
};
}  // namespace

FindsProvider::FindsProvider(QObject *parent) : QObject(parent) {
    m_mapLoader = [](const QString &path) {
        AppDatabase database(path);
        QList<Find> rows = database.getFindsForMap();
        database.close();
        return rows;
    };
}

FindsProvider::~FindsProvider() = default;

void FindsProvider::replaceList(QList<Find> rows, std::any prepared) {
    QList<Find> old = std::exchange(m_finds, std::move(rows));
    std::any oldPrepared = std::exchange(m_prepared, std::move(prepared));
    ++m_generation;
    m_listFromMap = false;
    // Freeing every find of the map's list (and what was built from it) takes a good part of a
    // second; a worker does it, so a page replacing it shows at once (the rows are shared by
    // count, safe to drop anywhere), and hands the memory back, so that the next visit of the
    // map does not add its own.
    if (old.size() >= kReleaseOnWorkerFrom)
        CatalogueRelease::onWorker(std::move(old), std::move(oldPrepared));
}

void FindsProvider::releaseMapList() {
    bool notify = false;
    if (m_isLoading && m_mapLoadSerial == m_loadSerial) {
        ++m_loadSerial;  // its rows are freed on arrival
        m_isLoading = false;
        notify = true;
    }
    if (m_listFromMap) {
        replaceList({});
        notify = true;
    }
    if (notify)
        emit changed();
}

template <typename Load>
bool FindsProvider::run(Load &&load) {
    ++m_loadSerial;  // whatever runs on a worker now is overtaken
    m_isLoading = true;
    m_error.reset();
    emit changed();
    try {
        load();
        m_isLoading = false;
        emit changed();
        return true;
    } catch (...) {
        m_error = errorTextOf(std::current_exception());
    }
    m_isLoading = false;
    emit changed();
    return false;
}

void FindsProvider::loadFinds(AppDatabase &database, qint64 limit, qint64 offset,
                              const std::optional<QString> &searchQuery,
                              const std::optional<QString> &materialFilter,
                              std::optional<qint64> categoryFilter, std::optional<bool> favoritesOnly,
                              const QString &sortBy, bool ascending) {
    loadFinds(database, FindQuery{limit, offset, searchQuery, materialFilter, categoryFilter,
                                  favoritesOnly, sortBy, ascending});
}

void FindsProvider::loadFinds(AppDatabase &database, const FindQuery &query) {
    run([&] {
        QList<Find> rows = database.getAllFinds(query);
        m_hasMore = rows.size() == query.limit;
        replaceList(std::move(rows));
    });
}

void FindsProvider::loadAllForMap(AppDatabase &database) {
    run([&] {
        QList<Find> rows = database.getFindsForMap();
        replaceList(std::move(rows));
        m_listFromMap = true;
    });
}

void FindsProvider::setMapLoader(MapLoader loader) {
    if (loader)
        m_mapLoader = std::move(loader);
}

void FindsProvider::loadAllForMapInBackground(DatabaseLease lease, MapPrepare prepare) {
    if (!prepare) {
        loadAllForMapInBackground(std::move(lease), MapBeside(), MapCombine());
        return;
    }
    loadAllForMapInBackground(std::move(lease), MapBeside(),
                              [prepare](const QList<Find> &finds, std::any) { return prepare(finds); });
}

void FindsProvider::loadAllForMapInBackground(DatabaseLease lease, MapBeside beside, MapCombine combine) {
    const quint64 serial = ++m_loadSerial;
    m_mapLoadSerial = serial;
    m_isLoading = true;
    m_error.reset();
    emit changed();

    auto *watcher = new QFutureWatcher<MapLoadOutcome>(this);
    connect(watcher, &QFutureWatcher<MapLoadOutcome>::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        try {
            // Taken out of the future, so that rows dropped here are freed on a worker.
            MapLoadOutcome outcome = watcher->future().takeResult();
            if (serial != m_loadSerial) {
                // A later load owns the list and the flags.
                CatalogueRelease::onWorker(std::move(outcome.finds), std::move(outcome.prepared));
                return;
            }
            if (outcome.error) {
                m_error = outcome.error;
            } else {
                replaceList(std::move(outcome.finds), std::move(outcome.prepared));
                m_listFromMap = true;
            }
        } catch (...) {
            if (serial != m_loadSerial)
                return;
            m_error = errorTextOf(std::current_exception());
        }
        m_isLoading = false;
        emit changed();
    });
    MapLoader loader = m_mapLoader;
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [loader, lease = std::move(lease), beside, combine]() mutable {
        const DatabaseLease held = std::move(lease);  // released when this returns, the side job included
        const QString databasePath = held.filePath();
        MapLoadOutcome outcome;
        // Its own thread, not the pool's: waiting for it from a pool thread cannot starve it.
        std::future<std::any> side;
        if (beside)
            side = std::async(std::launch::async, [beside, databasePath] { return beside(databasePath); });
        try {
            if (!held.isValid())
                throw StateError(QStringLiteral("No database lease"));
            outcome.finds = loader(databasePath);
            std::any besideResult;
            if (side.valid()) {
                try {
                    besideResult = side.get();
                } catch (const std::exception &e) {
                    qWarning("map load: side job failed: %s", e.what());
                }
            }
            if (combine)
                outcome.prepared = combine(outcome.finds, std::move(besideResult));
        } catch (...) {
            if (side.valid())
                side.wait();
            outcome.finds.clear();
            outcome.prepared.reset();
            outcome.error = errorTextOf(std::current_exception());
        }
        // The rows as SQLite gave them, and what the cluster index was built in, were freed on
        // this thread and the side job's: handed back now, or they stay resident while the map
        // is shown, in whichever arena those threads drew from this time.
        if (outcome.finds.size() >= kReleaseOnWorkerFrom)
            CatalogueRelease::returnFreedMemory();
        return outcome;
    }));
}
