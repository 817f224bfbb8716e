#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>

namespace Arbex {

class TplBoundaryI;
class TplBundledEdgeI;
class TplEdgeI;
class TplFaceI;

// Checks that entities fit together within a distance tolerance. Nothing is
// changed; 0 when the entity passes, else the first failure: -3 for empty or
// mismatched lists, -106 for a gap, a broken vertex chain, a wrong cell type
// or dimension or a point off its place, -110 for a crossing.
class ARBEX_EXPORT TopologicalVerificationOperator {
public:
    TopologicalVerificationOperator() = delete;

    // Consecutive edges (the first after the last) meet end to start, in the
    // edges' own space; optionally no two edges cross.
    static ETplReturn verifyCycle(const std::vector<TplEdgeI*>& edges,
                                  const std::vector<Numerix::EDirection>& directions, double tolerance,
                                  bool checkCollision);
    // The same for plain uv edges, measured on the face's surface; a gap is
    // recorded as a process annotation.
    static ETplReturn verifyCycle(const std::vector<TplEdgeI*>& edges,
                                  const std::vector<Numerix::EDirection>& directions, const TplFaceI& face,
                                  double tolerance, bool checkCollision);
    // No two edges' polylines cross farther than the tolerance (along the
    // segment) from their ends; the first crossing is copied out. -50 when
    // the crossings cannot be computed.
    static ETplReturn verifyCollision(const std::vector<TplEdgeI*>& edges, double tolerance,
                                      Numerix::PointT<double, 3>* crossing);
    // Consecutive edges share the vertex between them.
    static ETplReturn verifyTopologyOfCycle(const std::vector<TplEdgeI*>& edges,
                                            const std::vector<Numerix::EDirection>& directions);
    static ETplReturn verifyTopologyOfBoundary(const TplBoundaryI& loop, const TplFaceI& face);
    // The loop's uv edges on the face form a cycle, measured on the surface.
    static ETplReturn verifyBoundary(const TplBoundaryI& loop, const TplFaceI& face, double tolerance,
                                     bool checkCollision);
    // The edge's vertices lie on its curve's ends; -103 for missing parts.
    static ETplReturn verifyEdge(const TplEdgeI& edge, double tolerance);
    // Every member of the bundled edge ends at the same 3D points.
    static ETplReturn verifyBundledEdge(const TplBundledEdgeI& edge, double tolerance);
    // Every loop of the face, and optionally its bundled edges.
    static ETplReturn verifyFace(const TplFaceI& face, double tolerance, bool checkBundledEdges,
                                 bool checkCollision);
};

} // namespace Arbex
