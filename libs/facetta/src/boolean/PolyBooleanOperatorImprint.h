#pragma once

// Imprinting of the intersection records into the working tables of both
// meshes: the edge table of a mesh, the sides of the corners of crossing
// faces, and the vertices and segments that each record adds.

#include "boolean/BooleanRecords.h"

#include <facetta/FacettaExport.h>

#include <numerix/BVHBooleanTracer.h>
#include <numerix/EPosInfo.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace Facetta {

class PolyHedronI;

using TriangleIntersectionS = Numerix::TriangleIntersectionS;

// The working tables of one mesh during an imprint.
struct ImprintTablesS {
    PolyOverlayS &overlay;
    const std::vector<Numerix::PointT<double, 3>> &normals; // unit normal per face id
    std::vector<int> &sides;                                // per point slot: -1, 0 behind, 1 in front
    SegmentTableS &segments;
    FaceEdgeIds &faceEdges;
    SegmentPointTableS &segmentPoints;
    FacePointTableS &facePoints;
    FaceSegmentTableS &faceSegments;
};

// Fills the edge table of the mesh (flag 0 per edge, first orientation met)
// and the three edge indices of every effective face; 0.
FACETTA_EXPORT int buildSegmentTable(const PolyHedronI &mesh, SegmentTableS &segments, FaceEdgeIds &faceEdges);

// Marks the corners of each face by their side of the other face's plane
// (beyond the tolerance; a vertex once in front stays in front). false when
// a corner cannot be read.
FACETTA_EXPORT bool classifyCorners(double tolerance, const PolyOverlayS &overlayA,
                                    const std::vector<Numerix::PointT<double, 3>> &normalsA, std::int32_t faceA,
                                    const PolyOverlayS &overlayB,
                                    const std::vector<Numerix::PointT<double, 3>> &normalsB, std::int32_t faceB,
                                    std::vector<int> &sidesA, std::vector<int> &sidesB);

// The vertex already standing at the point (squared distance below
// squaredTolerance): the corner itself for a corner position, a vertex put on
// the edge for an edge position, else one put in the face, a corner or one
// on the face's edges. -1 when there is none.
FACETTA_EXPORT std::int32_t findVertexAtPoint(const Numerix::PointT<double, 3> &point, std::int32_t face,
                                              Numerix::EPosInfo position, int element, const PolyOverlayS &overlay,
                                              const FaceEdgeIds &faceEdges, const SegmentPointTableS &segmentPoints,
                                              const FacePointTableS &facePoints, double squaredTolerance);

// Notes a new vertex on the face's edge (edge position) or in the face.
FACETTA_EXPORT void registerPoint(std::int32_t vertex, std::int32_t face, Numerix::EPosInfo position, int element,
                                  const FaceEdgeIds &faceEdges, SegmentPointTableS &segmentPoints,
                                  FacePointTableS &facePoints);

// Adds the record's end vertices and its segment to both meshes' tables;
// segmentPairs receives (segment in A, segment in B) when the segment is
// proper in both, vertexMapBToA the A vertex of each end's B vertex. false
// when a corner cannot be read or a vertex cannot be appended.
FACETTA_EXPORT bool imprintIntersection(double tolerance, const TriangleIntersectionS &record,
                                        std::vector<std::pair<std::int32_t, std::int32_t>> &segmentPairs,
                                        ImprintTablesS &a, ImprintTablesS &b, std::vector<std::int32_t> &vertexMapBToA,
                                        double squaredTolerance);

} // namespace Facetta
