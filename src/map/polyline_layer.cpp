/*
 * Draws each line either from its own points or from a simplified copy. setLines carries copies
 * over to lines that reuse the same point buffer. paint draws whatever is at hand and notes any
 * long line whose copy misses the current level or no longer covers the view; request then
 * simplifies those lines on the worker pool. The results are stored back on the layer's thread,
 * and simplified is emitted. running_ allows one request at a time, so after one ends, the next
 * paint asks again if a copy is still wanted.
 */
#include "map/polyline_layer.h"

#include "utils/worker_pool.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPolygonF>
#include <QtConcurrentRun>
#include <algorithm>
#include <cmath>

PolylineLayer::PolylineLayer(QObject *parent) : QObject(parent) {}

void PolylineLayer::setLines(QVector<Line> lines) {
    QVector<Entry> next;
    next.reserve(lines.size());
    for (Line &line : lines) {
        Entry e{std::move(line), {}};
        // Identity is the shared buffer pointer plus the size: a line handed in with the same
        // implicitly shared vector keeps its copy, while an equal but separately allocated vector
        // does not.
        if (e.line.unit.size() > kDirectPoints) {
            for (const Entry &old : std::as_const(entries_)) {
                if (old.line.unit.constData() == e.line.unit.constData() && old.line.unit.size() == e.line.unit.size()) {
                    e.copy = old.copy;
                    break;
                }
            }
        }
        next.push_back(std::move(e));
    }
    entries_ = std::move(next);
}

int PolylineLayer::levelFor(double zoom) {
    // The tiny epsilon keeps whole zooms on their own level: 12.0 gives 12, and 12.3 gives 13, so
    // a copy is made for the next integer level up. The result is clamped to 0..30.
    return std::clamp(int(std::ceil(zoom - 1e-9)), 0, 30);
}

// A copy fits only if it has landed, was made for this level, and its region wholly contains the
// visible rect.
bool PolylineLayer::fits(const Copy &copy, int level, const QRectF &visible) const {
    return copy.made && copy.level == level && copy.region.contains(visible);
}

void PolylineLayer::paint(QPainter &p, const MapCamera &camera, QPointF origin, double scale, const QRectF &viewUnit) {
    drawnPoints_ = 0;
    const int level = levelFor(camera.zoom);
    const QRectF visible = camera.visibleUnitRect(0);
    bool wanted = false;
    QPolygonF poly;
    // A wide pen's outline of one long polyline is filled at once, at a cost that grows much
    // faster than its points; pieces sharing their ends look the same with round caps and joins.
    // Pieces wholly outside what is painted are left out.
    constexpr int kPiece = 64;
    // painted is viewUnit in pixels; each line widens it by its pen width into within, so a piece
    // just outside whose stroke reaches in is still drawn.
    const QRectF painted(origin + viewUnit.topLeft() * scale, viewUnit.size() * scale);
    QRectF within;
    auto draw = [&](const QPointF *points, int count) {
        poly.resize(count);
        for (int k = 0; k < count; ++k)
            poly[k] = origin + points[k] * scale;
        drawnPoints_ += count;
        if (count == 1) {
            p.drawPoint(poly[0]);
            return;
        }
        // Pieces advance by 63, so neighbours share an end point. Example: 130 points give pieces
        // 0..63, 63..126 and 126..129; the loop condition never makes a one-point piece.
        for (int from = 0; from + 1 < count; from += kPiece - 1) {
            const int n = std::min(kPiece, count - from);
            const QPointF *piece = poly.constData() + from;
            double x0 = piece[0].x(), x1 = x0, y0 = piece[0].y(), y1 = y0;
            for (int k = 1; k < n; ++k) {
                x0 = std::min(x0, piece[k].x());
                x1 = std::max(x1, piece[k].x());
                y0 = std::min(y0, piece[k].y());
                y1 = std::max(y1, piece[k].y());
            }
            if (x1 >= within.left() && x0 <= within.right() && y1 >= within.top() && y0 <= within.bottom())
                p.drawPolyline(piece, n);
        }
    };
    for (const Entry &e : std::as_const(entries_)) {
        const Line &line = e.line;
        // The bounds are widened by 1e-12 because QRectF::intersects is false for a rect of zero
        // width or height, as with a straight horizontal or vertical line.
        if (line.unit.isEmpty() || !line.bounds.adjusted(-1e-12, -1e-12, 1e-12, 1e-12).intersects(viewUnit))
            continue;
        p.setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        within = painted.adjusted(-line.width, -line.width, line.width, line.width);
        if (line.unit.size() <= kDirectPoints) {
            draw(line.unit.constData(), int(line.unit.size()));
            continue;
        }
        // A copy that no longer fits is still drawn until a new one lands; before the first copy
        // lands, the path is empty and the line draws nothing.
        if (!fits(e.copy, level, visible))
            wanted = true;
        const SimplifiedLine &path = e.copy.path;
        for (int part = 0; part < path.partCount(); ++part)
            draw(path.points.constData() + path.partStarts[part], path.partSize(part));
    }
    // The requested region is the visible rect with a margin of the view's larger side, so small
    // pans stay inside it.
    if (wanted && !running_) {
        const double margin = std::max(camera.size.width(), camera.size.height());
        request(level, camera.visibleUnitRect(margin));
    }
}

void PolylineLayer::request(int level, const QRectF &region) {
    struct Job {
        QVector<QPointF> unit;
        SimplifiedLine path;
    };
    QVector<Job> jobs;
    // Jobs hold implicitly shared copies of the point vectors, so the worker reads the same buffer
    // that the later pointer match compares against.
    for (const Entry &e : std::as_const(entries_))
        if (e.line.unit.size() > kDirectPoints && !fits(e.copy, level, region) &&
            e.line.bounds.adjusted(-1e-12, -1e-12, 1e-12, 1e-12).intersects(region))
            jobs.push_back({e.line.unit, {}});
    if (jobs.isEmpty())
        return;
    running_ = true;
    auto *watcher = new QFutureWatcher<QVector<Job>>(this);
    // The handler runs on the layer's thread. level and region are captured, so each stored copy
    // records what it was made for. running_ is cleared even when the worker threw, so a later
    // paint can ask again.
    connect(watcher, &QFutureWatcher<QVector<Job>>::finished, this, [this, watcher, level, region] {
        watcher->deleteLater();
        running_ = false;
        QVector<Job> done;
        try {
            done = watcher->result();
        } catch (const std::exception &e) {
            qWarning("map: lines not simplified: %s", e.what());
            return;
        }
        for (const Job &job : done) {
            // Only for a line still shown with these very points; one gone meanwhile is dropped.
            for (Entry &e : entries_) {
                if (e.line.unit.constData() == job.unit.constData() && e.line.unit.size() == job.unit.size()) {
                    e.copy = {job.path, level, region, true};
                    break;
                }
            }
        }
        emit simplified();
    });
    // The pixel tolerance becomes a unit-square distance for this level.
    const double tolerance = LineSimplify::unitTolerance(kTolerancePx, level);
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [jobs = std::move(jobs), region, tolerance]() mutable {
        for (Job &job : jobs)
            job.path = LineSimplify::simplify(job.unit, region, tolerance, kMaxDrawnPoints);
        return jobs;
    }));
}
