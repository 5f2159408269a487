#include "map/line_simplify.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

double squaredDistanceToSegment(QPointF p, QPointF a, QPointF b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2, 0.0, 1.0);
    const double ex = a.x() + t * dx - p.x(), ey = a.y() + t * dy - p.y();
    return ex * ex + ey * ey;
}

// Douglas-Peucker over one part, with an explicit stack; the distance is to the segment, not to
// its line, so a track that turns back keeps the point where it turned.
void keepCorners(const QVector<QPointF> &run, double tolerance, std::vector<char> &keep,
                 std::vector<std::pair<int, int>> &stack, QVector<QPointF> &out) {
    const int n = int(run.size());
    if (n <= 2) {
        out.append(run);
        return;
    }
    keep.assign(size_t(n), 0);
    keep[0] = keep[size_t(n - 1)] = 1;
    const double tol2 = tolerance * tolerance;
    stack.clear();
    stack.push_back({0, n - 1});
    while (!stack.empty()) {
        const auto [first, last] = stack.back();
        stack.pop_back();
        double worst = -1;
        int at = -1;
        for (int i = first + 1; i < last; ++i) {
            const double d = squaredDistanceToSegment(run[i], run[first], run[last]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        if (at >= 0 && worst > tol2) {
            keep[size_t(at)] = 1;
            stack.push_back({first, at});
            stack.push_back({at, last});
        }
    }
    for (int i = 0; i < n; ++i)
        if (keep[size_t(i)])
            out.push_back(run[i]);
}

bool segmentTouches(QPointF a, QPointF b, const QRectF &r) {
    return std::min(a.x(), b.x()) <= r.right() && std::max(a.x(), b.x()) >= r.left() &&
           std::min(a.y(), b.y()) <= r.bottom() && std::max(a.y(), b.y()) >= r.top();
}

enum class Pass { fits, tooManyPoints, tooManyParts };

// One pass at one tolerance, given up as soon as more than budget points would remain.
Pass simplifyAt(const QVector<QPointF> &line, const QRectF &region, double tolerance, qsizetype budget,
                SimplifiedLine &out) {
    out.points.clear();
    out.partStarts.clear();
    out.tolerance = tolerance;
    const qsizetype n = line.size();
    if (n == 1) {
        if (segmentTouches(line[0], line[0], region)) {
            out.partStarts.push_back(0);
            out.points.push_back(line[0]);
        }
        return Pass::fits;
    }
    // Half the tolerance for the distance filter and half for the corners: together within it.
    const double half = tolerance / 2;
    const double near2 = half * half;
    QVector<QPointF> run;
    std::vector<char> keep;
    std::vector<std::pair<int, int>> stack;
    QPointF kept;
    bool inRun = false;
    auto endRun = [&](QPointF last) {
        if (run.back() != last)
            run.push_back(last);
        out.partStarts.push_back(int(out.points.size()));
        keepCorners(run, half, keep, stack, out.points);
        run.clear();
        inRun = false;
    };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF a = line[i], b = line[i + 1];
        if (!segmentTouches(a, b, region)) {
            if (inRun) {
                endRun(a);
                if (out.partStarts.size() > budget / 4)
                    return Pass::tooManyParts;
            }
            continue;
        }
        if (!inRun) {
            run.push_back(a);
            kept = a;
            inRun = true;
        }
        const double dx = b.x() - kept.x(), dy = b.y() - kept.y();
        if (dx * dx + dy * dy > near2) {
            run.push_back(b);
            kept = b;
            // The corners pass only removes points; a run this long will not fit.
            if (out.points.size() + run.size() > 4 * budget)
                return Pass::tooManyPoints;
        }
    }
    if (inRun)
        endRun(line[n - 1]);
    return out.points.size() <= budget ? Pass::fits : Pass::tooManyPoints;
}

}  // namespace

namespace LineSimplify {

double unitTolerance(double pixels, int level) { return pixels / (256.0 * std::ldexp(1.0, level)); }

SimplifiedLine simplify(const QVector<QPointF> &line, const QRectF &region, double tolerance, int maxPoints) {
    SimplifiedLine out;
    const qsizetype budget = std::max(maxPoints, 2);
    double tol = tolerance > 0 ? tolerance : 0;
    const QRectF kWhole(-1e300, -1e300, 2e300, 2e300);  // every point's segments touch it
    QRectF within = region;
    // Each failed pass doubles the tolerance; a unit square's worth of tolerance fits any line
    // that stays one part.
    for (int attempt = 0; attempt < 80; ++attempt) {
        const Pass pass = simplifyAt(line, within, tol, budget, out);
        if (pass == Pass::fits)
            return out;
        // A line that leaves and enters the region too often to fit: drawn whole instead.
        if (pass == Pass::tooManyParts)
            within = kWhole;
        else
            tol = tol > 0 ? tol * 2 : 1e-12;
    }
    return out;
}

}  // namespace LineSimplify
