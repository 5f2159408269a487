#pragma once
// Page 1: every find as a marker on the slippy map, grouped into clusters, with the GPS tracks
// as lines and the prospection areas as filled polygons; a marker tap selects the find and shows
// its card, from which its detail opens. The left panel manages tracks, areas and the styles;
// what is done to a track or an area is MapOverlayActions', one for each kind.
//
// The screen is made anew at each visit and keeps nothing between them. After its first frame
// it starts the finds load on a worker (FindsProvider), which also builds the markers and their
// cluster index there, and loads the tracks and areas. Tiles are cached in memory and in
// map_tiles from the first request on; the stale tiles of map_tiles are deleted on a worker once
// the opening view's tiles are in.
#include "database/tables/find.h"
#include "map/map_view.h"
#include "map/tile_provider.h"
#include "screens/desktop/map/map_find_markers.h"
#include "screens/desktop/map/map_overlay_texts.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class AppContext;
class CenteredStateView;
class MapInfoCard;
class MapOverlayActions;
class MapSidePanel;
class QStackedLayout;
class QToolButton;
class Spinner;

class MapDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarkerBuildOnWorkerFrom = 5000;  // smaller lists are marked at once
    static constexpr int kTileCleanUpLatestMs = 3000;     // when the opening view never settles

    explicit MapDesktopScreen(AppContext *context, QWidget *parent = nullptr,
                              const MapTileServices &services = MapTileServices::defaults(),
                              const QString &tileCacheFolder = TileCacheFolders::mapTiles());
    ~MapDesktopScreen() override;

    // "loading", "error", "empty" or "map".
    QString bodyState() const;
    MapView *mapView() const { return view_; }
    MapController *controller() const { return controller_; }
    MapSidePanel *sidePanel() const { return panel_; }
    MapInfoCard *infoCard() const { return card_; }
    CenteredStateView *stateView() const { return stateView_; }
    std::optional<qint64> selectedFindId() const;
    bool isLoading() const { return isLoading_; }
    MapTileStyle tileStyle() const { return tileStyle_; }
    MarkerStyle markerStyle() const { return markerStyle_; }
    std::shared_ptr<TileStore> cacheStore() const { return cacheStore_; }
    // Decoded positions of a track / an area as drawn (none when it has no entry).
    std::optional<QVector<LatLng>> trackPoints(qint64 id) const { return overlayPoints_(MapOverlayKind::track, id); }
    std::optional<QVector<LatLng>> areaPoints(qint64 id) const { return overlayPoints_(MapOverlayKind::area, id); }

    void loadFinds();
    void fitBounds();
    void setTileStyle(MapTileStyle style);
    void setMarkerStyle(MarkerStyle style);

signals:
    // The screen's own finds load has finished (loaded, failed or overtaken).
    void findsLoaded();
    // The stale clean-up of the tile files has ended (at once when there is no file store).
    void tileCleanUpFinished();
    // Point lists of tracks or areas have been decoded and drawn.
    void pointListsDecoded();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void retranslate();
    void restyle();

private:
    void buildUi_();
    void connectOverlays_();
    void initDiskCache_();
    void startTileCleanUp_();
    void onFindsChanged_();
    void refreshBody_();
    void refreshOverlayLayers_();
    void refreshPanelRows_();
    void placeOverlays_();
    void ensureMarkers_();
    void buildMarkers_(quint64 generation);
    void installMarkers_(const std::shared_ptr<MapFindMarkers> &markers, quint64 generation);
    void applyMarkerSelection_();
    void onMarkerTapped_(const QString &key);
    void selectFind_(const Find &find);
    void clearSelection_();
    void openDetail_();
    void refreshSelectedFind_();
    void fitPointsBounds_(const QVector<LatLng> &positions, bool retry = true);
    QString markerName_(int markerIndex) const;
    void updateCoveredAreas_();
    MapOverlayActions *overlay_(MapOverlayKind kind) const { return overlays_[int(kind)]; }
    std::optional<QVector<LatLng>> overlayPoints_(MapOverlayKind kind, qint64 id) const;

    AppContext *context_;
    MapTileServices services_;
    QString tileCacheFolder_;
    bool started_ = false;
    bool isLoading_ = true;
    bool waitingForOwnLoad_ = false;
    std::optional<QString> localError_;  // the database could not even be named
    MapTileStyle tileStyle_ = MapTileStyle::osm;
    MarkerStyle markerStyle_ = MarkerStyle::circles;
    std::shared_ptr<TileStore> cacheStore_;
    std::shared_ptr<FileTileStore> fileStore_;  // its second level, when map_tiles is usable
    bool tileCleanUpStarted_ = false;
    std::shared_ptr<CachingTileProvider> tileProvider_;

    QList<Find> finds_;                 // the list the last own load gave, for marker taps
    QHash<qint64, int> rowOfId_;        // into finds_
    QHash<qint64, Find> editedFinds_;   // saved in a detail opened here since finds_ was loaded
    QHash<qint64, int> markerOfId_;     // into the view's markers
    quint64 markersGeneration_ = ~quint64(0);
    quint64 ownGeneration_ = ~quint64(0);
    std::shared_ptr<MapFindMarkers> installed_;
    quint64 pendingBuildGeneration_ = ~quint64(0);
    quint64 markerBuilds_ = 0;  // the latest build on a worker is the one installed
    std::optional<Find> selectedFind_;
    std::optional<int> selectedMarker_;
    std::array<MapOverlayActions *, 2> overlays_{};  // tracks and areas, by kind

    QStackedLayout *body_;
    Spinner *spinner_;
    CenteredStateView *stateView_;
    QWidget *mapPage_;
    MapController *controller_;
    MapView *view_;
    MapSidePanel *panel_;
    MapInfoCard *card_;
    QWidget *buttons_;
    QToolButton *zoomIn_;
    QToolButton *zoomOut_;
    QToolButton *fit_;
};
