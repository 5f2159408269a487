#pragma once
// The view's lines. A short line is drawn point by point; a long one (a GPS track of millions of
// points) from a simplified copy made on a worker for the whole zoom level and a region of
// three view sizes around the view, so a paint costs what the screen can show. Until a pan
// leaves that region or the zoom level changes, no new copy is made; meanwhile the last copy is
// drawn, and a copy whose line has gone when it lands is dropped.
#include "map/line_simplify.h"
#include "map/map_geometry.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QVector>

class QPainter;

class PolylineLayer : public QObject {
    Q_OBJECT
public:
    // Lines of more points than this are drawn from a simplified copy.
    static constexpr int kDirectPoints = 4096;
    // The most points a copy keeps, and how far (pixels) it may stray from its line.
    static constexpr int kMaxDrawnPoints = 10000;
    static constexpr double kTolerancePx = 1.0;

    struct Line {
        QVector<QPointF> unit;  // shared with its owner, never copied here
        QRectF bounds;
        QColor color;
        double width = 2.0;
    };

    explicit PolylineLayer(QObject *parent = nullptr);

    // A line whose points are the very ones of a current line keeps its copy.
    void setLines(QVector<Line> lines);
    // Draws north up through origin + unit * scale; camera (with its turn) decides what copy is
    // wanted, and one is asked for on a worker when the drawn one no longer fits it.
    void paint(QPainter &p, const MapCamera &camera, QPointF origin, double scale, const QRectF &viewUnit);

    // What the last paint handed to the painter, in points, for tests and tools.
    int drawnPoints() const { return drawnPoints_; }
    // A copy is being made.
    bool isSimplifying() const { return running_; }

signals:
    // A copy landed: the view repaints.
    void simplified();

private:
    struct Copy {
        SimplifiedLine path;
        int level = -1;
        QRectF region;
        bool made = false;
    };
    struct Entry {
        Line line;
        Copy copy;
    };
    static int levelFor(double zoom);
    bool fits(const Copy &copy, int level, const QRectF &visible) const;
    void request(int level, const QRectF &region);

    QVector<Entry> entries_;
    bool running_ = false;
    int drawnPoints_ = 0;
};
