#include "meshprep/Subdivision.h"

#include "driver/TraceLog.h"
#include "kernel/MathLib.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/MeshWalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kNoMemory = 7;
constexpr int kBadMode = 9;

struct MeshHolder {
    MeshData m;
    ~MeshHolder() { mesh3FreMeshData(&m); }
};

const double* pos(const MeshData& m, std::int32_t v) {
    return &m.vxlist[v].x;
}

// Vertices of polygon lp in walk order (walk limit 256); false on failure.
bool polygonVertices(const MeshData& m, std::int32_t lp, std::vector<WalkStep>& steps, std::int32_t* n) {
    steps.resize(256);
    return meshWalkPolygon(m, lp, 256, steps.data(), n) == 0;
}

// Last vertex of polygon lp in walk order that none of `avoid` holds; -1 none.
std::int32_t lastVertexOutside(const MeshData& m, std::int32_t lp, const std::vector<std::int32_t>& avoid,
                               std::vector<WalkStep>& scratch) {
    std::int32_t n = 0;
    if (!polygonVertices(m, lp, scratch, &n)) {
        return -1;
    }
    std::int32_t found = -1;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t v = scratch[k].start;
        if (std::find(avoid.begin(), avoid.end(), v) == avoid.end()) {
            found = v;
        }
    }
    return found;
}

// Opposite vertex and the two wing vertices of polygon p across edge (a, b)
// from polygon `other`. False when the stencil is incomplete.
bool wing(const MeshData& m, std::int32_t p, std::int32_t other, std::int32_t a, std::int32_t b, std::int32_t* opp,
          std::int32_t* w1, std::int32_t* w2) {
    std::vector<WalkStep> steps;
    std::vector<WalkStep> scratch;
    std::int32_t n = 0;
    if (!polygonVertices(m, p, steps, &n)) {
        return false;
    }
    std::vector<std::int32_t> verts;
    *opp = -1;
    for (std::int32_t k = 0; k < n; ++k) {
        verts.push_back(steps[k].start);
        if (steps[k].start != a && steps[k].start != b) {
            *opp = steps[k].start;
        }
    }
    if (*opp < 0 || n < 3) {
        return false;
    }
    std::int32_t across[3];
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t q = steps[k].across;
        if (q == other) {
            continue;
        }
        if (count == 2) {
            return false;
        }
        across[count++] = q;
    }
    if (count != 2 || across[0] <= 0 || across[1] <= 0) {
        return false;
    }
    *w1 = lastVertexOutside(m, across[0], verts, scratch);
    *w2 = lastVertexOutside(m, across[1], verts, scratch);
    return *w1 >= 0 && *w2 >= 0;
}

void pushPoint(std::vector<double>& out, const double* p) {
    out.insert(out.end(), p, p + 3);
}

void pushTri(std::vector<double>& out, const double* a, const double* b, const double* c) {
    pushPoint(out, a);
    pushPoint(out, b);
    pushPoint(out, c);
}

// Walks polygon p with at most 16 edges; false when it cannot be walked or is
// not a triangle with three edges to split.
bool triangleOf(const MeshData& m, std::int32_t p, std::int32_t* ed, std::int32_t* vx) {
    WalkStep st[16];
    std::int32_t n = 0;
    if (meshWalkPolygon(m, p, 16, st, &n) != 0 || n < 3) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        ed[k] = st[k].edge;
        vx[k] = st[k].start;
    }
    return true;
}

// The four triangles of a full split, orientation kept.
void calc4Polygon(const MeshData& m, const double* points, const std::int32_t* ed, const std::int32_t* vx,
                  std::vector<double>& out) {
    dbgSnapStart(22144, "mesh3MultiCalc4Polygon");
    const double* V0 = pos(m, vx[0]);
    const double* V1 = pos(m, vx[1]);
    const double* V2 = pos(m, vx[2]);
    const double* M0 = points + 3 * static_cast<std::size_t>(ed[0]);
    const double* M1 = points + 3 * static_cast<std::size_t>(ed[1]);
    const double* M2 = points + 3 * static_cast<std::size_t>(ed[2]);
    pushTri(out, V0, M0, M2);
    pushTri(out, V1, M1, M0);
    pushTri(out, V2, M2, M1);
    pushTri(out, M0, M1, M2);
    dbgSnapEnd();
}

