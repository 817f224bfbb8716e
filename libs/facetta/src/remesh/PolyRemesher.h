#pragma once

#include "remesh/FeatureSegmentS.h"
#include "remesh/RemeshLengthRangeS.h"
#include "remesh/RemeshVertexRecords.h"

#include <facetta/BVHFaceI.h>
#include <facetta/FacettaExport.h>
#include <facetta/PolyHedronI.h>
#include <facetta/RemesherI.h>
#include <facetta/SubPolyS.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Facetta {

// The isotropic remesher's state: its input, the working copy and face tree
// of a run, and the options with their defaults.
class EdgeStorageI;
class PointCloud;
class PointColorBlenderI;
class BVHIntersectTracerI;
class BVHNearestTracerI;

class FACETTA_EXPORT PolyRemesher : public RemesherI {
public:
    // Edge attributes of a run's edge storage.
    static constexpr int kEdgeTarget = 0;  // double: current target length
    static constexpr int kEdgeSizing = 1;  // double: target the curvature asks for
    static constexpr int kEdgeKind = 2;    // int: kind bits
    static constexpr int kEdgePath = 3;    // int: feature path, -1 for none
    // Edge kind bits.
    static constexpr std::int64_t kOrdinaryEdge = 1;
    static constexpr std::int64_t kFeatureEdge = 2;
    static constexpr std::int64_t kBoundaryEdge = 4;
    static constexpr std::int64_t kSeamEdge = 8;
    static constexpr std::int64_t kBorderEdge = 16;
    static constexpr std::int64_t kAnyFeatureEdge = 0x1e;
    // Vertex kinds (point attribute 0).
    static constexpr int kVertexKindAttribute = 0;
    static constexpr int kOnLine = 0xaa;
    static constexpr int kCorner = 0x154;
    static constexpr int kBoundaryVertex = 8;
    static constexpr int kBoundaryCorner = 16;
    static constexpr int kColourAttribute = 10001;

    // What a run works on. The input mesh stays the caller's; the working
    // copy and the face tree belong to the remesher and exist only during a run.
    struct DataPacket {
        SubPolyS m_stInpSubPgn;
        std::unique_ptr<PolyHedronI> m_cPgnP;
        bool region = false;
        std::unique_ptr<BVHFaceI> m_cBVHP;

        // Releases the working copy and the tree and forgets the input.
        void reset();
    };

    PolyRemesher() = default;
    ~PolyRemesher() override;
    PolyRemesher(const PolyRemesher&) = delete;
    PolyRemesher& operator=(const PolyRemesher&) = delete;

    void setTargetPolygon(SubPolyS& region) override;
    void setTargetPolygon(PolyHedronI* mesh) override;
    bool setTargetUpperEdgeLength(double length) override;
    bool setTargetLowerEdgeLength(double length) override;
    bool setRelaxationWeight(double weight) override;
    bool setFeatureAngle(double angle, int unit) override;
    void setCollapseOnFeature(int flag) override;
    void setKeepBoundary(int keepVertices, int keepEdges) override;
    void setFeatureAttribute(int attributeId, RemeshFeatureComparator comparator) override;
    int getFeatures(std::vector<int>& vertexKinds, std::vector<PolyEdgeS>& featureEdges) override;
    bool setDiffusionThreshold(double threshold) override;
    bool setTolerances(const double* tolerances) override;
    bool setIterationCount(int count) override;
    ResultRemeshingI* execute(PolyProgressManagerI* sink) override;

    // Read access for the steps of a run.
    double getFeatureAngle() const { return m_featureAngle; }
    const DataPacket& getDataPacket() const { return m_stDatPkt; }
    const RemeshLengthRangeS& getLengthRange() const { return m_range; }
    double getDiffusionThreshold() const { return m_diffusionThreshold; }
    const double* getTolerances() const { return m_tolerances; }
    int getIterationCount() const { return m_iterations; }
    unsigned char getCollapseOnFeature() const { return m_collapseOnFeature; }
    unsigned char getKeepBoundaryVertices() const { return m_keepBoundaryVertices; }
    unsigned char getKeepBoundaryEdges() const { return m_keepBoundaryEdges; }
    int getFeatureAttributeId() const { return m_featureAttribute; }
    RemeshFeatureComparator getFeatureComparator() const { return m_comparator; }
    // The lengths and thresholds of the current (or last) run.
    const RemeshLengthRangeS& getRunLengths() const { return m_run; }

