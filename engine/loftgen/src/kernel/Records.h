// Curve and surface records of the NURBS kernel and the entity sets of the
// B-rep stage. Records are plain structures owned by the caller; every array
// is a separate heap block owned by the record and released by the matching
// free routine, which also clears the record.
#pragma once

#include <cstdint>

// B-spline curve; clamped when built by the kernel.
struct Bcv {
    std::int32_t m = 0;      // degree
    std::int32_t ncp = 0;    // control points
    std::int32_t nsgm = 0;   // segments
    std::int32_t nknot = 0;  // knots = ncp + m + 1
    double* brk = nullptr;   // nsgm + 1 breakpoints
    double* knot = nullptr;  // nknot
    std::int32_t* mlt = nullptr;  // nsgm + 1 multiplicities
    double* cp = nullptr;         // 3 ncp
    std::int32_t nwgt = 0;        // 0 or ncp
    double* wgt = nullptr;
    std::int32_t period = 0;
};

// Trim curve: a curve plus the parameter range in use.
struct Tbcv : Bcv {
    double para[2] = {0.0, 0.0};
};

// B-spline surface; control point (i, j) is point i + ncpu * j.
struct Bsf {
    std::int32_t mu = 0, mv = 0;
    std::int32_t ncpu = 0, ncpv = 0;
    std::int32_t nsgmu = 0, nsgmv = 0;
    std::int32_t nknotu = 0, nknotv = 0;
    double* brku = nullptr;
    double* brkv = nullptr;
    double* knotu = nullptr;
    double* knotv = nullptr;
    std::int32_t* mltu = nullptr;
    std::int32_t* mltv = nullptr;
    double* cp = nullptr;
    std::int32_t nwgtu = 0, nwgtv = 0;
    double* wgt = nullptr;
    std::int32_t upole = 0, vpole = 0;
    std::int32_t uperiod = 0, vperiod = 0;
};

struct Tloop {
    std::int32_t close = 0;
    std::int32_t n3d = 0;
    std::int32_t nuv = 0;
    std::int32_t* attr1 = nullptr;
    std::int32_t* attr2 = nullptr;
    std::int32_t* attr3 = nullptr;
    std::int32_t* attr4 = nullptr;
    std::int32_t* attr5 = nullptr;
    Tbcv* tbcv3d = nullptr;
    Tbcv* tbcvuv = nullptr;
};

// Trimmed surface: the base surface, its used ranges and its trim loops.
struct Tbsf : Bsf {
    double upara[2] = {0.0, 0.0};
    double vpara[2] = {0.0, 0.0};
    std::int32_t nouter = 0;
    std::int32_t ninner = 0;
    Tloop outer;
    Tloop* inner = nullptr;
};

// Loop set of one B-rep face; the creator allocates and keeps `inner`.
struct FaceLoop {
    std::int32_t flag = 0;
    std::int32_t ninner = 0;
    Tloop outer;
    Tloop* inner = nullptr;
    double* wk1 = nullptr;
    double* wk2 = nullptr;
};

struct Grid {
    std::int32_t nu = 0, nv = 0;
    double* pnt = nullptr;   // 3 nu nv
    double* vec1 = nullptr;  // 2 nu nv each
    double* vec2 = nullptr;
    double* vec3 = nullptr;
};

// Entity sets of the B-rep stage, entries numbered 1..n (entry 0 unused).
struct SimpleCurve {
    std::int32_t n = 0;
    std::uint8_t* flag = nullptr;
    Bcv* cv = nullptr;
};

// Per-surface records of the B-rep stage; their content belongs to that stage.
struct SimpleSurfaceStage {
    std::int32_t kind = 0;
    std::int32_t id = 0;
};

struct SimpleSurface {
    std::int32_t n = 0;
    std::uint8_t* flag = nullptr;
    SimpleSurfaceStage* stage1 = nullptr;
    Bsf* sf = nullptr;
    SimpleSurfaceStage* stage2 = nullptr;
};

struct BrepFace {
    std::int32_t ownsrf = 0;
    std::int32_t nlp = 0;
    std::int32_t* lp = nullptr;
    Bsf* srf = nullptr;
};

struct BrepLoop {
    std::int32_t face = 0;
    std::int32_t ned = 0;
    std::int8_t* sense = nullptr;  // 1 or -1 per edge
    std::int32_t* ed = nullptr;
};

struct BrepEdge {
    std::int32_t owncv = 0;
    std::int32_t n = 0;
    std::int32_t* list = nullptr;
    Bcv* cv = nullptr;
};

struct BrepVertex {
    std::int32_t flag = 0;
    double pnt[3] = {0.0, 0.0, 0.0};
};

template <typename Entry>
struct BrepBlock {
    std::int32_t cap = 0;  // entries allocated (numbered 1..cap - 1)
    std::int32_t max = 0;  // highest entry number reached
    std::int32_t num = 0;  // entries in use
    Entry* ent = nullptr;
};

struct BrepModel {
    BrepBlock<BrepFace> face;
    BrepBlock<BrepLoop> loop;
    BrepBlock<BrepEdge> edge;
    BrepBlock<BrepVertex> vrtx;
};

// Allocation. Status 1.. names the first non-positive count (see each);
// 9 when memory could not be obtained (the record is then released again).
int cagdAlcBcv(int ncp, int nwgt, int nsgm, int nknot, Bcv* out);
int cagdAlcBsf(int ncpu, int ncpv, int nwgtu, int nwgtv, int nsgmu, int nsgmv, int nknotu, int nknotv,
               Bsf* out);
// 1 when nu or nv is not positive; 9 out of memory.
int cagdAlcGrid(int nu, int nv, Grid* out);
int cagdInitBcv(Bcv* c);
int cagdInitBsf(Bsf* s);
int cagdInitTbsf(Tbsf* s);

// Release; each accepts a null or cleared record and leaves it cleared.
int cagdFreBcv(Bcv* c);
int cagdFreBsf(Bsf* s);
int cagdFreTbcv(Tbcv* c);
int cagdFreTloop(Tloop* l);
// 1 degree outside 1..256, 2 nouter outside 0..4096, 3 ninner outside
// 0..4096; the record is then left untouched.
int cagdFreTbsf(Tbsf* s);
int cagdFreTbsfUVCurve(Tbsf* s);
int cagdFreFaceLoop(FaceLoop* f);
int cagdFreGrid(Grid* g);

// Entity sets of the B-rep stage.
int srfit3AlcSimpleCurve(int n, SimpleCurve* out);
int srfit3AlcSimpleSurface(int n, SimpleSurface* out);
int srfit3FreSimpleCurve(SimpleCurve* set);
int srfit3FreSimpleSurface(SimpleSurface* set);
// Capacities are entry counts; entries are numbered from 1. 9 out of memory.
int topoAlcBrepModel(int nface, int nloop, int nedge, int nvrtx, BrepModel* out);
int srfit3FreBrepModel(BrepModel* model);

// Copies allocate the target; on failure the target keeps what was filled.
int cagdCopyBcv(const Bcv& src, Bcv* out);
int cagdCopyBsf(const Bsf& src, Bsf* out);
int cagdCopyTloop(const Tloop& src, Tloop* out);
int cagdCopyTbsf(const Tbsf& src, Tbsf* out);
int cagdReverseBcv(const Bcv& src, Bcv* out);

// 0 valid; 1 bad close flag, curve count or no curves; 2 a curve's sizes out
// of range; 3 a curve whose ends coincide; 4 a gap between consecutive curves.
int cagdCheckTloop(const Tloop& loop, const double* tol);
