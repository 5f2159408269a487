/*
 * Builds tile request addresses for the three map styles and fetches tile images through
 * CachingTileProvider. fetch reads the store and decodes on a worker. A fresh entry that decodes
 * is renewed and returned; anything else goes to request_, which sends the HTTP GET on the UI
 * thread. A second worker then decodes the answer, stores a good 200 body or falls back to the
 * stale entry. Results return to the UI thread through onWorker and reach the caller's callback
 * only while its context object lives. forDetailMap puts an 8 MiB memory store in front of a file
 * store, or uses memory alone when the folder cannot be used.
 */
#include "map/tile_provider.h"

#include "utils/implementation_settings.h"
#include "utils/worker_pool.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrentRun>

namespace MapTileStyles {
QString toText(MapTileStyle style) {
    switch (style) {
    case MapTileStyle::osm: return QStringLiteral("MapTileStyle.osm");
    case MapTileStyle::openTopo: return QStringLiteral("MapTileStyle.openTopo");
    case MapTileStyle::esriSatellite: return QStringLiteral("MapTileStyle.esriSatellite");
    }
    // Reached only for a value outside the enum, giving an empty string.
    return {};
}

QString pathTemplate(MapTileStyle style) {
    switch (style) {
    case MapTileStyle::osm:
    // Both share one path; the satellite path puts y before x.
    case MapTileStyle::openTopo: return QStringLiteral("/{z}/{x}/{y}.png");
    case MapTileStyle::esriSatellite:
        return QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}");
    }
    return {};
}

int maxNativeZoom(MapTileStyle style) {
    switch (style) {
    case MapTileStyle::osm: return 19;
    case MapTileStyle::openTopo: return 17;
    case MapTileStyle::esriSatellite: return 18;
    }
    // An out-of-range value falls back to the highest zoom of the three.
    return 19;
}

// Replaces every occurrence of each placeholder, so "/{z}/{x}/{y}.png" with z=3, x=4, y=2 becomes
// "/3/4/2.png"; a template lacking one is left as it is.
QString tileUrl(const QString &urlTemplate, int z, int x, int y) {
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}
}  // namespace MapTileStyles

MapTileServices MapTileServices::defaults() {
    return {QString::fromLatin1(ImplementationSettings::kOsmTileTemplate),
            QString::fromLatin1(ImplementationSettings::kOpenTopoTileTemplate),
            QString::fromLatin1(ImplementationSettings::kEsriSatelliteTileTemplate)};
}

// The address is joined to the path with no separator added, so it must not end in a slash.
MapTileServices MapTileServices::atAddress(const QString &address) {
    return {address + MapTileStyles::pathTemplate(MapTileStyle::osm),
            address + MapTileStyles::pathTemplate(MapTileStyle::openTopo),
            address + MapTileStyles::pathTemplate(MapTileStyle::esriSatellite)};
}

QString MapTileServices::urlTemplate(MapTileStyle style) const {
    switch (style) {
    case MapTileStyle::osm: return osm;
    case MapTileStyle::openTopo: return openTopo;
    case MapTileStyle::esriSatellite: return esriSatellite;
    }
    return osm;
}

// ---- caching provider ----

CachingTileProvider::CachingTileProvider(std::shared_ptr<TileStore> store, const QString &clientName,
                                         const QString &applicationId, TileClock clock)
    : store_(std::move(store)),
      clock_(clock ? std::move(clock) : systemTileClock()),
      network_(new QNetworkAccessManager()) {
    // Both parts are needed; with either empty no User-Agent header is set until setUserAgent.
    if (!clientName.isEmpty() && !applicationId.isEmpty())
        userAgent_ = clientName + QStringLiteral(" (") + applicationId + QLatin1Char(')');
    // Redirects are followed except those that lower security, such as HTTPS to HTTP.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

CachingTileProvider::~CachingTileProvider() {
    // Replies still running are aborted with their manager; their callbacks never run.
    delete network_;
}

// The URL itself is the key, so each distinct URL, query included, is its own entry.
QString CachingTileProvider::keyFor(const QString &url) { return url; }

namespace {
// Empty or undecodable bytes give a null image, which callers treat as a miss or failure.
QImage decode(const QByteArray &data) {
    QImage img;
    if (!data.isEmpty())
        img.loadFromData(data);
    return img;
}

// What the store held for a request: a fresh tile decoded, or what may stand in for a failure.
struct Lookup {
    QImage image;                     // set when a fresh entry decoded
    std::optional<CachedTile> stale;  // the entry kept for a failed request
};

// Runs `job` on a worker and hands its result to `then` on the UI thread while `owner` lives.
template <typename Result, typename Job, typename Then>
void onWorker(QObject *owner, Job job, Then then) {
    // Parented to owner and connected with owner as context, so if owner dies first the callback
    // never runs.
    auto *watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, owner, [watcher, then]() mutable {
        watcher->deleteLater();
        try {
            // takeResult moves the result out; an exception from then is logged, not passed to the
            // event loop.
            then(watcher->future().takeResult());
        } catch (const std::exception &e) {
            qWarning("tile callback failed: %s", e.what());
        }
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), std::move(job)));
}
}  // namespace

