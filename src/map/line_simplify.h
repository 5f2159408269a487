#pragma once
// A long line made drawable: only the parts of it that touch a region of the map, with only as
// many corners as the drawn zoom can show. Pure functions over unit-square points, run on a
// worker for a long track.
#include <QPointF>
#include <QRectF>
#include <QVector>

struct SimplifiedLine {
    QVector<QPointF> points;  // unit square, the parts one after another
    QVector<int> partStarts;  // where each part begins in points, ascending
    double tolerance = 0;     // the one reached (larger than asked when the points had to fit)

    int partCount() const { return int(partStarts.size()); }
    int partSize(int part) const {
        const int end = part + 1 < partStarts.size() ? partStarts[part + 1] : int(points.size());
        return end - partStarts[part];
    }
};

namespace LineSimplify {

// The distance in the unit square of a pixel distance at a whole zoom level.
double unitTolerance(double pixels, int level);

// The segments of line whose box touches region, in order; a line that leaves the region and
// comes back gives one part per visit. Every point of a kept segment lies within tolerance of
// the result, and the result within tolerance of the line; each part keeps its first and last
// point. When more than maxPoints would remain, the tolerance is doubled until they fit.
SimplifiedLine simplify(const QVector<QPointF> &line, const QRectF &region, double tolerance, int maxPoints);

}  // namespace LineSimplify
