#pragma once

// Steps of the mesh offset and of the repair of its bad regions. The offset
// copy keeps the ids of its source, so vertex ids of the copy name the same
// vertices in the source. Exported for the tests only.

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Vertex ids read as a cycle; the first and the last entry are the two ends
// of the seam from which the polygon is zipped up.
using HolePolygon = std::deque<std::int32_t>;
// The boundary loops of one region around bad vertices.
using HoleLoopGroup = std::vector<std::vector<std::int32_t>>;
using HoleTriangle = std::array<std::int32_t, 3>;

// --- offset

// Both ends of every edge between exactly two faces whose unit normals meet
// at a cosine below cos(angle). The set stays empty when the face normals or
// the edges cannot be read.
FACETTA_EXPORT void collectSharpEdgeVertices(const PolyHedronI& mesh, double angleDegrees,
                                             std::set<std::int32_t>& sharpVertices);

// Five passes replacing the normal of every effective vertex outside the kept
// set by the normalised sum of its 1-ring's normals; each pass reads the
// normals of the previous one.
FACETTA_EXPORT void smoothOffsetNormals(const PolyHedronI& mesh, const std::set<std::int32_t>& keptVertices,
                                        std::vector<Numerix::PointT<double, 3>>& normals);

// Puts every effective vertex of the copy at exactly |distance| from the
// nearest point of the source within 3 rings of the same vertex (when it is
// off by at least tolerances[0]); a vertex with nothing within 1.1 |distance|
// goes to the mean of its neighbours. 0, or -9.
FACETTA_EXPORT int correctOffsetDistances(PolyHedronI& copy, const PolyHedronI& source, double distance,
                                          const double* tolerances);

// Vertices of the copy without a source vertex within 1.1 |distance|, or with
// one nearer than |distance| - tolerance. 0, -9, or -10 when the tree or the
// tracer cannot be made.
FACETTA_EXPORT int detectBadOffsetVertices(const PolyHedronI& copy, const PolyHedronI& source, double distance,
                                           double tolerance, std::set<std::int32_t>& badVertices);

// 2 when every corner of every effective face lies within the tolerance of
// the first corner of the first one, else 0; -9 for a mesh without effective
// faces or an unreadable position.
FACETTA_EXPORT int checkOffsetCollapse(const PolyHedronI& mesh, double tolerance);

// --- repair of the bad regions

// Removes the bad vertices with their faces and closes the holes they leave.
// 0, or -9 when a step fails (the mesh may then be partly edited).
FACETTA_EXPORT int repairOffsetMesh(PolyHedronI& mesh, const std::set<std::int32_t>& badVertices);

// The faces around bad vertices, joined through shared vertices into regions,
// and per region its boundary loops without the bad vertices. 0, or -9.
FACETTA_EXPORT int collectBadRegionLoops(const PolyHedronI& mesh, const std::set<std::int32_t>& badVertices,
                                         std::vector<HoleLoopGroup>& groups);

// Joins the loops of each group into one polygon by bridges between nearest
// vertices; a loop touching another one becomes a polygon of its own.
// 0, or -9 for an unreadable position.
FACETTA_EXPORT int bridgeHoleLoops(const PolyHedronI& mesh, const std::vector<HoleLoopGroup>& groups,
                                   std::vector<HolePolygon>& polygons);

// Closes one polygon with triangles (appended), zipping from a seam with the
// shorter diagonal each time. 0, or -9 for an unreadable position.
FACETTA_EXPORT int fillHolePolygon(const PolyHedronI& mesh, HolePolygon polygon,
                                   std::vector<HoleTriangle>& triangles);

// Zips the polygon from its seam inwards while the chosen squared diagonal
// stays within the limit, dropping the cut-off entries. 0, or -9.
FACETTA_EXPORT int zipHolePolygon(const PolyHedronI& mesh, HolePolygon& polygon, std::vector<HoleTriangle>& triangles,
                                  double squaredLimit = DBL_MAX);

} // namespace Facetta
