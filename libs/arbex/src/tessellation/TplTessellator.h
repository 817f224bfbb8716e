#pragma once

#include <arbex/ETplReturn.h>
#include <arbex/TplTessellatorI.h>

#include "tessellation/TessellationGraph.h"
#include "tessellation/TplCurveSampler.h"

#include <unordered_map>
#include <unordered_set>

namespace Vectora {
class GeoSurfaceFunctionI;
}

namespace Arbex {

class TplBundledEdgeI;

// The tessellator; its pipeline steps are public for the tests.
class ARBEX_EXPORT TplTessellator final : public TplTessellatorI {
public:
    using VertexMap = std::unordered_map<int, std::int32_t>;
    using EdgeRanges = std::unordered_map<int, std::pair<std::int32_t, std::int32_t>>;

    bool setPointTolerance(double tolerance) override;
    bool setFaceTolerance(double tolerance) override;
    bool setEdgeTolerance(double tolerance) override;
    void setSplitMode(int mode) override { m_splitMode = mode; }
    bool setPitch(double pitch) override;
    bool setFacePitches(const std::unordered_map<int, double>& pitches) override;
    void setMergeByDistance(bool merge) override { m_mergeByDistance = merge; }

    int tessellateEdge(TplEdgeI& edge, std::vector<Point3>& points, std::vector<double>& parameters, void* reserved,
                       bool append) override;
    int execute(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                std::vector<Triangle>& triangles, std::vector<Triangle>& uvTriangles, std::vector<int>* pointOwnerIds,
                std::vector<int>* triangleFaceIds, TessellationEdgeDataS* record, SandBox* sandbox,
                bool append) override;
    int execute(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                std::vector<Triangle>& triangles, std::vector<int>* pointOwnerIds, std::vector<int>* triangleFaceIds,
                TessellationEdgeDataS* record, SandBox* sandbox, bool append) override;
    int execute(TplFaceI& face, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                std::vector<Triangle>& triangles, TessellationEdgeDataS* record, SandBox* sandbox,
                bool append) override;

    double getPointTolerance() const override { return m_pointTolerance; }
    double getFaceTolerance() const override { return m_faceTolerance; }
    double getEdgeTolerance() const override { return m_edgeTolerance; }
    int getSplitMode() const override { return m_splitMode; }
    double getPitch() const override { return m_pitch; }
    const std::unordered_map<int, double>& getFacePitches() const override { return m_facePitches; }
    bool getMergeByDistance() const override { return m_mergeByDistance; }

    // Boundary graph of one face sampled from its edges (single-face form).
    int setInitialGraph(TplFaceI& face, TessellationGraph& graph, std::vector<Point3>& points,
                        std::vector<Point2>& uvPoints, std::vector<TessellationLoop>& loops,
                        std::vector<UVBox>& loopBoxes, VertexMap& vertexMap, TessellationEdgeDataS* record);
    // Every bundled edge of a shell sampled once and copied to its faces.
    int tessellateBundledEdges(const std::vector<TplEdgeI*>& edges, const std::unordered_set<int>& faceIds,
                               std::vector<Point3>& points, std::vector<Point2>& uvPoints, EdgeRanges& ranges,
                               ReplacingIndices& replacing, VertexMap& vertexMap, std::vector<int>* pointOwnerIds,
                               TessellationEdgeDataS* record);
    void gatherEdgePoints(std::pair<std::int32_t, std::int32_t> range, const std::vector<Point3>& points,
                          const std::vector<Point2>& uvPoints, bool reverse, double tolerance, std::int32_t loop,
                          FaceUVBoundary& face, TessellationGraph& graph, int& loopPointCount) const;
    // u and v grid values of a face from iso-lines across its outer box.
    int getSplitParameters(const UVBox& box, int faceId, const Vectora::GeoSurfaceFunctionI& surface,
                           std::vector<double>& us, std::vector<double>& vs) const;
    // The pitch for an element related to the given faces.
    double getFacePitch(const std::vector<int>& faceIds) const;
    static bool isOnSegment2D(const Point2& a, const Point2& b, const Point2& c, double tolerance);

    int insertGraphEdges(const std::vector<double>& us, const std::vector<double>& vs, TessellationGraph& graph,
                         std::vector<Point2>& uvPoints, std::vector<bool>& holeFlags) const;
    int generateReplacingPointIndices(std::int32_t first, const std::vector<Point3>& points,
                                      std::vector<std::int32_t>& replacing) const;
    int triangulate(TessellationGraph& graph, const std::vector<TessellationLoop>& loops,
                    const std::vector<UVBox>& loopBoxes, std::vector<bool>& holeFlags,
                    std::vector<std::int32_t>& replacing, std::int32_t first, std::vector<Point3>& points,
                    std::vector<Point2>& uvPoints, std::vector<Triangle>& triangles) const;
    int removeSelfIntersection(std::vector<std::int32_t>& replacing, const std::vector<std::vector<int>>& polygons,
                               std::int32_t first, double tolerance, std::vector<Point3>& points,
                               std::vector<Point2>& uvPoints, std::vector<Triangle>& triangles) const;

private:
    TplCurveSamplingSettingsS samplingSettings() const;
    int runShell(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                 std::vector<Triangle>& triangles, std::vector<Triangle>* uvTriangles, std::vector<int>* pointOwnerIds,
                 std::vector<int>* triangleFaceIds, TessellationEdgeDataS* record, SandBox& sandbox);
    int runFace(TplFaceI& face, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                std::vector<Triangle>& triangles, TessellationEdgeDataS* record, SandBox& sandbox);

    double m_pointTolerance = 0.01;
    double m_faceTolerance = 0.1;
    double m_edgeTolerance = 0.01;
    int m_splitMode = 1;
    double m_pitch = 5.0;
    std::unordered_map<int, double> m_facePitches;
    bool m_mergeByDistance = false;
};

} // namespace Arbex