// Split of every walkable polygon into four; source gets the polygon id of
// every produced triangle.
void div4(const MeshData& m, const double* points, std::vector<double>& out, std::vector<std::int32_t>* source,
          const char* name) {
    dbgSnapStart(22131, name);
    out.clear();
    for (std::int32_t p = 1; p < m.numlp; ++p) {
        std::int32_t ed[3];
        std::int32_t vx[3];
        if (!triangleOf(m, p, ed, vx)) {
            continue;
        }
        calc4Polygon(m, points, ed, vx, out);
        if (source != nullptr) {
            source->insert(source->end(), 4, p);
        }
    }
    dbgSnapEnd();
}

void calc3Polygon(const MeshData& m, const double* points, const std::uint8_t* sel, const std::int32_t* ed,
                  const std::int32_t* vx, std::vector<double>& out) {
    dbgSnapStart(22143, "mesh3MultiCalc3Polygon");
    const double* V[3] = {pos(m, vx[0]), pos(m, vx[1]), pos(m, vx[2])};
    const double* M[3] = {points + 3 * static_cast<std::size_t>(ed[0]), points + 3 * static_cast<std::size_t>(ed[1]),
                          points + 3 * static_cast<std::size_t>(ed[2])};
    if (sel[0] && sel[1]) {
        pushTri(out, V[0], M[0], M[1]);
        pushTri(out, V[1], M[1], M[0]);
        pushTri(out, V[2], V[0], M[1]);
    } else if (sel[1] && sel[2]) {
        pushTri(out, V[0], V[1], M[2]);
        pushTri(out, V[1], M[1], M[2]);
        pushTri(out, V[2], M[2], M[1]);
    } else {
        pushTri(out, V[0], M[0], M[2]);
        pushTri(out, V[1], V[2], M[0]);
        pushTri(out, V[2], M[2], M[0]);
    }
    dbgSnapEnd();
}

void mixSplit(const MeshData& m, const std::uint8_t* select, const double* points, std::vector<double>& out,
              std::vector<std::int32_t>* source, const char* name) {
    dbgSnapStart(22132, name);
    out.clear();
    for (std::int32_t p = 1; p < m.numlp; ++p) {
        std::int32_t ed[3];
        std::int32_t vx[3];
        if (!triangleOf(m, p, ed, vx)) {
            continue;
        }
        const std::uint8_t sel[3] = {static_cast<std::uint8_t>(select[ed[0]] != 0),
                                     static_cast<std::uint8_t>(select[ed[1]] != 0),
                                     static_cast<std::uint8_t>(select[ed[2]] != 0)};
        const int s = sel[0] + sel[1] + sel[2];
        const std::size_t before = out.size();
        if (s == 0) {
            pushTri(out, pos(m, vx[0]), pos(m, vx[1]), pos(m, vx[2]));
        } else if (s == 1) {
            dbgSnapStart(22142, "mesh3MultiCalc2Polygon");
            const int i = sel[0] ? 0 : (sel[1] ? 1 : 2);
            const double* A = pos(m, vx[i]);
            const double* B = pos(m, vx[(i + 1) % 3]);
            const double* C = pos(m, vx[(i + 2) % 3]);
            const double* M = points + 3 * static_cast<std::size_t>(ed[i]);
            pushTri(out, A, M, C);
            pushTri(out, B, C, M);
            dbgSnapEnd();
        } else if (s == 2) {
            calc3Polygon(m, points, sel, ed, vx, out);
        } else {
            calc4Polygon(m, points, ed, vx, out);
        }
        if (source != nullptr) {
            source->insert(source->end(), (out.size() - before) / 9, p);
        }
    }
    dbgSnapEnd();
}

// Builds a mesh from a triangle list; polySource (optional) gets, per polygon
// of the result, listSource of the list triangle it was built from.
int buildWithSource(std::vector<double>& tri, MeshData* out, const std::vector<std::int32_t>& listSource,
                    std::vector<std::int32_t>* polySource) {
    std::vector<std::int32_t> kept;
    const int st = mesh3GenMeshDataSource(static_cast<std::int32_t>(tri.size() / 9), tri.data(), out,
                                          polySource != nullptr ? &kept : nullptr);
    if (st != 0 || polySource == nullptr) {
        return st;
    }
    polySource->resize(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        (*polySource)[i] = listSource[kept[i]];
    }
    return 0;
}

