/*
 * Builds a zoom-by-zoom hierarchy of marker clusters and answers box, leaf and ancestor queries
 * over it. build turns valid points into nodes at kPointLevel. Then, from kMaxZoom down to
 * kMinZoom, it greedily merges each finer level's nodes that lie within one radius of a seed into
 * one node of the coarser level, placed at their count-weighted centroid. Each level's nodes are
 * bucketed by a Grid: a linear-probing hash of cell coordinates whose slots index a cell-sorted
 * order array, so neighbour and box searches read only nearby cells. childIds_ and parents_ link
 * each level to the next finer one, and leaves, ancestor and unchangedUpTo walk those links.
 */
#include "map/marker_cluster.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint64_t kEmpty = ~uint64_t(0);

// Packs the low 32 bits of each coordinate into one key, row in the high half; the casts keep a
// negative coordinate from spilling into the other half.
inline uint64_t cellKey(int64_t cx, int64_t cy) {
    return (uint64_t(uint32_t(cy)) << 32) | uint64_t(uint32_t(cx));
}
// Scrambles the packed key so neighbouring cells, whose keys differ in few bits, spread across the
// table before masking.
inline uint64_t mix(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}
}  // namespace

// Buckets nodes by cell in two passes: the first claims or finds each node's slot and counts it,
// the second lays nodes out by slot so each cell is one contiguous run of order.
void ClusterIndex::Grid::build(const std::vector<Node> &nodes, double cellSize, std::vector<uint32_t> &slotOf) {
    cell = cellSize;
    size_t cap = 16;
    // A power of two at least twice the node count (and at least 16) keeps the table at most half
    // full, so probe runs stay short and mask replaces a modulo; e.g. 100 nodes give 256 slots.
    while (cap < nodes.size() * 2)
        cap <<= 1;
    mask = cap - 1;
    cells.assign(cap, Slot{kEmpty, 0, 0});
    slotOf.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const uint64_t key = cellKey(int64_t(nodes[i].x / cell), int64_t(nodes[i].y / cell));
        uint64_t s = mix(key) & mask;
        while (cells[s].key != kEmpty && cells[s].key != key)
            s = (s + 1) & mask;
        cells[s].key = key;
        ++cells[s].count;
        slotOf[i] = uint32_t(s);
    }
    // A prefix sum turns counts into each slot's start in order; count is zeroed so the next pass
    // reuses it as a fill cursor.
    int32_t running = 0;
    for (Slot &s : cells) {
        s.start = running;
        running += s.count;
        s.count = 0;
    }
    order.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {  // each cell keeps input order
        Slot &s = cells[slotOf[i]];
        order[size_t(s.start + s.count++)] = int32_t(i);
    }
}

const ClusterIndex::Grid::Slot *ClusterIndex::Grid::find(int64_t cx, int64_t cy) const {
    // A probe ends at the first empty slot, and the half-empty table always has one.
    if (cells.empty() || cx < 0 || cy < 0)
        return nullptr;
    const uint64_t key = cellKey(cx, cy);
    uint64_t s = mix(key) & mask;
    while (cells[s].key != kEmpty) {
        if (cells[s].key == key)
            return &cells[s];
        s = (s + 1) & mask;
    }
    return nullptr;
}

void ClusterIndex::clear() {
    // Storage is kept for the next build: a new data set usually has a similar size.
    for (Level &l : levels_) {
        l.nodes.clear();
        l.grid.cells.clear();
        l.grid.order.clear();
    }
    for (auto &c : childIds_)
        c.clear();
    for (auto &c : parents_)
        c.clear();
    pointCount_ = 0;
    built_ = false;
}

// Floor, then clamp, so 3.7 gives level 3; +infinity gives kMaxZoom, while -infinity and NaN (for
// which zoom > 0 is false) give kMinZoom.
int ClusterIndex::levelForZoom(double zoom) {
    if (!std::isfinite(zoom))
        return zoom > 0 ? kMaxZoom : kMinZoom;
    return std::clamp(int(std::floor(zoom)), kMinZoom, kPointLevel);
}

