// Basic polygon properties of a working mesh: edge statistics, polygon area,
// centre and normal, the unevenness flag, and smoothed polygon normals.
#pragma once

#include "driver/ParamRecords.h"
#include "meshprep/MeshData.h"

#include <cstdint>

struct BasProp {
    double minedge = 0.0;
    double maxedge = 0.0;
    double aveedge = 0.0;
    double avearea = 0.0;
    std::int32_t areaflg = 0;
    float* area = nullptr;  // numlp, caller-allocated
    std::int32_t cenflg = 0;
    float* cen = nullptr;   // 3 numlp
    std::int32_t normflg = 0;
    float* norm = nullptr;  // 3 numlp
    std::int32_t extflg = 0;  // belongs to a later stage
    float* ext = nullptr;
    std::int32_t simplflg = 0;
};

// 0, or the first non-zero status below; 4 out of memory.
int srfit2CalcPolygonProp(const MeshData& mesh, const std::uint8_t* flags, std::int32_t nsmooth, SmoothPara* para,
                          BasProp* prop);
// 0; 2 a broken walk; 3 more than 16 edges.
int polyCalcPolyAreaNorm(const MeshData& mesh, float* area, float* cen, float* norm);
// 0, or 1 when the last live polygon's neighbourhood list overflowed.
int polySmoothPolyNorm(const MeshData& mesh, const std::uint8_t* flags, const float* area, const float* norm,
                       float* out);
// "smoothed.stl" in the working folder. 0; 1 the file cannot be written.
int polyWriteSmoothedStl(const MeshData& mesh, const float* vrtx, const float* norm);
// 1 when init_smoothing is not 2 to 5; otherwise 0 (the principal-axis fits
// always succeed).
int polySmoothNormVec(const SmoothPara* para, const MeshData& mesh, float* vbuf, float* pnorm);
