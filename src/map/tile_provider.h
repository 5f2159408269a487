#pragma once
// Tile styles, their request templates, and the providers that fetch tile images: over HTTP
// with the program's User-Agent, through a tile store with the force-cache rule.
#include "map/tile_store.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;

enum class MapTileStyle { osm, openTopo, esriSatellite };

namespace MapTileStyles {
// "MapTileStyle.osm" and so on.
QString toText(MapTileStyle style);
// The request path appended to the service address, and the highest zoom the service serves.
QString pathTemplate(MapTileStyle style);
int maxNativeZoom(MapTileStyle style);
// Fills {z}, {x} and {y} of a template.
QString tileUrl(const QString &urlTemplate, int z, int x, int y);
}  // namespace MapTileStyles

// The full request templates of the three services. Defaults come from the implementation
// settings; tests point every style at 127.0.0.1.
struct MapTileServices {
    QString osm, openTopo, esriSatellite;
    static MapTileServices defaults();
    // Every style at one address, followed by its own path template.
    static MapTileServices atAddress(const QString &address);
    QString urlTemplate(MapTileStyle style) const;
};

// What a provider hands back for one tile.
struct TileResult {
    bool ok = false;
    QImage image;
    bool fromCache = false;
};

// Fetches tile images by address. Callbacks run on the provider's thread (the UI thread) and
// only while `context` is alive; a provider's store is used from its workers as well.
class TileProvider {
public:
    using Callback = std::function<void(const TileResult &)>;
    virtual ~TileProvider() = default;
    virtual void fetch(const QString &url, QObject *context, Callback done) = 0;
    // The "User-Agent" value every request carries; the tile layer sets the program's own
    // before the first request unless one is set already.
    virtual QString userAgent() const = 0;
    virtual void setUserAgent(const QString &value) = 0;
};

// HTTP fetching through a tile store with the force-cache rule:
// - a stored entry that is not stale is used without asking the server and written back with
//   a new stale moment (30 days on);
// - otherwise the tile is requested; only a 200 answer whose body decodes as an image is
//   stored, whatever cache headers the server sends;
// - when the request fails without an answer, or with 404 or 304, a stored (stale) entry is used.
// The store is read and written, and every tile decoded, on worker threads.
class CachingTileProvider : public TileProvider {
public:
    static constexpr qint64 kStaleSeconds = 2592000;  // 30 days

    // store may be null: fetch straight from the network. clientName and applicationId make the
    // "User-Agent" value "<client name> (<application id>)"; empty ones leave it unset.
    CachingTileProvider(std::shared_ptr<TileStore> store, const QString &clientName,
                        const QString &applicationId, TileClock clock = systemTileClock());
    ~CachingTileProvider() override;

    void fetch(const QString &url, QObject *context, Callback done) override;
    QString userAgent() const override { return userAgent_; }
    void setUserAgent(const QString &value) override { userAgent_ = value; }

    std::shared_ptr<TileStore> store() const { return store_; }
    void setStore(std::shared_ptr<TileStore> store) { store_ = std::move(store); }
    static QString keyFor(const QString &url);
    int requestsStarted() const { return requestsStarted_; }

private:
    // The network step, with the stored entry that may stand in for a failure.
    void request_(const QString &url, const QString &key, std::optional<CachedTile> stored, QPointer<QObject> guard,
                  Callback done, std::shared_ptr<TileStore> store = {});

    std::shared_ptr<TileStore> store_;
    QString userAgent_;
    TileClock clock_;
    QNetworkAccessManager *network_;
    int requestsStarted_ = 0;
};

namespace TileProviders {
// The program's "User-Agent" value from the implementation settings.
QString defaultUserAgent();
// The find detail's small map: its own small disk cache beside map_tiles (memory when there is
// no cache folder), the program's User-Agent.
std::shared_ptr<CachingTileProvider> forDetailMap(const QString &clientName, const QString &applicationId,
                                                  const QString &cacheFolder = TileCacheFolders::detailMapTiles());
}  // namespace TileProviders