void ClusterIndex::build(const QVector<LatLng> &points, double radiusPx) {
    clear();
    levels_.resize(kPointLevel + 1);
    built_ = true;
    std::vector<Node> &base = levels_[kPointLevel].nodes;
    base.reserve(points.size());
    // Invalid points get no node, so pointIndex keeps the caller's index even where node and input
    // indices part.
    for (int i = 0; i < points.size(); ++i) {
        if (!points[i].isValid())
            continue;
        const QPointF u = MapGeometry::toUnit(points[i]);
        Node n;
        n.x = u.x();
        n.y = u.y();
        n.pointIndex = i;
        base.push_back(n);
    }
    pointCount_ = int(base.size());

    // Scratch in cell order, so a neighbour search reads contiguous memory.
    std::vector<uint32_t> slotOf;
    std::vector<double> ex, ey;
    std::vector<int32_t> posOf;
    std::vector<uint8_t> taken;
    std::vector<int32_t> members;
    for (int z = kMaxZoom; z >= kMinZoom; --z) {
        Level &src = levels_[z + 1];
        // radiusPx as a fraction of the kTileSize * 2^z pixel width, so r halves with each zoom
        // step.
        const double r = radiusPx / (MapGeometry::kTileSize * std::exp2(z));
        const double r2 = r * r;
        // Cells of 2r: every point within r of a point lies in the 2 x 2 cells nearest to it.
        const double cell = 2 * r;
        src.grid.build(src.nodes, cell, slotOf);
        const Grid &grid = src.grid;
        const std::vector<Node> &in = src.nodes;
        const size_t n = in.size();
        ex.resize(n);
        ey.resize(n);
        posOf.resize(n);
        taken.assign(n, 0);
        // taken and ex/ey are indexed by cell-order position, so the inner loop streams one
        // contiguous run per cell; posOf maps an input index to that position.
        for (size_t k = 0; k < n; ++k) {
            const int32_t i = grid.order[k];
            ex[k] = in[size_t(i)].x;
            ey[k] = in[size_t(i)].y;
            posOf[size_t(i)] = int32_t(k);
        }
        std::vector<Node> &out = levels_[z].nodes;
        std::vector<int32_t> &children = childIds_[z];
        out.clear();
        out.reserve(n);
        children.clear();
        children.reserve(n);
        std::vector<int32_t> &parents = parents_[z + 1];
        parents.assign(n, 0);

        for (size_t i = 0; i < n; ++i) {
            const int32_t self = posOf[i];
            if (taken[size_t(self)])
                continue;
            taken[size_t(self)] = 1;
            const Node &p = in[i];
            const double fx = p.x / cell, fy = p.y / cell;
            const int64_t cx = int64_t(fx), cy = int64_t(fy);
            // Picks the pair of cells on each axis whose span holds p ± r: e.g. fx = 5.3 lies in
            // the left half of cell 5, so cells 4 and 5 are searched.
            const int64_t gx0 = fx - double(cx) < 0.5 ? cx - 1 : cx;
            const int64_t gy0 = fy - double(cy) < 0.5 ? cy - 1 : cy;
            members.clear();
            for (int64_t gy = gy0; gy <= gy0 + 1; ++gy) {
                for (int64_t gx = gx0; gx <= gx0 + 1; ++gx) {
                    const Grid::Slot *s = grid.find(gx, gy);
                    if (!s)
                        continue;
                    for (int32_t k = s->start, end = s->start + s->count; k < end; ++k) {
                        if (taken[size_t(k)])
                            continue;
                        const double dx = ex[size_t(k)] - p.x, dy = ey[size_t(k)] - p.y;
                        if (dx * dx + dy * dy <= r2)
                            members.push_back(grid.order[size_t(k)]);
                    }
                }
            }
            // The seed is the first child, then the absorbed nodes in input order; children holds
            // indices into the finer level.
            Node c;
            c.childStart = int32_t(children.size());
            children.push_back(int32_t(i));
            // A lone seed passes up unchanged, keeping its pointIndex, so a single marker stays
            // one at every coarser level.
            if (members.empty()) {
                c.x = p.x;
                c.y = p.y;
                c.count = p.count;
                c.pointIndex = p.pointIndex;
            } else {
                // Children in input order, like the greedy pass of the usual web-map clusterers.
                std::sort(members.begin(), members.end());
                // Weighted by count, so a 3-point node at x = 0 and a 1-point node at x = 0.4 give
                // x = 0.1, the centroid of all four points.
                double wx = p.x * p.count, wy = p.y * p.count;
                int32_t count = p.count;
                for (int32_t j : members) {
                    const Node &q = in[size_t(j)];
                    taken[size_t(posOf[size_t(j)])] = 1;
                    wx += q.x * q.count;
                    wy += q.y * q.count;
                    count += q.count;
                    children.push_back(j);
                }
                c.x = wx / count;
                c.y = wy / count;
                c.count = count;
            }
            c.childCount = int32_t(children.size()) - c.childStart;
            // Records each child's cluster here; ancestor climbs these links.
            for (int32_t k = c.childStart; k < c.childStart + c.childCount; ++k)
                parents[size_t(children[size_t(k)])] = int32_t(out.size());
            out.push_back(c);
        }
    }
    // No pass reads the coarsest level as its finer one, so its grid is built here for query.
    levels_[kMinZoom].grid.build(levels_[kMinZoom].nodes, 4 * radiusPx / MapGeometry::kTileSize, slotOf);
}

