// Small numeric routines of the engine: sorts, priority-queue sifts, principal
// axes, normalisation, a 3 x 3 solver, bounds, 2D segment tests, distances,
// plane-line intersection, slope directions, polygon area and shortest paths.
#pragma once

#include <cstdint>

// Priority-queue entry: a payload the heap never reads, then the key.
struct HeapEntry {
    std::int32_t id = 0;
    std::int32_t reg = 0;
    double key = 0.0;
};

// Min-heap: entry 0 has the smallest key.
struct HeapRec {
    HeapEntry* ent = nullptr;
    std::int32_t num = 0;
};

void mathHeapSortIndex(int n, double* keys, int* items);
void mathHeapSortInt(int n, int* keys);
void mathHeapPush(HeapRec* heap, int i);
void mathHeapPop(HeapRec* heap, int i);

// Centroid and right-handed frame (axis 0 largest spread, axis 2 the normal of
// the best plane) of at most 64 sampled points / of every point. n >= 1.
int mathPrincipalAxis(int n, const double* pnts, double* centroid, double* frame);
int mathPrincipalAxisAll(int n, const double* pnts, double* centroid, double* frame);

int mathNormVec(double* v);
int mathNormVecN(int n, double* v);
// Row-major 3 x 3 system by Cramer's rule. 0; 1 singular (zero solution).
int mathSolveLinEq(const double* mat, const double* rhs, double* x);

int pntsBoxCld(int n, const double* pnts, double* box);
int pntsCalcMinMax(int n, const double* pnts, double* xr, double* yr, double* zr);

// Segments are four doubles: start x, y, end x, y.
int mathXrsSeg2d(const double* a, const double* b);
int mathNearSegSeg2d(const double* a, const double* b, double* ta, double* tb, double* dist, double* pa,
                     double* pb);
double mathDistPntLine(const double* p, const double* l0, const double* dir);
int mathXp2PlnLn(const double* p0, const double* nrm, const double* l0, const double* dir, double* out);
int mathPickSlopeDir2d(const double* ref, double s1, double s2, double* d1, double* d2);
int mathMeanPnt2d(int n, const double* pnts, double* mean, double* area);
// Label-correcting shortest paths; edges are (from, to) pairs. 0; 1 start out
// of range; 2 out of memory.
int mathShortGraph(int nedge, const std::int32_t* edges, const double* weight, int start, int nnode,
                   std::int32_t* pred, double* dist);
