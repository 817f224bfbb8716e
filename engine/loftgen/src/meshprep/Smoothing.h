// Vertex smoothing of the winged-edge mesh: the general passes, the global
// passes that keep sharp edges with a fading relaxation near them, and the
// drivers that write the result into a mesh or a copy.
#pragma once

#include "driver/ParamRecords.h"
#include "meshprep/MeshData.h"

#include <cstdint>

// Positions handed between the drivers and the passes, one per vertex slot.
struct PointSet {
    std::uint8_t* flg = nullptr;
    double* pnt = nullptr;
};

// Per-vertex relaxation factor and normal of the global smoothing.
struct Roller {
    float* relax = nullptr;
    float* norm = nullptr;
};

// 0; 1 out of memory.
int srfitAlcPointSet(std::int32_t n, PointSet* set);
int srfitFrePointSet(PointSet* set);
int polyAlcRoller(std::int32_t n, Roller* roller);
int polyFreRoller(Roller* roller);

int mesh3SmoothGeneralPolygon(const MeshData& mesh, const SmootherPara* para, PointSet* set);
int mesh3SmoothGlobalPolygon(const MeshData& mesh, const std::uint8_t* edgeFlags, const SmootherPara* para,
                             PointSet* set);
int polySmoothInnerNearBound(const MeshData& mesh, const std::uint8_t* movable, const std::uint8_t* sharp, double r,
                             std::uint8_t* cls, double* weight);
double mathCalcFadeRate(double d, double r, double c);
int mathEvalBezier3(const double* ctrl, double t, double* out);

// Smooths in place (charflg: keep the sharp edges traced at pinangle).
// 0, or the status of the tracing or the smoothing; 1 out of memory.
int mesh3SmoothPolygon(std::int32_t charflg, double pinangle, const SmootherPara* para, MeshData* mesh);
// Smooths a copy of src into out (released by the caller).
int mesh3SmoothNewPolygon(const MeshData& src, std::int32_t charflg, double pinangle, const SmootherPara* para,
                          MeshData* out);