// `levels` full splits; source (optional) receives, per polygon of the
// result, the input triangle it descends from.
int divLevels(std::int32_t ntri, double* tri, int levels, MeshData* out, std::vector<std::int32_t>* source,
              const char* name) {
    dbgSnapStart(22159, name);
    int st = 0;
    try {
        MeshHolder w;
        std::vector<std::int32_t> srcW;
        {
            std::vector<double> input(tri, tri + 9 * static_cast<std::size_t>(ntri > 0 ? ntri : 0));
            std::vector<std::int32_t> identity(ntri > 0 ? ntri : 0);
            for (std::int32_t i = 0; i < ntri; ++i) {
                identity[i] = i;
            }
            st = buildWithSource(input, &w.m, identity, source != nullptr ? &srcW : nullptr);
            // the caller's list is compacted like a plain build would leave it
            std::copy(input.begin(), input.end(), tri);
        }
        for (int level = 1; level <= levels && st == 0; ++level) {
            std::vector<std::uint8_t> select(w.m.numed > 0 ? w.m.numed : 1, 1);
            std::vector<double> points(3 * static_cast<std::size_t>(w.m.numed > 0 ? w.m.numed : 1));
            mesh3MultiCalcMiddlePoint(w.m, select.data(), points.data());
            std::vector<double> list;
            std::vector<std::int32_t> prodPoly;
            div4(w.m, points.data(), list, &prodPoly, "mesh3MultiDiv4MeshData");
            dbgSnapInt("numtri=", static_cast<std::int32_t>(list.size() / 9));
            std::vector<std::int32_t> listSrc(prodPoly.size());
            if (source != nullptr) {
                for (std::size_t i = 0; i < prodPoly.size(); ++i) {
                    listSrc[i] = srcW[prodPoly[i] - 1];
                }
            }
            if (level == levels) {
                st = buildWithSource(list, out, listSrc, source);
            } else {
                MeshHolder next;
                std::vector<std::int32_t> srcNext;
                st = buildWithSource(list, &next.m, listSrc, source != nullptr ? &srcNext : nullptr);
                std::swap(w.m, next.m);
                srcW.swap(srcNext);
            }
        }
    } catch (const std::bad_alloc&) {
        st = kNoMemory;
    }
    if (st != 0) {
        dbgSnapError(22159, st);
    }
    dbgSnapEnd();
    return st;
}

int denseSplit(std::int32_t ntri, double* tri, double rate, MeshData* out, std::vector<std::int32_t>* source,
               const char* name) {
    dbgSnapStart(22159, name);
    int st = 0;
    try {
        MeshHolder w;
        std::vector<std::int32_t> srcW;
        {
            std::vector<double> input(tri, tri + 9 * static_cast<std::size_t>(ntri > 0 ? ntri : 0));
            std::vector<std::int32_t> identity(ntri > 0 ? ntri : 0);
            for (std::int32_t i = 0; i < ntri; ++i) {
                identity[i] = i;
            }
            st = buildWithSource(input, &w.m, identity, source != nullptr ? &srcW : nullptr);
            std::copy(input.begin(), input.end(), tri);
        }
        if (st == 0) {
            const std::int32_t ne = w.m.numed;
            std::vector<double> len(ne > 0 ? ne : 1, 0.0);
            std::vector<int> ids(ne > 0 ? ne : 1);
            for (std::int32_t e = 0; e < ne; ++e) {
                ids[e] = e;
                const MeshEdge& ed = w.m.edlist[e];
                if (ed.flag != 0) {
                    const double* a = pos(w.m, ed.vx0);
                    const double* b = pos(w.m, ed.vx1);
                    const double sq = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                      (a[2] - b[2]) * (a[2] - b[2]);
                    len[e] = sq > 1e-100 ? std::sqrt(sq) : 0.0;
                }
            }
            mathHeapSortIndex(ne, len.data(), ids.data());
            const double kk = std::floor(static_cast<double>(ne) * rate);
            const std::int32_t k = static_cast<std::int32_t>(std::max(0.0, std::min(kk, static_cast<double>(ne))));
            dbgSnapInt("divnum=", k);
            std::vector<std::uint8_t> select(ne > 0 ? ne : 1, 0);
            for (std::int32_t i = ne - k; i < ne; ++i) {
                select[ids[i]] = 1;
            }
            std::vector<double> points(3 * static_cast<std::size_t>(ne > 0 ? ne : 1));
            mesh3MultiCalcMiddlePoint(w.m, select.data(), points.data());
            std::vector<double> list;
            std::vector<std::int32_t> prodPoly;
            mixSplit(w.m, select.data(), points.data(), list, &prodPoly,
                     source != nullptr ? "mesh3MultiMixMeshDataIndex" : "mesh3MultiMixMeshData");
            dbgSnapInt("numtri=", static_cast<std::int32_t>(list.size() / 9));
            std::vector<std::int32_t> listSrc(prodPoly.size());
            if (source != nullptr) {
                for (std::size_t i = 0; i < prodPoly.size(); ++i) {
                    listSrc[i] = srcW[prodPoly[i] - 1];
                }
            }
            st = buildWithSource(list, out, listSrc, source);
        }
    } catch (const std::bad_alloc&) {
        st = kNoMemory;
    }
    if (st != 0) {
        dbgSnapError(22159, st);
    }
    dbgSnapEnd();
    return st;
}

