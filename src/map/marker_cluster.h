#pragma once
// Greedy hierarchical marker clusters, built once per data set for every integer zoom 0..19
// over hashed grids, so that a view asks for one zoom's clusters in a box in microseconds.
#include "map/map_geometry.h"

#include <QRectF>
#include <QVector>
#include <cstdint>
#include <vector>

class ClusterIndex {
public:
    static constexpr int kMinZoom = 0;
    static constexpr int kMaxZoom = 19;     // clusters form up to this zoom
    static constexpr int kPointLevel = 20;  // the input points themselves

    // One entry of a level: a single point (count 1, pointIndex set) or a cluster.
    struct Node {
        double x = 0, y = 0;  // unit square (see MapGeometry::toUnit)
        int32_t count = 1;
        int32_t pointIndex = -1;  // index into the input when this is a single point
        int32_t childStart = 0;   // children at the next level up, in childIds_
        int32_t childCount = 0;
    };
    // A node found by a query: its zoom level and index let a caller ask for its members.
    struct Ref {
        int level = 0;
        int index = 0;
    };

    ClusterIndex() = default;
    // radiusPx: cluster radius in pixels of 256 px tiles. Positions that are not valid (not finite,
    // |lat| > 90 or |lon| > 180) are left out, so every grid cell number fits its integer.
    void build(const QVector<LatLng> &points, double radiusPx = 80.0);
    void clear();

    bool isEmpty() const { return !built_; }
    int pointCount() const { return pointCount_; }
    // Number of entries (clusters and single points) at an integer zoom.
    int levelSize(int zoom) const;
    const Node &node(Ref ref) const;
    // Entries of an integer zoom whose position lies in a box of the unit square.
    void query(int zoom, const QRectF &unitBox, std::vector<Ref> &out) const;
    // Input indexes of every point under an entry.
    void leaves(Ref ref, std::vector<int> &out) const;
    // The entry holding `ref` at a lower (or the same) zoom.
    Ref ancestor(Ref ref, int zoom) const;
    // Whether the entry is the same group at a higher zoom (nothing merged in between).
    bool unchangedUpTo(Ref ref, int zoom) const;
    static int levelForZoom(double zoom);

private:
    // Node indexes grouped by cell, with a hashed table of the cells.
    struct Grid {
        struct Slot {
            uint64_t key;
            int32_t start;
            int32_t count;
        };
        double cell = 1;
        uint64_t mask = 0;
        std::vector<Slot> cells;
        std::vector<int32_t> order;
        void build(const std::vector<Node> &nodes, double cellSize, std::vector<uint32_t> &slotOf);
        const Slot *find(int64_t cx, int64_t cy) const;
    };
    struct Level {
        std::vector<Node> nodes;
        Grid grid;  // over nodes, cell 320 px at this zoom
    };

    std::vector<Level> levels_;  // index = zoom, 0..20
    std::vector<int32_t> childIds_[kPointLevel + 1];
    std::vector<int32_t> parents_[kPointLevel + 1];  // parent at the zoom below
    int pointCount_ = 0;
    bool built_ = false;
};
