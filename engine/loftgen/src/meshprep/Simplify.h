// Mesh simplification by edge collapses: the collapse with its validity
// tests, quadric costs, the even and uneven passes, compaction and the
// consistency check of the result.
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>
#include <vector>

// Fan tolerance of the passes: 1 - cos 2 degrees, rounded.
inline constexpr double kFanTolerance = 0.0006092;

// Scratch of the collapse and cost routines, reused across calls.
struct CollapseScratch {
    std::vector<std::int32_t> edgesA, polysA, farA;
    std::vector<std::int32_t> edgesB, polysB, farB;
    std::vector<std::int32_t> link;
    std::vector<double> linkPts;
};

// Merges the end vertex of edge e into its start vertex, moved to p.
// collapsed 0 with status 0: refused by a ring or geometric test; a non-zero
// status: refused by a structural test (1, 2 the start or end vertex in the
// merged link ring, 3 an inconsistent neighbourhood, 4 a vertex twice in the
// merged link ring). parents: C2, F2, C1, F1.
int mesh3CollapseEdge(MeshData* mesh, std::int32_t e, double lmax, double fanTol, const double* p,
                      std::int32_t* collapsed, std::vector<std::int32_t>* changed, std::int32_t* parents,
                      CollapseScratch* scratch);
// verdict 0 acceptable, 1 sliver, 2 folded. Always 0.
int pntsCheckFan(const double* p, std::int32_t n, const double* ring, double tol, std::int32_t* verdict);

int mesh3CalcVrtxQuadric(const MeshData& mesh, std::int32_t v, double* qm, double* qb, double* qc,
                         CollapseScratch* scratch);
int mesh3CalcEdgeCost(const MeshData& mesh, std::int32_t e, const double* qm, const double* qb, const double* qc,
                      double fanTol, double* cost, double* target, CollapseScratch* scratch);

// initForm: per input vertex slot its position and unit normal (6 floats).
// map: per input polygon slot the polygon of the output covering it.
int mesh3SimpleMeshData(const MeshData& mesh, const std::uint8_t* flags, const float* initForm, std::int32_t opt1flg,
                        double opt1rate, std::int32_t opt2flg, double opt2rate, double optmztol, MeshData* out,
                        std::int32_t* map);
int mesh3SimpleByEdgeLength(MeshData* mesh, const std::uint8_t* flags, const float* initForm, double rate,
                            double optmztol, std::int32_t* parent);
int mesh3SimpleByQuadric(MeshData* mesh, const std::uint8_t* flags, const float* initForm, double rate,
                         double optmztol, std::int32_t* parent);
int mesh3GenCompactObj(const MeshData& mesh, std::int32_t* lpmap, std::int32_t* edmap, std::int32_t* vxmap,
                       MeshData* out);
// 0 consistent; 1 polygon off its first edge or not a triangle; 2 broken
// walk; 3 walk not closed in 256 steps; 5 a successor edge sharing no vertex;
// 11, 12, 13 a live edge with a dead vertex, successor or polygon; 15 a live
// polygon with a dead first edge.
int mesh3CheckMeshData(const MeshData& mesh);
