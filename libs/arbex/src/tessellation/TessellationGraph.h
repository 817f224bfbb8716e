#pragma once

#include <arbex/ArbexExport.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Arbex {

// The boundary graph of one face in its uv plane: one entry per edge in each
// list. Kinds: 0 disabled, 1 boundary edge walked once from first to second
// point, 2 grid edge walked once each way. Grid edges carry loop id -1.
struct ARBEX_EXPORT TessellationGraph {
    using Point2 = Numerix::PointT<double, 2>;
    using Edge = std::pair<std::int32_t, std::int32_t>;

    std::vector<Edge> edges;
    std::vector<std::int32_t> kinds;
    std::vector<std::int32_t> loopIds;

    std::int32_t addEdge(std::int32_t first, std::int32_t second, std::int32_t kind, std::int32_t loopId);
    // The edge now ends at the point; a new edge from the point to the old
    // second point follows with the same kind and loop id.
    void splitEdge(std::int32_t edge, std::int32_t point);
    void clear();
};

// For the points from a first index on, the edges touching each.
class ARBEX_EXPORT PointEdgeLists {
public:
    PointEdgeLists(std::int32_t end, std::int32_t first);
    void add(std::int32_t point, std::int32_t edge);
    // Empty for a point outside the range.
    const std::vector<std::int32_t>& at(std::int32_t point) const;
    std::int32_t first() const { return m_first; }
    std::int32_t end() const { return m_first + static_cast<std::int32_t>(m_lists.size()); }

private:
    std::int32_t m_first;
    std::vector<std::vector<std::int32_t>> m_lists;
    std::vector<std::int32_t> m_none;
};

// Shell-wide replacing indices: the representative of each point from the
// first index on; -1 or an index outside the table stands for itself.
struct ARBEX_EXPORT ReplacingIndices {
    std::int32_t first = -1;
    std::vector<std::int32_t> table;
    std::int32_t lookup(std::int32_t i) const;
};

struct TessellationLoop {
    std::int32_t first = 0;
    std::int32_t last = -1;
};

using UVBox = Numerix::AABBT<double, 2>;

inline UVBox emptyUVBox() { return UVBox::emptyBox(); }

// The working record of one face in the shell operations.
struct FaceUVBoundary {
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<Numerix::PointT<double, 2>> uvPoints;
    std::vector<std::int32_t> globalIndices;
    std::vector<TessellationLoop> loops;
    std::vector<bool> holeFlags;
    std::vector<UVBox> loopBoxes;

    void reset(std::size_t loopCount);
};

// Removes repeated edges between the same two points: an opposite pair of
// boundary edges stays, every other repeat is disabled.
ARBEX_EXPORT void removeDuplicateEdges(const PointEdgeLists& lists, TessellationGraph& graph);

// The next edge at point p reached along edge e: the sharpest left turn, or
// the gentlest right turn when none turns left. False (next -1) when no
// edge leaves p.
ARBEX_EXPORT bool selectLeftmostEdge(const TessellationGraph& graph, const std::vector<Numerix::PointT<double, 2>>& uv,
                                     const PointEdgeLists& lists, std::int32_t p, std::int32_t e,
                                     std::int32_t& next);

// Leaves out the triangles from `from` on that have two equal corners and
// flips each flat one (no area in 3D) with the triangle beyond its longest
// side; the outer edges of the set stay as they were.
ARBEX_EXPORT void dropDegenerateTriangles(const std::vector<Numerix::PointT<double, 3>>& points,
                                          std::vector<Numerix::PolygonT<int, 3>>& triangles, std::size_t from);

} // namespace Arbex
