// Curvature of the working mesh: a curvature tensor per vertex from the
// dihedral angles of the edges in a ball, per-polygon curvature records and
// their smoothing across polygons.
#pragma once

#include "driver/ParamRecords.h"
#include "meshprep/MeshData.h"
#include "meshprep/PolygonProp.h"

#include <cstdint>

struct CurvProp {
    std::uint8_t* flag = nullptr;  // numlp entries each, caller-allocated
    float* curv = nullptr;
    float* kval = nullptr;  // (k2, k1) per polygon
    float* rate = nullptr;
    float* dir = nullptr;   // 3 per polygon
};

inline constexpr std::int32_t kNearListCap = 4096;

int superCalcGeometricProp(const MeshData& mesh, const std::uint8_t* flags, const SysPara& sys, const SegPara& seg,
                           SmoothPara* smooth, const SubPara& sub, BasProp* bas, CurvProp* curv);
int poly2CalcCurvatureProp(const MeshData& mesh, const std::uint8_t* flags, CurvProp* curv);
int poly2CalcCurvatureVrtxProp(const MeshData& mesh, const std::uint8_t* flags, double radius, std::uint8_t* vflag,
                               float* kpair, float* dir1, float* dir2);
int poly2SmoothCurvatureProp(const MeshData& mesh, const BasProp& bas, const std::uint8_t* flags, double flatval,
                             CurvProp* curv);
int poly2SmoothCurvatureProp2(const MeshData& mesh, const BasProp& bas, const std::uint8_t* flags, CurvProp* curv);
int poly2SmoothCurvatureProp3(const MeshData& mesh, const BasProp& bas, const std::uint8_t* flags,
                              std::int32_t clevel, double underrate, CurvProp* curv);

// Tensor (9 doubles, row by row). 0, or the neighbourhood steps' status.
int polyCalcVrtxCurvature(const MeshData& mesh, const std::uint8_t* flags, std::int32_t v, double r, double* tensor);
// Lists have room for kNearListCap entries. 0; 1, 2, 3 a full polygon, edge
// or vertex list.
int polyGetNearPoly(const MeshData& mesh, std::int32_t v, std::int32_t levels, double r, std::int32_t* np,
                    std::int32_t* polys, std::int32_t* ne, std::int32_t* edges, std::int32_t* nv,
                    std::int32_t* verts);
int polyLimitNearPoly(const MeshData& mesh, const std::uint8_t* flags, std::int32_t v, std::int32_t* np,
                      std::int32_t* polys, std::int32_t* ne, std::int32_t* edges);
int polyCalcPolyNormArea(const MeshData& mesh, std::int32_t lp, double* area, double* normal);
int polyCalcEdgeLenInBall(const MeshData& mesh, std::int32_t e, const double* p, double r, double* len);
int polyCalcPolyAreaInBall(const MeshData& mesh, std::int32_t lp, const double* p, double r, double* area);
