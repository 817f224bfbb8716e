#include "kernel/PolyRing.h"

#include "driver/EngineMath.h"
#include "driver/SegObj.h"
#include "kernel/MathLib.h"
#include "kernel/PolySet.h"
#include "kernel/PrimFit.h"
#include "meshprep/MeshNeigh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr std::int32_t kRot = 256;

std::size_t sz(std::int32_t v) {
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

bool contains(const std::vector<std::int32_t>& list, std::int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

void cross(const double* a, const double* b, double* o) {
    o[0] = a[1] * b[2] - a[2] * b[1];
    o[1] = a[2] * b[0] - a[0] * b[2];
    o[2] = a[0] * b[1] - a[1] * b[0];
}

int setVertices(const MeshData& mesh, const std::vector<std::int32_t>& set, std::vector<std::int32_t>& vx) {
    const std::int32_t n = static_cast<std::int32_t>(set.size());
    vx.assign(3 * sz(n) + 1, 0);
    std::int32_t count = 0;
    const int st = polyGetPolySetVrtx(mesh, n, set.data(), 3 * n, &count, vx.data());
    vx.resize(sz(count));
    return st;
}

} // namespace

int polyGetPolyRing(const MeshData& mesh, std::int32_t start, std::int32_t rings, std::int32_t* npoly,
                    std::int32_t* polys, std::int32_t* nedge, std::int32_t* edges, std::int32_t* nvrtx,
                    std::int32_t* vrtx) {
    *npoly = *nedge = *nvrtx = 0;
    std::vector<std::int32_t> lp;
    std::vector<std::int32_t> ed;
    std::vector<std::int32_t> vx = {start};
    std::vector<std::int32_t> frontier = {start};
    std::int32_t rp[kRot];
    std::int32_t re[kRot];
    std::int32_t rv[kRot];
    for (std::int32_t r = 0; r < rings && !frontier.empty(); ++r) {
        std::vector<std::int32_t> next;
        for (const std::int32_t v : frontier) {
            std::int32_t n = 0;
            if (meshVertexRing(mesh, v, kRot, &n, rp, re, rv) != 0) {
                continue;
            }
            for (std::int32_t k = 0; k < n; ++k) {
                if (rp[k] > 0 && !contains(lp, rp[k])) {
                    if (static_cast<std::int32_t>(lp.size()) >= kRingListCap) {
                        return 1;
                    }
                    lp.push_back(rp[k]);
                }
                if (!contains(ed, re[k])) {
                    if (static_cast<std::int32_t>(ed.size()) >= kRingListCap) {
                        return 2;
                    }
                    ed.push_back(re[k]);
                }
                if (!contains(vx, rv[k])) {
                    if (static_cast<std::int32_t>(vx.size()) >= kRingListCap) {
                        return 3;
                    }
                    vx.push_back(rv[k]);
                    next.push_back(rv[k]);
                }
            }
        }
        frontier.swap(next);
    }
    std::copy(lp.begin(), lp.end(), polys);
    std::copy(ed.begin(), ed.end(), edges);
    std::copy(vx.begin(), vx.end(), vrtx);
    *npoly = static_cast<std::int32_t>(lp.size());
    *nedge = static_cast<std::int32_t>(ed.size());
    *nvrtx = static_cast<std::int32_t>(vx.size());
    return 0;
}

int polyGetVrtxNeighPoly(const MeshData& mesh, std::int32_t lp, std::int32_t* count, std::int32_t* polys) {
    *count = 0;
    std::int32_t nb[kRot];
    std::int32_t ed[kRot];
    std::int32_t vx[kRot];
    std::int32_t n = 0;
    int st = polyGetPolygonVrtx(mesh, lp, kRot, &n, nb, ed, vx);
    if (st != 0) {
        return st;
    }
    std::vector<std::int32_t> list(nb, nb + n);
    std::int32_t ring[kRot];
    for (std::int32_t k = 0; k < n; ++k) {
        std::int32_t m = 0;
        st = meshVertexRing(mesh, vx[k], kRot, &m, ring, nullptr, nullptr);
        if (st != 0) {
            std::copy(list.begin(), list.end(), polys);
            *count = static_cast<std::int32_t>(list.size());
            return st;
        }
        for (std::int32_t i = 0; i < m; ++i) {
            if (ring[i] == lp || contains(list, ring[i])) {
                continue;
            }
            if (static_cast<std::int32_t>(list.size()) >= kNeighListCap) {
                std::copy(list.begin(), list.end(), polys);
                *count = static_cast<std::int32_t>(list.size());
                return 1;
            }
            list.push_back(ring[i]);
        }
    }
    std::copy(list.begin(), list.end(), polys);
    *count = static_cast<std::int32_t>(list.size());
    return 0;
}

int polyGetPolyRing2(const MeshData& mesh, std::int32_t lp, std::int32_t* count, std::int32_t* polys) {
    std::vector<std::int32_t> list = {lp};
    std::vector<std::int32_t> frontier = {lp};
    std::int32_t buf[kNeighListCap];
    for (int pass = 0; pass < 2 && !frontier.empty(); ++pass) {
        std::vector<std::int32_t> next;
        for (const std::int32_t f : frontier) {
            std::int32_t c = 0;
            if (polyGetVrtxNeighPoly(mesh, f, &c, buf) != 0) {
                continue;
            }
            for (std::int32_t i = 0; i < c; ++i) {
                if (buf[i] == 0 || contains(list, buf[i])) {
                    continue;
                }
                if (static_cast<std::int32_t>(list.size()) >= kNeighListCap) {
                    return 2;
                }
                list.push_back(buf[i]);
                next.push_back(buf[i]);
            }
        }
        frontier.swap(next);
    }
    std::copy(list.begin(), list.end(), polys);
    *count = static_cast<std::int32_t>(list.size());
    return 0;
}

int polyCalcPolySetNorm(const BasProp& prop, std::int32_t npoly, const std::int32_t* polys, double* nrm) {
    nrm[0] = nrm[1] = nrm[2] = 0.0;
    if (prop.norm == nullptr) {
        return 1;
    }
    const bool weighted = prop.normflg != 0 && prop.area != nullptr;
    for (std::int32_t i = 0; i < npoly; ++i) {
        const std::int32_t lp = polys[i];
        const double w = weighted ? static_cast<double>(prop.area[lp]) : 1.0;
        for (int a = 0; a < 3; ++a) {
            nrm[a] += w * static_cast<double>(prop.norm[3 * lp + a]);
        }
    }
    mathNormVec(nrm);
    return 0;
}

int polyCalcRegionFrame(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                        double* centre, double* frame) {
    double n[3];
    int st = polyCalcPolySetNorm(prop, npoly, polys, n);
    if (st != 0) {
        return st;
    }
    std::vector<std::int32_t> vx;
    st = setVertices(mesh, std::vector<std::int32_t>(polys, polys + npoly), vx);
    if (st != 0) {
        return st;
    }
    centre[0] = centre[1] = centre[2] = 0.0;
    for (const std::int32_t v : vx) {
        centre[0] += mesh.vxlist[v].x;
        centre[1] += mesh.vxlist[v].y;
        centre[2] += mesh.vxlist[v].z;
    }
    if (!vx.empty()) {
        for (int a = 0; a < 3; ++a) {
            centre[a] /= static_cast<double>(vx.size());
        }
    }
    return polyCalcPolySetFrame(mesh, prop, npoly, polys, centre, n, frame);
}

int polyCalcPolySetFrame(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                         const double* centre, const double* nrm, double* frame) {
    if (prop.norm == nullptr) {
        return 1;
    }
    std::vector<std::int32_t> set(polys, polys + npoly);
    std::vector<std::int32_t> vx;
    std::vector<double> pts;
    double ax[9] = {};
    for (int pass = 0; pass < 5; ++pass) {
        int st = setVertices(mesh, set, vx);
        if (st != 0) {
            return st;
        }
        if (vx.empty()) {
            return 1;
        }
        pts.clear();
        for (const std::int32_t v : vx) {
            pts.insert(pts.end(), {mesh.vxlist[v].x, mesh.vxlist[v].y, mesh.vxlist[v].z});
        }
        double c[3];
        st = mathPrincipalAxis(static_cast<int>(vx.size()), pts.data(), c, ax);
        if (st != 0) {
            return st;
        }
        if (std::fabs(ax[6] * nrm[0] + ax[7] * nrm[1] + ax[8] * nrm[2]) > 0.9510565) {
            break;
        }
        std::vector<double> dev(set.size());
        for (std::size_t i = 0; i < set.size(); ++i) {
            const float* p = prop.norm + 3 * set[i];
            dev[i] = 1.0 - std::fabs(static_cast<double>(p[0]) * nrm[0] + static_cast<double>(p[1]) * nrm[1] +
                                     static_cast<double>(p[2]) * nrm[2]);
        }
        std::vector<double> sorted = dev;
        mathHeapSort(static_cast<std::int32_t>(sorted.size()), sorted.data());
        const double thr = sorted[static_cast<std::size_t>(0.8 * static_cast<double>(sorted.size()))];
        std::vector<std::int32_t> kept;
        for (std::size_t i = 0; i < set.size(); ++i) {
            if (!(dev[i] > thr)) {
                kept.push_back(set[i]);
            }
        }
        set.swap(kept);
    }
    double u[3];
    double v[3];
    cross(ax + 3, nrm, u);
    mathNormVec(u);
    cross(nrm, u, v);
    mathNormVec(v);
    const std::size_t n = vx.size();
    std::vector<double> flat(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const double d[3] = {pts[3 * i] - centre[0], pts[3 * i + 1] - centre[1], pts[3 * i + 2] - centre[2]};
        flat[2 * i] = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        flat[2 * i + 1] = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
    }
    double c2[2];
    double f2[4];
    const int st = mathPrincipalAxis2d(static_cast<int>(n), flat.data(), c2, f2);
    if (st != 0) {
        return st;
    }
    double* x = frame;
    double* y = frame + 3;
    double* z = frame + 6;
    for (int a = 0; a < 3; ++a) {
        x[a] = f2[0] * u[a] + f2[1] * v[a];
        z[a] = nrm[a];
    }
    mathNormVec(x);
    cross(nrm, x, y);
    mathNormVec(y);
    return 0;
}
