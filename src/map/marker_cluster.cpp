#include "map/marker_cluster.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint64_t kEmpty = ~uint64_t(0);

inline uint64_t cellKey(int64_t cx, int64_t cy) {
    return (uint64_t(uint32_t(cy)) << 32) | uint64_t(uint32_t(cx));
}
inline uint64_t mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
}
}  // namespace

void ClusterIndex::Grid::build(const std::vector<Node> &nodes, double cellSize) {
    cell = cellSize;
    size_t cap = 16;
    while (cap < nodes.size() * 2)
        cap <<= 1;
    mask = cap - 1;
    keys.assign(cap, kEmpty);
    heads.assign(cap, -1);
    next.assign(nodes.size(), -1);
    for (int32_t i = int32_t(nodes.size()) - 1; i >= 0; --i) {  // lists come out in input order
        const uint64_t key = cellKey(int64_t(nodes[i].x / cell), int64_t(nodes[i].y / cell));
        uint64_t slot = mix(key) & mask;
        while (keys[slot] != kEmpty && keys[slot] != key)
            slot = (slot + 1) & mask;
        keys[slot] = key;
        next[i] = heads[slot];
        heads[slot] = i;
    }
}

int32_t ClusterIndex::Grid::find(int64_t cx, int64_t cy) const {
    if (keys.empty() || cx < 0 || cy < 0)
        return -1;
    const uint64_t key = cellKey(cx, cy);
    uint64_t slot = mix(key) & mask;
    while (keys[slot] != kEmpty) {
        if (keys[slot] == key)
            return heads[slot];
        slot = (slot + 1) & mask;
    }
    return -1;
}

void ClusterIndex::clear() {
    levels_.clear();
    for (auto &c : childIds_)
        c.clear();
    pointCount_ = 0;
}

int ClusterIndex::levelForZoom(double zoom) {
    if (!std::isfinite(zoom))
        return zoom > 0 ? kMaxZoom : kMinZoom;
    return std::clamp(int(std::floor(zoom)), kMinZoom, kPointLevel);
}

void ClusterIndex::build(const QVector<LatLng> &points, double radiusPx) {
    clear();
    levels_.resize(kPointLevel + 1);
    std::vector<Node> &base = levels_[kPointLevel].nodes;
    base.reserve(points.size());
    for (int i = 0; i < points.size(); ++i) {
        if (!points[i].isFinite())
            continue;
        const QPointF u = MapGeometry::toUnit(points[i]);
        Node n;
        n.x = u.x();
        n.y = u.y();
        n.pointIndex = i;
        base.push_back(n);
    }
    pointCount_ = int(base.size());

    std::vector<int32_t> visited;   // zoom at which a node was taken
    std::vector<int32_t> members;
    for (int z = kMaxZoom; z >= kMinZoom; --z) {
        Level &src = levels_[z + 1];
        const double r = radiusPx / (MapGeometry::kTileSize * std::exp2(z));
        const double r2 = r * r;
        src.grid.build(src.nodes, r);  // cell r at zoom z = 160 px at zoom z + 1
        const Grid &grid = src.grid;
        const std::vector<Node> &in = src.nodes;
        std::vector<Node> &out = levels_[z].nodes;
        std::vector<int32_t> &children = childIds_[z];
        out.clear();
        out.reserve(in.size() / 2 + 16);
        children.clear();
        children.reserve(in.size());
        visited.assign(in.size(), 0);

        for (size_t i = 0; i < in.size(); ++i) {
            if (visited[i])
                continue;
            visited[i] = 1;
            const Node &p = in[i];
            const int64_t cx = int64_t(p.x / r), cy = int64_t(p.y / r);
            members.clear();
            for (int64_t gy = cy - 1; gy <= cy + 1; ++gy) {
                for (int64_t gx = cx - 1; gx <= cx + 1; ++gx) {
                    for (int32_t j = grid.find(gx, gy); j >= 0; j = grid.next[j]) {
                        if (visited[j])
                            continue;
                        const double dx = in[j].x - p.x, dy = in[j].y - p.y;
                        if (dx * dx + dy * dy <= r2)
                            members.push_back(j);
                    }
                }
            }
            Node c;
            c.childStart = int32_t(children.size());
            children.push_back(int32_t(i));
            if (members.empty()) {
                c.x = p.x;
                c.y = p.y;
                c.count = p.count;
                c.pointIndex = p.pointIndex;
            } else {
                // Taken in input order, like the greedy pass of the usual web-map clusterers.
                std::sort(members.begin(), members.end());
                double wx = p.x * p.count, wy = p.y * p.count;
                int32_t count = p.count;
                for (int32_t j : members) {
                    visited[j] = 1;
                    wx += in[j].x * in[j].count;
                    wy += in[j].y * in[j].count;
                    count += in[j].count;
                    children.push_back(j);
                }
                c.x = wx / count;
                c.y = wy / count;
                c.count = count;
            }
            c.childCount = int32_t(children.size()) - c.childStart;
            out.push_back(c);
        }
    }
    levels_[kMinZoom].grid.build(levels_[kMinZoom].nodes,
                                 2 * radiusPx / MapGeometry::kTileSize);
}

int ClusterIndex::levelSize(int zoom) const {
    if (levels_.empty() || zoom < 0 || zoom > kPointLevel)
        return 0;
    return int(levels_[zoom].nodes.size());
}

const ClusterIndex::Node &ClusterIndex::node(Ref ref) const { return levels_[ref.level].nodes[ref.index]; }

void ClusterIndex::query(int zoom, const QRectF &box, std::vector<Ref> &out) const {
    out.clear();
    if (levels_.empty())
        return;
    zoom = std::clamp(zoom, kMinZoom, kPointLevel);
    const Level &level = levels_[zoom];
    if (level.nodes.empty())
        return;
    const double cell = level.grid.cell;
    const double maxCell = std::ceil(1.0 / cell);
    const int64_t x0 = int64_t(std::clamp(std::floor(box.left() / cell), 0.0, maxCell));
    const int64_t x1 = int64_t(std::clamp(std::floor(box.right() / cell), 0.0, maxCell));
    const int64_t y0 = int64_t(std::clamp(std::floor(box.top() / cell), 0.0, maxCell));
    const int64_t y1 = int64_t(std::clamp(std::floor(box.bottom() / cell), 0.0, maxCell));
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > int64_t(level.nodes.size())) {
        // A box wider than the data: a plain scan is cheaper than the cells.
        for (size_t i = 0; i < level.nodes.size(); ++i) {
            const Node &n = level.nodes[i];
            if (n.x >= box.left() && n.x <= box.right() && n.y >= box.top() && n.y <= box.bottom())
                out.push_back({zoom, int(i)});
        }
        return;
    }
    for (int64_t cy = y0; cy <= y1; ++cy) {
        for (int64_t cx = x0; cx <= x1; ++cx) {
            for (int32_t j = level.grid.find(cx, cy); j >= 0; j = level.grid.next[j]) {
                const Node &n = level.nodes[j];
                if (n.x >= box.left() && n.x <= box.right() && n.y >= box.top() && n.y <= box.bottom())
                    out.push_back({zoom, j});
            }
        }
    }
}

void ClusterIndex::leaves(Ref ref, std::vector<int> &out) const {
    if (levels_.empty())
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
