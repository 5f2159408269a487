#pragma once
// The map screen's actions on one kind of overlay, written once for tracks and areas: the load
// and the decoding of the point lists on workers, bringing one into view, showing or hiding it,
// its style dialog and its delete question. Every write runs on the UI thread's connection, in
// order with the others; the reload after it runs on a worker over its own lease.
#include "screens/desktop/map/map_list_row.h"
#include "screens/desktop/map/map_overlay_data.h"
#include "screens/desktop/map/map_overlay_source.h"
#include "screens/desktop/map/map_overlay_texts.h"

#include <QObject>
#include <functional>

class AppContext;
class LatLngBounds;
class QWidget;

// A shown list as the view draws it.
struct MapOverlayDrawing {
    QVector<LatLng> points;
    QColor color;
    double width = 2.0;
    std::optional<MapShape> shape;
};

class MapOverlayActions : public QObject {
    Q_OBJECT
public:
    // screen: where the dialogs open, centred.
    MapOverlayActions(MapOverlayKind kind, AppContext *context, QWidget *screen);

    MapOverlayKind kind() const { return kind_; }
    const MapOverlaySource &source() const { return source_; }
    const MapOverlayData &data() const { return data_; }
    bool isEmpty() const { return source_.entries().isEmpty(); }

    // Every list decoded again, after the provider's load.
    void load();
    // Starts decoding the lists not decoded yet, on a worker.
    void sync();

    // The side panel's rows, the view's drawings and what a fit takes in, of the shown lists.
    QList<MapListItem> panelItems() const;
    QVector<MapOverlayDrawing> drawings() const;
    void extend(LatLngBounds &box) const;

    // The positions to bring into view (none when the list has none); a hidden list is shown
    // and saved first.
    std::optional<QVector<LatLng>> flyTarget(qint64 id);
    void toggle(qint64 id);
    void showStyle(qint64 id);
    void confirmDelete(qint64 id);

signals:
    // The provider's rows changed (a load or a write's reload landed).
    void changed();
    // A row's write started or its reload failed: the panel shows the rows again.
    void rowsChanged();
    // Point lists have been decoded and can be drawn.
    void decoded();

private:
    // Runs a write with the UI thread's connection and a lease for its reload; a failure is
    // logged and the lists keep what they show (false).
    bool guardedWrite_(const QString &what, const std::function<void(AppDatabase &, DatabaseLease)> &write);
    // Logs a failed load or reload and frees the rows for another write.
    MapOverlaySource::OnFailed reloadFailed_(const QString &what);
    QString noun_() const;

    MapOverlayKind kind_;
    AppContext *context_;
    QWidget *screen_;
    MapOverlaySource source_;
    MapOverlayData data_;
};
