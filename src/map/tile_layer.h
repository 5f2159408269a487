#pragma once
// The raster tile layer: which tiles a camera needs, loading them through a provider with
// throttled updates, keeping and pruning them around the view, and drawing them with a fade-in.
#include "map/map_geometry.h"
#include "map/tile_provider.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <memory>

class QPainter;

class TileLayer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString identity;     // a new identity means a new layer (no old tile shown again)
        QString urlTemplate;  // with {z}, {x} and {y}
        int maxNativeZoom = 19;  // above it the tiles of this zoom are scaled up
        int minZoom = 0;
        int maxZoom = 19;
        int keepBuffer = 5;   // rows and columns kept beyond the view when it moves away
        int panBuffer = 2;    // rows and columns loaded beyond the view
        int throttleMs = 200;
        int fadeInMs = 100;
    };
    static Options forStyle(MapTileStyle style, const MapTileServices &services);

    TileLayer(Options options, std::shared_ptr<TileProvider> provider, QObject *parent = nullptr);

    const Options &options() const { return options_; }
    // A new provider: tiles loaded so far stay; those that failed or are still on their way are
    // asked of it at the next update (a provider over another store may have them).
    void setProvider(std::shared_ptr<TileProvider> provider);
    std::shared_ptr<TileProvider> provider() const { return provider_; }
    void setFadeInMs(int ms) { options_.fadeInMs = ms; }
    void setThrottleMs(int ms) { options_.throttleMs = ms; }

    // The camera moved: the first change of a quiet period is handled at once, later ones
    // within the throttle time are collapsed into the last, handled when it ends.
    void cameraChanged(const MapCamera &camera);
    // The same update at once, outside the throttle (after a provider change).
    void refresh(const MapCamera &camera);
    void paint(QPainter &painter, const MapCamera &camera) const;
    // The zoom of the tiles fetched for a camera zoom (rounded, at most the native maximum).
    int tileZoomFor(double zoom) const;

    int loadedCount() const;
    int loadingCount() const;
    int failedCount() const;
    bool isSettled() const;  // nothing loading
    bool fading() const;

signals:
    void repaintNeeded();
    void settled();

private:
    enum class State { Loading, Loaded, Failed };
    struct Tile {
        int z = 0, x = 0, y = 0;
        State state = State::Loading;
        QPixmap pixmap;
        qint64 loadedAt = 0;
        quint64 request = 0;  // the answer that counts; an older one is ignored
    };
    static quint64 keyOf(int z, int x, int y) { return (quint64(z) << 48) | (quint64(x) << 24) | quint64(y); }
    void apply(const MapCamera &camera);
    void onLoaded(quint64 key, quint64 request, const TileResult &result);
    void pruneOtherZooms();
    struct Range {
        int z = 0, x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    };
    Range visibleRange(const MapCamera &camera, int z, int margin) const;

    Options options_;
    std::shared_ptr<TileProvider> provider_;
    QHash<quint64, Tile> tiles_;
    int currentZoom_ = -1;
    Range visible_;
    QTimer throttle_;
    QTimer fadeTimer_;
    MapCamera pending_;
    bool hasPending_ = false;
    quint64 requestSerial_ = 0;
    QElapsedTimer clock_;
};