int ClusterIndex::levelSize(int zoom) const {
    if (!built_ || zoom < 0 || zoom > kPointLevel)
        return 0;
    return int(levels_[zoom].nodes.size());
}

const ClusterIndex::Node &ClusterIndex::node(Ref ref) const { return levels_[ref.level].nodes[ref.index]; }

void ClusterIndex::query(int zoom, const QRectF &box, std::vector<Ref> &out) const {
    out.clear();
    if (!built_)
        return;
    zoom = std::clamp(zoom, kMinZoom, kPointLevel);
    const Level &level = levels_[zoom];
    if (level.nodes.empty())
        return;
    const double cell = level.grid.cell;
    // Cell ranges are clamped to 0..ceil(1/cell), the cells spanning one unit.
    const double maxCell = std::ceil(1.0 / cell);
    const int64_t x0 = int64_t(std::clamp(std::floor(box.left() / cell), 0.0, maxCell));
    const int64_t x1 = int64_t(std::clamp(std::floor(box.right() / cell), 0.0, maxCell));
    const int64_t y0 = int64_t(std::clamp(std::floor(box.top() / cell), 0.0, maxCell));
    const int64_t y1 = int64_t(std::clamp(std::floor(box.bottom() / cell), 0.0, maxCell));
    // E.g. with cell 0.01 a box over the whole unit spans 101 x 101 cells, more than a 500-node
    // level, so that level is scanned.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > int64_t(level.nodes.size())) {
        // A box wider than the data: a plain scan is cheaper than the cells.
        for (size_t i = 0; i < level.nodes.size(); ++i) {
            const Node &n = level.nodes[i];
            if (n.x >= box.left() && n.x <= box.right() && n.y >= box.top() && n.y <= box.bottom())
                out.push_back({zoom, int(i)});
        }
        return;
    }
    // Cells stretch past the box's edges, so each candidate is still tested against the box
    // itself.
    for (int64_t cy = y0; cy <= y1; ++cy) {
        for (int64_t cx = x0; cx <= x1; ++cx) {
            const Grid::Slot *slot = level.grid.find(cx, cy);
            if (!slot)
                continue;
            for (int32_t k = slot->start, end = slot->start + slot->count; k < end; ++k) {
                const int32_t j = level.grid.order[size_t(k)];
                const Node &n = level.nodes[size_t(j)];
                if (n.x >= box.left() && n.x <= box.right() && n.y >= box.top() && n.y <= box.bottom())
                    out.push_back({zoom, j});
            }
        }
    }
}

// Appends, depth first in child order, the input index of every point under ref; out is not
// cleared.
void ClusterIndex::leaves(Ref ref, std::vector<int> &out) const {
    if (!built_)
        return;
    const Node &n = node(ref);
    if (n.pointIndex >= 0 && n.count == 1) {
        out.push_back(n.pointIndex);
        return;
    }
    if (ref.level >= kPointLevel)
        return;
    const std::vector<int32_t> &children = childIds_[ref.level];
    for (int32_t k = 0; k < n.childCount; ++k)
        leaves({ref.level + 1, children[n.childStart + k]}, out);
}

// Climbs parents_ a level at a time until zoom or kMinZoom; a ref whose level is at most zoom
// comes back as is.
ClusterIndex::Ref ClusterIndex::ancestor(Ref ref, int zoom) const {
    while (built_ && ref.level > zoom && ref.level > kMinZoom)
        ref = {ref.level - 1, parents_[ref.level][size_t(ref.index)]};
    return ref;
}

// True when ref has one child at each finer level up to zoom, i.e. the group shows unsplit there;
// a zoom at or below ref's level gives true.
bool ClusterIndex::unchangedUpTo(Ref ref, int zoom) const {
    while (built_ && ref.level < zoom && ref.level < kPointLevel) {
        const Node &n = node(ref);
        if (n.childCount != 1)
            return false;
        ref = {ref.level + 1, childIds_[ref.level][size_t(n.childStart)]};
    }
    return true;
}
