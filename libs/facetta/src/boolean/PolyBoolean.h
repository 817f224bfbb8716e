#pragma once

#include "boolean/DividedFaceS.h"

#include <facetta/Intersect.h>
#include <facetta/PointIndexMap.h>
#include <facetta/PointOnFaceS.h>
#include <facetta/PolyBooleanI.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyFaceDivider.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Facetta {

class PolyProgressManagerI;

// The ear-clipping boolean. The divider base holds the mesh of the running
// pass, the tolerance and the projection axes.
class FACETTA_EXPORT PolyBoolean final : public PolyBooleanI, public PolyFaceDivider {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Section = std::vector<PointOnFaceS>;

    PolyBoolean();
    ~PolyBoolean() override;

    void setBasePolyHedron(PolyHedronI* mesh) override;
    void setOperandPolyHedron(PolyHedronI* mesh) override;
    void setOperation(int operation) override;
    void setTolerance(double tolerance) override;
    void setAngleTolerance(double angle) override;
    void setThroughHole(const double point[3], const double direction[3], int mode) override;
    void setMergeOperand(bool merge) override;
    void setProgressRange(double start, double end) override;
    int detectIntersection(std::vector<PolyLineI*>& polylines) override;
    int Execute(PolyHedronI** result, std::vector<int>* excluded) override;
    void getSectionPolyLines(std::vector<PolyLineI*>& polylines) override;
    void getSectionEdges(std::vector<PolyEdgeS>& edges) override;

    // Gives the vertices inserted into divided faces a vertex colour blended
    // from the face's corners, and the new faces UV faces inside the divided
    // face's UV face. distance is the on-edge tolerance. Call after the new
    // faces exist and before the divided faces are deleted.
    static void colorFaces(const std::vector<DividedFaceS>& dividedFaces, const std::unordered_set<PolyEdgeS>& uvSeamEdges,
                           PolyHedronI* mesh, double distance);

    // --- steps of a run, open to the tests

    int selectForThroughHole(std::vector<Section>& sections);
    // Triangulates one loop (segment form) about the normal; 0 when finished,
    // -1 when no ear is left (the loop keeps the rest).
    int calculateEarClipping(std::vector<PointOnFaceS>& loop, const Point3& normal, std::vector<PointOnFaceS>& triangles);
    bool isPointOutsideLoop(const Point3& point, const std::vector<PointOnFaceS>& loop, const Point3& normal) const;
    int findEdgeOfLoop(const std::vector<PointOnFaceS>& loop, const Point3& point, int& edgeIndex, double& parameter) const;
    int getVertexIdOfPoint(const Point3& point) const;
    int triangulateForFace(PolyHedronI* base, const PolyHedronI* reference, std::int32_t face,
                           const std::vector<std::pair<PointOnFaceS, PointOnFaceS>>& segments,
                           std::set<PolyEdgeS>& sectionEdges, std::vector<std::int32_t>& traceList,
                           DividedFaceS& record, std::set<std::int32_t>& seeds);
    // Closes the crack left where the crossing points of two needle faces
    // merged into one vertex that their divided neighbours carry; 0 or -9.
    int healCollapsedCrossings(PolyHedronI* current, const std::vector<std::int32_t>& crossingVertices);
    int OperationCommon(PolyHedronI* base, PolyHedronI* operand, const PolyHedronI* refBase, const PolyHedronI* refOperand);
    int constructResultPolygon(const std::set<std::int32_t>& faces);
    // Appends the operand part to the base part, welding the seam vertices
    // after giving them the darker of the two seam colours.
    int MergePolygon(PolyHedronI* base, PolyHedronI* operand);
    // Repairs small elements, T-junctions, non-manifold spots and stray
    // shells near the seam given by the section edges.
    int CleanPolygon(PolyHedronI* mesh, const std::set<PolyEdgeS>& sectionEdges);

    // The crossing points and their vertex ids in the current base, as the
    // passes set them before faces are divided (for the division tests).
    void setCrossingVertices(const std::vector<Point3>& points, const std::vector<std::int32_t>& baseIds) {
        m_crossingPoints = points;
        m_crossingPointIndex.clear();
        for (std::size_t i = 0; i < points.size(); ++i) m_crossingPointIndex.emplace(points[i], static_cast<int>(i));
        m_crossingVertexIds[0] = baseIds;
    }

    // Read by the seam steps and the tests.
    const std::set<PolyEdgeS>& sectionEdges(int pass) const { return m_sectionEdges[pass]; }
    double tolerance() const { return m_booleanTolerance; }
    // For tests that run a seam step without the passes before it.
    std::set<PolyEdgeS>& sectionEdgesForTest(int pass) { return m_sectionEdges[pass]; }

private:
    // Maps p = 10, 30, 45, 55, 70, 80 into the range; false on a stop request.
    bool reportProgress(double percent);
    // Runs the section computation into the stored sections, the raw chains
    // and the intersections; prefix names the caller in the trace line.
    int computeSections(const wchar_t* prefix, bool trace, std::vector<Section>& rawChains);
    // A polyline through the segment starts and the final end (duplicate
    // check on); null when it cannot be made.
    PolyLineI* makeSectionPolyLine(const Section& section) const;
    // Releases the chain polylines still held and makes one per raw chain;
    // 0 or -10.
    int rebuildChainPolyLines(const std::vector<Section>& rawChains);
    void releaseChainPolyLines();
    // Forgets what an earlier run left: section edges, the vertex id map,
    // crossing points and their ids.
    void clearRunState();
    // The crossing pieces of the stored sections (indices into the
    // intersections): every piece connected through crossing points to a
    // piece of a stored section, so also those the section joining stepped
    // over. Gaps the joining stepped over without a piece become one
    // crossing point. Needs the crossing-point index.
    void collectSectionPieces(std::vector<std::size_t>& pieces);
    // Crossing points that one copy reuses as one nearby vertex share one
    // vertex in the other copy too. Needs the crossing vertex ids.
    void shareSnappedCrossings(PolyHedronI* base, PolyHedronI* operand);
    // The crossing vertex id of a point in the current base, or -1.
    std::int32_t crossingVertexId(const Point3& point) const;

    PolyHedronI* m_base = nullptr;       // not owned
    PolyHedronI* m_operand = nullptr;    // not owned
    int m_operation = 0;
    double m_booleanTolerance = 0.01;
    double m_angleTolerance = 0.0;       // pi / 12000, set by the constructor
    PolyHedronI* m_currentBase = nullptr;
    PolyHedronI* m_currentOperand = nullptr;
    std::vector<PolyLineI*> m_chainPolyLines; // owned until handed out
    std::set<PolyEdgeS> m_sectionEdges[2];
    std::map<long, long> m_vertexIdMap;
    double m_progressStart = 0.0;
    double m_progressEnd = 100.0;
    std::unordered_set<PolyEdgeS> m_uvSeamEdges[2];
    PolyProgressManagerI* m_progress = nullptr;
    bool m_throughHole = false;
    int m_throughHoleMode = 2;
    bool m_mergeOperand = true;
    Point3 m_throughHolePoint{0.0, 0.0, 0.0};
    Point3 m_throughHoleDirection{0.0, 0.0, 0.0};
    std::vector<Section> m_sections;
    std::vector<Intersect> m_intersections;
    std::vector<Point3> m_crossingPoints;
    PointIndexMap m_crossingPointIndex;
    PointIndexMap m_cornerPointMap;
    std::vector<std::int32_t> m_crossingVertexIds[2]; // base, operand
};

} // namespace Facetta
