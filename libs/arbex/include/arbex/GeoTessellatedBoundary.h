#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/AABBT.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/PointT.h>

namespace Vectora {

// The cached boundary polylines of a face: samples of every loop (loop after
// loop, each uv edge after the other) in 3D and uv, the uv edge's curve
// parameter of each, the segments between consecutive samples of one edge,
// the first point of each loop followed by the total, and segment trees in
// uv and 3D.
class ARBEX_EXPORT GeoTessellatedBoundary {
public:
    using Segment = Numerix::SegmentIndexPair;

    // Throws std::bad_exception when the lists disagree in length, there are
    // fewer than two loop offsets or no segment to build the trees over.
    GeoTessellatedBoundary(std::vector<Numerix::PointT<double, 3>>&& points,
                           std::vector<Numerix::PointT<double, 2>>&& uvPoints, std::vector<double>&& parameters,
                           std::vector<Segment>&& segments, std::vector<int>&& loopOffsets,
                           double parameterTolerance, double distanceTolerance);
    GeoTessellatedBoundary(const GeoTessellatedBoundary&) = delete;
    GeoTessellatedBoundary& operator=(const GeoTessellatedBoundary&) = delete;

    // Winding-number test: inside the first loop and outside every other.
    bool isInside(const Numerix::PointT<double, 2>& uv) const;
    // Runs the tracer over the uv segment tree; -3 when it holds nothing.
    int traceNearestSegment(Numerix::BVHSegmentTracerIT<double, 2>& tracer) const;
    // The edge parameter of the uv point's projection on the segment's line
    // (not clamped); the mean of the end parameters on a degenerate segment.
    // False only for a segment index outside the list.
    bool getParameterOnSegment(int segment, const Numerix::PointT<double, 2>& uv, double& parameter) const;

    const std::vector<Numerix::PointT<double, 3>>& getPoints() const { return m_points; }
    const std::vector<Numerix::PointT<double, 2>>& getUVPoints() const { return m_uvPoints; }
    const std::vector<double>& getParameters() const { return m_parameters; }
    const std::vector<Segment>& getSegments() const { return m_segments; }
    const std::vector<int>& getLoopOffsets() const { return m_loopOffsets; }
    // The uv box of the first loop.
    const Numerix::AABBT<double, 2>& getUVBoundaryBox() const { return m_uvBox; }
    double getParameterTolerance() const { return m_parameterTolerance; }
    double getDistanceTolerance() const { return m_distanceTolerance; }
    const Numerix::BVHSegmentTreeT<double, 2>& getUVTree() const { return m_uvTree; }
    const Numerix::BVHSegmentTreeT<double, 3>& getTree() const { return m_tree; }

private:
    std::vector<Numerix::PointT<double, 3>> m_points;
    std::vector<Numerix::PointT<double, 2>> m_uvPoints;
    std::vector<double> m_parameters;
    std::vector<Segment> m_segments;
    std::vector<int> m_loopOffsets;
    Numerix::AABBT<double, 2> m_uvBox;
    double m_parameterTolerance;
    double m_distanceTolerance;
    Numerix::BVHSegmentTreeT<double, 3> m_tree;
    Numerix::BVHSegmentTreeT<double, 2> m_uvTree;
};

} // namespace Vectora
