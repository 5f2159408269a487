#pragma once
// A map of the find detail: street tiles, the find's prospection area and its location pin over
// a MapView without clustering, with one round corner button (full screen on the small map, close
// on the full-screen one). Both maps of a detail share the context's detail tile provider.
#include <QVector>
#include <QWidget>
#include <memory>
#include <optional>

#include "map/map_geometry.h"

class MapController;
class MapView;
class QToolButton;
class TileProvider;
struct MapTileServices;
struct MapPolygon;
struct Prospection;

class DetailMap : public QWidget {
    Q_OBJECT
public:
    static constexpr double kZoom = 15.0;
    static constexpr double kMaxZoom = 19.0;

    // buttonMargin: the corner button's distance from the top and right edges.
    DetailMap(LatLng center, const MapTileServices &services, std::shared_ptr<TileProvider> provider,
              const QString &buttonIcon, int buttonMargin, QWidget *parent = nullptr);

    MapView *view() const { return view_; }
    MapController *controller() const { return controller_; }
    QToolButton *cornerButton() const { return button_; }

    // The pin at position; the camera is left alone.
    void setLocation(LatLng position);
    // The area drawn under the pin; none, or a point list that does not read, draws no area.
    void setArea(const std::optional<Prospection> &area);
    bool hasArea() const { return hasArea_; }
    // Moves the camera to the pin at kZoom once the view is laid out.
    void centreOnLocation();

    // The area polygon of a prospection, or none when its points do not read or are fewer than
    // three (no outline can enclose them).
    static std::optional<MapPolygon> areaPolygon(const Prospection &area);

signals:
    void cornerButtonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButton_();
    MapController *controller_;
    MapView *view_;
    QToolButton *button_;
    int buttonMargin_;
    LatLng location_;
    bool hasArea_ = false;
    bool centrePending_ = false;
};