int copySource(const std::vector<std::int32_t>& src, std::int32_t* out) {
    if (out != nullptr) {
        std::copy(src.begin(), src.end(), out);
    }
    return 0;
}

double meanEdgeLength(std::int32_t ntri, const double* tri) {
    double lo = 0, hi = 0, mean = 0;
    mesh3CalcTriEdgeLength(ntri, tri, &lo, &hi, &mean);
    return mean;
}

} // namespace

int mesh3MultiCalcMiddlePoint(const MeshData& m, const std::uint8_t* select, double* points) {
    dbgSnapStart(22181, "mesh3MultiCalcMiddlePoint");
    for (std::int32_t e = 0; e < m.numed; ++e) {
        if (select[e] == 0) {
            continue;
        }
        const MeshEdge& ed = m.edlist[e];
        const double* A = pos(m, ed.vx0);
        const double* B = pos(m, ed.vx1);
        double* out = points + 3 * static_cast<std::size_t>(e);
        for (int a = 0; a < 3; ++a) {
            out[a] = 0.5 * (A[a] + B[a]);
        }
        if (ed.lp0 <= 0 || ed.lp1 <= 0) {
            continue;
        }
        std::int32_t C = -1, D = -1, W1 = -1, W2 = -1, W3 = -1, W4 = -1;
        if (!wing(m, ed.lp0, ed.lp1, ed.vx0, ed.vx1, &C, &W1, &W2) ||
            !wing(m, ed.lp1, ed.lp0, ed.vx0, ed.vx1, &D, &W3, &W4)) {
            continue;
        }
        for (int a = 0; a < 3; ++a) {
            out[a] = 0.5 * (A[a] + B[a]) + (pos(m, C)[a] + pos(m, D)[a]) / 8.0 -
                     (pos(m, W1)[a] + pos(m, W2)[a] + pos(m, W3)[a] + pos(m, W4)[a]) / 16.0;
        }
    }
    dbgSnapEnd();
    return 0;
}

int mesh3GenDiv4MeshData(std::int32_t ntri, double* tri, MeshData* out) {
    return divLevels(ntri, tri, 1, out, nullptr, "mesh3GenDiv4MeshData");
}

int mesh3GenDiv16MeshData(std::int32_t ntri, double* tri, MeshData* out) {
    return divLevels(ntri, tri, 2, out, nullptr, "mesh3GenDiv16MeshData");
}

int mesh3GenDiv64MeshData(std::int32_t ntri, double* tri, MeshData* out) {
    return divLevels(ntri, tri, 3, out, nullptr, "mesh3GenDiv64MeshData");
}

namespace {

int divIndex(std::int32_t ntri, double* tri, int levels, MeshData* out, std::int32_t* source, const char* name) {
    std::vector<std::int32_t> src;
    const int st = divLevels(ntri, tri, levels, out, &src, name);
    if (st == 0) {
        copySource(src, source);
    }
    return st;
}

} // namespace

int mesh3GenDiv4MeshDataIndex(std::int32_t ntri, double* tri, MeshData* out, std::int32_t* source) {
    return divIndex(ntri, tri, 1, out, source, "mesh3GenDiv4MeshDataIndex");
}

