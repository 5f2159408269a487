#pragma once
// The decoded point lists of one kind of overlay, kept beside the provider's rows: positions and
// their projected shape per id, the ids being decoded, the rows whose write and reload are
// running, and a serial that tells a decode started before the last reload from a later one.
// No widgets; MapOverlayActions drives it.
#include "map/map_geometry.h"
#include "map/map_view.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

// The colour of a list whose colour text does not read.
inline const QColor kMapOverlayFallbackColor{0xFF, 0x57, 0x22};

// A track or an area as the map uses it (areas have no width).
struct MapOverlayEntry {
    qint64 id = 0;
    QString name;
    QString pointsText;
    qint64 pointCount = 0;
    QString color;
    bool visible = true;
    std::optional<double> width;

    // The colour drawn and shown in the panel.
    QColor drawnColor() const;
};

class MapOverlayData {
public:
    struct Job {
        qint64 id = 0;
        QString text;
    };
    struct Decoded {
        qint64 id = 0;
        QVector<LatLng> points;
        MapShape shape;
        LatLngBounds box;
    };

    // Decodes a point-list text into the positions a map can show; points out of range are skipped.
    static std::optional<QVector<LatLng>> decodePoints(const QString &text);
    // A job's positions and their shape, for a worker (a track may hold tens of thousands of
    // points); a list that does not read comes back empty, so it is not tried again.
    static Decoded decode(const Job &job);

    // Lets the lists of ids no longer among entries go and returns the ones to decode: neither
    // decoded nor being decoded (they are being decoded from now on).
    QVector<Job> sync(const QList<MapOverlayEntry> &entries);
    // Takes the lists of a decode started at serial for ids still among present; false when a
    // reload has forgotten everything since it started (its lists are dropped).
    bool accept(quint64 serial, const QVector<Decoded> &lists, const QSet<qint64> &present);
    // A reload decodes every list again; decodes running now are dropped when they end.
    void forget();
    quint64 serial() const { return serial_; }

    bool contains(qint64 id) const { return points_.contains(id); }
    bool isPending(qint64 id) const { return pending_.contains(id); }
    QVector<LatLng> points(qint64 id) const { return points_.value(id); }
    std::optional<MapShape> shape(qint64 id) const;
    // The box of a list's positions (empty when it has none or is not decoded).
    LatLngBounds box(qint64 id) const { return boxes_.value(id); }
    // Positions decoded on the spot (the view makes their shape when it draws them).
    void setPoints(qint64 id, const QVector<LatLng> &points);
    void remove(qint64 id);

    // A row's write and the reload after it: a second write of the row meanwhile is refused.
    bool startWrite(qint64 id);
    void endWrite(qint64 id) { writing_.remove(id); }
    void endWrites() { writing_.clear(); }

private:
    QHash<qint64, QVector<LatLng>> points_;
    QHash<qint64, MapShape> shapes_;  // as the decode projected them
    QHash<qint64, LatLngBounds> boxes_;
    QSet<qint64> pending_;
    QSet<qint64> writing_;
    quint64 serial_ = 0;
};
