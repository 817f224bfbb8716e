#pragma once

#include "TplIndexMasker.h"

#include <arbex/ArbexExport.h>
#include <arbex/GeoTessellatedBoundary.h>
#include <numerix/BVHSegmentTracerIT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/BVHTwoLevelTreeT.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Vectora {
class GeoCurveFunctionI;
class GeoSurfaceFunctionI;
} // namespace Vectora

namespace Arbex {

class TplEdgeI;
class TplFaceI;

// The parameter on the edge curve of a boundary segment that corresponds to
// a 3D point (projection onto the segment, clamped to it). False, t
// unchanged, for a segment index outside the boundary's list.
ARBEX_EXPORT bool interpolateSegmentParameter(const Vectora::GeoTessellatedBoundary& boundary, int segment,
                                              const Numerix::PointT<double, 3>& point, double& t);

// One end of a meeting: curve index in its list, its parameter, the 3D point
// of the curve on the surface there and the first derivative.
struct BoundaryCurvePointS {
    std::int32_t index = -1;
    double parameter = 0.0;
    double point[3] = {0.0, 0.0, 0.0};
    double derivative[3] = {0.0, 0.0, 0.0};
};

struct BoundaryIntersectionS {
    BoundaryCurvePointS first;
    BoundaryCurvePointS second;
};

struct BoundaryNearestPointS {
    std::int32_t edge = -1;
    double parameter = 0.0;
    double point[3] = {0.0, 0.0, 0.0};
};

// Meetings of uv curves with the boundary of one face, or of a list of uv
// edges among themselves, and the boundary point nearest to a 3D point. The
// curves are sampled into 3D polylines on the face's surface, close segment
// pairs are found by a dual-tree walk and refined on the exact curves.
class ARBEX_EXPORT TplBoundaryIntersectionDetector final : public Numerix::BVHSegmentTracerIT<double, 3> {
public:
    TplBoundaryIntersectionDetector();
    ~TplBoundaryIntersectionDetector() override;
    TplBoundaryIntersectionDetector(const TplBoundaryIntersectionDetector&) = delete;
    TplBoundaryIntersectionDetector& operator=(const TplBoundaryIntersectionDetector&) = delete;

    int setFace(TplFaceI& face);
    bool setDistanceTolerance(double tolerance);
    bool setPrecision(double precision);
    int setMaskRange(bool useMasker, int low, int high);

    int detect(const Vectora::GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
               std::vector<BoundaryIntersectionS>& out);
    int detectFirst(const Vectora::GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                    BoundaryIntersectionS& out);
    int prepareBoundaries(const std::vector<TplEdgeI*>& edges);
    int detectFirstOnBoundaries(const Vectora::GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                                BoundaryIntersectionS& out);
    int getIntersectionPoints(const std::vector<TplEdgeI*>& edges, std::vector<BoundaryIntersectionS>& out);
    int getNearestBoundaryPoint(const Numerix::PointT<double, 3>& point, BoundaryNearestPointS& out);
    int getNearestBoundaryPointBySphere(const Numerix::PointT<double, 3>& point, BoundaryNearestPointS& inOut);

    double getDistanceTolerance() const { return m_distance; }
    double getPrecision() const { return m_precision; }
    bool isBound() const { return m_bound; }
    bool isPrepared() const { return m_prepared.prepared; }
    const TplIndexMasker& getMaskerB() const { return m_maskerB; }
    bool usesMaskerB() const { return m_useMaskerB; }

    // Tracer side (nearest boundary candidates).
    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>& first, bool, const Numerix::AABBT<double, 3>& second,
                    bool) override;
    int setSegments(const std::vector<Numerix::SegmentIndexPair>* segments,
                    const std::vector<Numerix::PointT<double, 3>>* points) override;
    int traceAll(const std::vector<std::int32_t>& ids) override;
    int traceItems(const std::vector<std::int32_t>& ids) override;

private:
    using Tree = Numerix::BVHSegmentTreeT<double, 3>;