// Reading the store (a file, on a miss of the memory level) and decoding run on workers: the
// opening view asks for some seventy tiles at once, and decoding them on the UI thread would
// hold it for a visible moment.
void CachingTileProvider::fetch(const QString &url, QObject *context, Callback done) {
    const QString key = keyFor(url);
    QPointer<QObject> guard(context);
    std::shared_ptr<TileStore> store = store_;
    if (!store) {
        // Without a store there is nothing to fall back on, so the request goes straight to the
        // network.
        request_(url, key, std::nullopt, guard, std::move(done));
        return;
    }
    // Taken on the calling thread from clock_, so a test clock decides freshness.
    const QDateTime now = clock_();
    // network_ lives as long as this provider: a lookup ending after it is dropped.
    onWorker<Lookup>(
        network_,
        [store, key, now] {
            Lookup out;
            std::optional<CachedTile> stored = store->read(key);
            // Fresh means staleAt later than now; renewing at day 0 moves staleAt to day 30.
            if (stored && stored->staleAt > now) {
                out.image = decode(stored->data);
                if (!out.image.isNull()) {
                    stored->staleAt = now.addSecs(kStaleSeconds);
                    store->renew(*stored);
                    return out;
                }
                // A fresh entry that does not decode is deleted and dropped, so it cannot stand in
                // for a failure.
                store->remove(key);
                stored.reset();
            }
            out.stale = std::move(stored);
            return out;
        },
        [this, url, key, guard, done, store](Lookup found) mutable {
            if (!found.image.isNull()) {
                if (guard)
                    done({true, found.image, true});
                return;
            }
            // The store is passed on so a good answer is written to it; the no-store path leaves
            // it empty.
            request_(url, key, std::move(found.stale), guard, std::move(done), store);
        });
}

void CachingTileProvider::request_(const QString &url, const QString &key, std::optional<CachedTile> stored,
                                   QPointer<QObject> guard, Callback done, std::shared_ptr<TileStore> store) {
    QNetworkRequest request{QUrl(url)};
    if (!userAgent_.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
    // Bypasses the network manager's own cache; caching happens only through the store.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A timeout ends with no HTTP status, which counts as no answer (status 0) below.
    request.setTransferTimeout(30000);
    QNetworkReply *reply = network_->get(request);
    // Counts every network request, including those made after a store miss.
    ++requestsStarted_;
    // deleteLater only queues deletion, so the handler below can still read the reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // The store is held by the request itself: it outlives the screen that made it.
    TileClock clock = clock_;
    // network_ as context stops this handler once the destructor deletes the manager.
    QObject::connect(reply, &QNetworkReply::finished, network_, [this, reply, store, clock, key, stored, guard, done] {
        // A dead context skips the body read and decoding altogether.
        if (!guard)
            return;
        const QVariant statusVar = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusVar.isValid() ? statusVar.toInt() : 0;
        // Read on the UI thread, which owns the reply; only the bytes go to the worker.
        QByteArray body = reply->readAll();
        onWorker<TileResult>(
            network_,
            [store, clock, key, stored, status, body] {
                if (status == 200) {
                    QImage img = decode(body);
                    if (!img.isNull()) {
                        if (store)
                            store->write({key, body, clock().addSecs(kStaleSeconds)});
                        return TileResult{true, img, false};
                    }
                }
                const bool noAnswer = status == 0;
                // A stale copy stands in only for no answer, 404 or 304; a 500, for example, fails
                // even with one stored.
                if ((noAnswer || status == 404 || status == 304) && stored) {
                    QImage img = decode(stored->data);
                    if (!img.isNull())
                        return TileResult{true, img, true};
                }
                return TileResult{false, {}, false};
            },
            [guard, done, store](TileResult result) {
                if (guard)
                    done(result);
            });
    });
}

namespace TileProviders {
QString defaultUserAgent() { return ImplementationSettings::userAgent(); }

std::shared_ptr<CachingTileProvider> forDetailMap(const QString &clientName, const QString &applicationId,
                                                  const QString &cacheFolder) {
    std::shared_ptr<TileStore> store;
    // open returns null when the folder is empty or not writable, leaving the memory store alone.
    if (auto files = FileTileStore::open(cacheFolder)) {
        store = std::make_shared<TwoLevelTileStore>(std::make_shared<MemoryTileStore>(8 * 1024 * 1024), files);
        // The stale scan reads every file: on a worker, not awaited; lookups work meanwhile.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Not awaited; files is captured so the store outlives the provider while the scan runs.
        WorkerPool::instance()->start([files, now] {
            try {
                files->cleanStale(now);
            } catch (const std::exception &e) {
                qWarning("detail map: tile clean-up failed: %s", e.what());
            }
        });
    } else
        store = std::make_shared<MemoryTileStore>(8 * 1024 * 1024);
    // The default clock is the system clock.
    return std::make_shared<CachingTileProvider>(store, clientName, applicationId);
}
}  // namespace TileProviders