    // The circumcentre of A, B, C; false for a zero chord, collinear points
    // or an ill-conditioned construction.
    static bool calculateCircumCenter(const double* a, const double* b, const double* c, double* centre);
    // Area over the largest squared side (0.433 for an equilateral triangle).
    static double calculateTriangleQuality(const double* a, const double* b, const double* c);
    // The target length a curvature radius asks for, within [Lmin, Lmax].
    static double targetFromRadius(double radius, double shortest, double longest);

private:
    // Feature lines and target lengths.
    int recognizeFeatures(PolyHedronI& mesh, EdgeStorageI& edges, int& pathCount, double longest);
    int storeFeatureLines(EdgeStorageI& edges, int pathCount);
    int computeVertexRadii(EdgeStorageI& edges);
    int getTargetRadius(EdgeStorageI& edges, std::int32_t edgeId, double& radius);
    int setEdgeAttributes(EdgeStorageI& edges, bool initial);
    int smoothingTargetEdgeLengthAtEdges(EdgeStorageI& edges);
    int setSmoothedTargetEdgeLengthAtFaces(EdgeStorageI& edges, const std::vector<std::vector<std::int32_t>>& sides,
                                           std::size_t first, std::size_t end, double& worst);

    // Split, collapse and flip.
    double upperThreshold(EdgeStorageI& edges, std::int32_t edgeId) const;
    double lowerThreshold(EdgeStorageI& edges, std::int32_t edgeId) const;
    int vertexKind(std::int32_t vertexId, int& kind) const;
    int splitLongEdges(EdgeStorageI& edges, int& count);
    int collapseShortEdges(EdgeStorageI& edges, int& count);
    int equalizeValences(EdgeStorageI& edges, int& count);
    int getCollapseSide(EdgeStorageI& edges, std::int32_t edgeId);
    bool isFlippable(EdgeStorageI& edges, std::int32_t edgeId, PolyEdgeS& flipped);

    // Relaxation and projection.
    int relaxVertices(EdgeStorageI& edges);
    int relaxVertexAlongTangent(const EdgeStorageI& edges, RelaxDataS& record) const;
    bool calculateCentroid(const EdgeStorageI& edges, std::int32_t vertexId, double* centroid) const;
    int projectVertices(EdgeStorageI& edges);
    int projectFeatureVertex(const EdgeStorageI& edges, FeatureProjectDataS& record, double squaredRadius,
                             const PointColorBlenderI* blender) const;
    void projectSurfaceVertices(std::vector<ProjectDataS>& records, std::size_t first, std::size_t end,
                                BVHNearestTracerI& nearest, BVHIntersectTracerI& intersect,
                                const PointColorBlenderI* blender) const;

    double m_featureAngle = 0.7853981633974483;
    DataPacket m_stDatPkt;
    std::vector<std::int32_t> m_workA;
    std::vector<std::int32_t> m_workB;
    RemeshLengthRangeS m_range;
    // Unset (not a number) until given; execute refuses it so.
    double m_diffusionThreshold = std::numeric_limits<double>::quiet_NaN();
    double m_tolerances[2] = {0.01, 0.01};
    int m_iterations = 10;
    unsigned char m_keepBoundaryVertices = 0;
    unsigned char m_keepBoundaryEdges = 0;
    unsigned char m_collapseOnFeature = 0;
    int m_featureAttribute = -1;
    RemeshFeatureComparator m_comparator = nullptr;

    // State of a run.
    PointCloud* m_cloud = nullptr;
    RemeshLengthRangeS m_run;
    double m_weight = 0.2;
    int m_iteration = 0;
    std::vector<std::vector<FeatureSegmentS>> m_featureLines;
    std::vector<double> m_radii;
};

} // namespace Facetta