int mesh3GenDiv16MeshDataIndex(std::int32_t ntri, double* tri, MeshData* out, std::int32_t* source) {
    return divIndex(ntri, tri, 2, out, source, "mesh3GenDiv16MeshDataIndex");
}

int mesh3GenDiv64MeshDataIndex(std::int32_t ntri, double* tri, MeshData* out, std::int32_t* source) {
    return divIndex(ntri, tri, 3, out, source, "mesh3GenDiv64MeshDataIndex");
}

int mesh3GenDenseMeshData(std::int32_t ntri, double* tri, double rate, MeshData* out) {
    return denseSplit(ntri, tri, rate, out, nullptr, "mesh3GenDenseMeshData");
}

int mesh3GenDenseMeshDataindex(std::int32_t ntri, double* tri, double rate, MeshData* out, std::int32_t* source) {
    std::vector<std::int32_t> src;
    const int st = denseSplit(ntri, tri, rate, out, &src, "mesh3GenDenseMeshDataindex");
    if (st == 0) {
        copySource(src, source);
    }
    return st;
}

int mesh3GenMultiMeshDatah(std::int32_t ntri, double* tri, std::int32_t mode, double tol, MeshData* out) {
    dbgSnapStart(30101, "mesh3GenMultiMeshDatah");
    const double L = meanEdgeLength(ntri, tri);
    dbgSnapDbl("edgelen=", L);
    int st = 0;
    auto dense = [&](double rate) {
        dbgSnapDbl("denserate=", rate);
        return mesh3GenDenseMeshData(ntri, tri, rate, out);
    };
    if (mode < 0) {
        dbgSnapMessage("error: a negative density level builds no mesh", true);
        st = kBadMode;
    } else if (mode == 0) {
        st = mesh3GenMeshData(ntri, tri, out);
    } else if (mode == 1) {
        if (L <= tol) {
            st = mesh3GenMeshData(ntri, tri, out);
        } else if (L >= 2 * tol) {
            st = mesh3GenDiv4MeshData(ntri, tri, out);
        } else {
            st = dense(std::max(0.0, std::min(1.0, (L - tol) / tol)));
        }
    } else if (mode == 2) {
        st = dense(1.0 / 3.0);
    } else if (mode == 3) {
        st = dense(2.0 / 3.0);
    } else if (mode == 4) {
        st = mesh3GenDiv4MeshData(ntri, tri, out);
    } else if (mode <= 16) {
        st = mesh3GenDiv16MeshData(ntri, tri, out);
    } else {
        st = mesh3GenDiv64MeshData(ntri, tri, out);
    }
    if (st != 0) {
        dbgSnapError(30101, st);
    }
    dbgSnapEnd();
    return st;
}

int mesh3GenMultiMeshDataIndex(std::int32_t ntri, double* tri, std::int32_t mode, MeshData* out,
                               std::int32_t* source) {
    dbgSnapStart(30101, "mesh3GenMultiMeshDataIndex");
    dbgSnapDbl("edgelen=", meanEdgeLength(ntri, tri));
    int st = 0;
    if (mode < 0) {
        dbgSnapMessage("error: a negative density level builds no mesh", true);
        st = kBadMode;
    } else if (mode <= 1) {
        std::vector<std::int32_t> src;
        try {
            st = mesh3GenMeshDataSource(ntri, tri, out, &src);
        } catch (const std::bad_alloc&) {
            st = kNoMemory;
        }
        if (st == 0) {
            // polygon j + 1 -> the input triangle it was built from (the
            // identity unless triangles were left out)
            copySource(src, source);
        }
    } else if (mode <= 3) {
        const double rate = mode == 2 ? 1.0 / 3.0 : 2.0 / 3.0;
        dbgSnapDbl("denserate=", rate);
        st = mesh3GenDenseMeshDataindex(ntri, tri, rate, out, source);
    } else if (mode == 4) {
        st = mesh3GenDiv4MeshDataIndex(ntri, tri, out, source);
    } else if (mode <= 16) {
        st = mesh3GenDiv16MeshDataIndex(ntri, tri, out, source);
    } else {
        st = mesh3GenDiv64MeshDataIndex(ntri, tri, out, source);
    }
    if (st != 0) {
        dbgSnapError(30101, st);
    }
    dbgSnapEnd();
    return st;
}