    // Sampled curves: functions, ranges, points, segments and owners.
    struct SegmentSet {
        std::vector<const Vectora::GeoCurveFunctionI*> curves;
        std::vector<Numerix::RangeT<double>> ranges;
        std::vector<Numerix::PointT<double, 3>> points;
        std::vector<Numerix::PointT<double, 2>> uvPoints;
        std::vector<double> parameters;
        std::vector<Numerix::SegmentIndexPair> segments;
        std::vector<int> owners;
        double polylineTolerance = 0.0;
        bool isValid() const;
        void clear();
    };
    struct Prepared {
        bool prepared = false;
        SegmentSet set;
        std::vector<Tree> trees;
        // Over the trees above; walks skip edges through masker B.
        Numerix::BVHTwoLevelTreeT<Tree> super;
    };
    struct Candidate {
        int edge = -1;
        double squaredDistance = 0.0;
        double parameter = 0.0;
        bool valid = false;
    };
    // What the first side of a walk is made of.
    struct Side {
        const std::vector<Numerix::SegmentIndexPair>* segments;
        const std::vector<Numerix::PointT<double, 3>>* points;
        const std::vector<double>* parameters;
        const std::vector<int>* owners; // null: the boundary's segment-to-edge map
    };

    void unbind();
    int sampleCurve(const Vectora::GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range, int owner,
                    SegmentSet& set, bool append);
    int runQuery(const Vectora::GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range, int mode,
                 std::vector<BoundaryIntersectionS>& out);
    int collide(const Side& first, const Tree& firstTree, const SegmentSet& second, const Tree& secondTree);
    // Descent of a tree of per-edge trees (node s) against node b of another
    // tree: the top tree prunes whole edges at once; its leaves hand each
    // unmasked edge tree to collideNodes from that tree's root.
    int collideSuper(const Side& first, const Numerix::BVHTwoLevelTreeT<Tree>& super,
                     const std::vector<Tree>& trees, std::int32_t s, const SegmentSet& second,
                     const Tree& secondTree, std::int32_t b);
    int collideNodes(const Side& first, const Tree& firstTree, std::int32_t a, const SegmentSet& second,
                     const Tree& secondTree, std::int32_t b);
    bool boxesOverlap(const Numerix::AABBT<double, 3>& a, const Numerix::AABBT<double, 3>& b) const;
    bool firstBoxLarger(const Numerix::AABBT<double, 3>& a, const Numerix::AABBT<double, 3>& b) const;
    void processLeafPair(const Side& first, const std::vector<std::int32_t>& firstItems, const SegmentSet& second,
                         const std::vector<std::int32_t>& secondItems);
    void refineAndRecord(const Vectora::GeoCurveFunctionI& queryCurve, const Numerix::RangeT<double>& queryRange,
                         int queryIndex, double tq, const Vectora::GeoCurveFunctionI& otherCurve,
                         const Numerix::RangeT<double>& otherRange, int otherIndex, double to);
    bool edgeCurve(int edge, const Vectora::GeoCurveFunctionI*& curve, const Numerix::RangeT<double>*& range) const;
    bool evalOnSurface(const Vectora::GeoCurveFunctionI& uvCurve, double t, double* point) const;
    static void compressPass(std::vector<BoundaryIntersectionS>& list, std::size_t start);

    // Binding.
    bool m_bound = false;
    TplFaceI* m_face = nullptr;
    const Vectora::GeoSurfaceFunctionI* m_surface = nullptr;
    std::shared_ptr<Vectora::GeoTessellatedBoundary> m_boundary;
    std::vector<TplEdgeI*> m_edges;
    std::vector<int> m_segmentEdges;
    std::vector<const Vectora::GeoCurveFunctionI*> m_edgeCurves;
    std::vector<Numerix::RangeT<double>> m_edgeRanges;

    // Settings.
    double m_distance = 0.01;
    double m_squaredDistance = 0.0001;
    double m_precision = 0.01;
    TplIndexMasker m_maskerA;
    TplIndexMasker m_maskerB;
    bool m_useMaskerB = false;
    Prepared m_prepared;

    // Per query.
    double m_radius = 0.0;
    double m_squaredRadius = 0.0;
    int m_mode = 0;
    std::vector<BoundaryIntersectionS>* m_results = nullptr;
    const SegmentSet* m_querySet = nullptr;
    const SegmentSet* m_listSet = nullptr;
    Numerix::PointT<double, 3> m_queryPoint;
    const std::vector<Numerix::SegmentIndexPair>* m_traceSegments = nullptr;
    const std::vector<Numerix::PointT<double, 3>>* m_tracePoints = nullptr;
    std::vector<Candidate> m_candidates;
    std::unordered_map<int, std::size_t> m_candidateOf;
    bool m_traceFailed = false;
};

} // namespace Arbex
