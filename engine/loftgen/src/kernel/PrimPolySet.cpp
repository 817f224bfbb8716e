#include "kernel/PrimPolySet.h"

#include "driver/SegObj.h"
#include "kernel/TraceFrame.h"
#include "meshprep/MeshNeigh.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr std::int32_t kRing = 256;

enum class Kind { Plane, Cylinder, Sphere };

std::size_t sz(std::int32_t v) {
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

// Inner vertices as points with area-weighted unit normals.
int innerPointsAndNormals(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                          std::vector<double>& pnts, std::vector<double>& nrms, std::int32_t* nvrtx) {
    std::vector<std::int32_t> inner(3 * sz(npoly));
    std::int32_t count = 0;
    int st = polyGetPolySetInnerVrtx(mesh, npoly, polys, 3 * npoly, &count, inner.data());
    *nvrtx = count;
    if (st != 0) {
        return st;
    }
    std::int32_t ring[kRing];
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t v = inner[sz(k)];
        std::int32_t n = 0;
        st = meshVertexRing(mesh, v, kRing, &n, ring, nullptr, nullptr);
        if (st != 0) {
            return st;
        }
        double s[3] = {0.0, 0.0, 0.0};
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t lp = ring[i];
            if (lp < 0 || lp >= mesh.numlp) {
                continue;
            }
            for (int a = 0; a < 3; ++a) {
                s[a] += static_cast<double>(prop.area[lp]) * static_cast<double>(prop.norm[3 * lp + a]);
            }
        }
        const double l2 = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
        const double l = l2 < 1e-100 ? 0.0 : std::sqrt(l2);
        const MeshVrtx& vx = mesh.vxlist[v];
        pnts.insert(pnts.end(), {vx.x, vx.y, vx.z});
        nrms.insert(nrms.end(), {l > 0.0 ? s[0] / l : 0.0, l > 0.0 ? s[1] / l : 0.0, l > 0.0 ? s[2] / l : 0.0});
    }
    return 0;
}

int defineFromPolygons(Kind kind, const MeshData& mesh, const BasProp& prop, std::int32_t npoly,
                       const std::int32_t* polys, std::int32_t* defined, PrimShape* shape, double* eval) {
    *defined = 0;
    if (prop.area == nullptr || prop.norm == nullptr) {
        return 3;
    }
    std::vector<double> pnts;
    std::vector<double> nrms;
    std::int32_t n = 0;
    const int st = innerPointsAndNormals(mesh, prop, npoly, polys, pnts, nrms, &n);
    dbgSnapInt("nvrtx=", n);
    if (st != 0) {
        return st;
    }
    if (n < 16) {
        return 0;
    }
    // The shape is built in a copy so that a failed define leaves the
    // caller's record as it was.
    PrimShape made = *shape;
    int flag = 0;
    int s = 0;
    switch (kind) {
    case Kind::Plane:
        s = pntsDefPlane(n, pnts.data(), nrms.data(), &flag, &made);
        break;
    case Kind::Cylinder:
        s = pntsDefCylinder(n, pnts.data(), nrms.data(), &flag, &made);
        break;
    case Kind::Sphere:
        s = pntsDefSphere(n, pnts.data(), nrms.data(), &flag, &made);
        break;
    }
    if (s != 0 || flag == 0) {
        return s;
    }
    switch (kind) {
    case Kind::Plane: {
        double ur[2];
        double vr[2];
        s = pntsMapLocalPlane(n, pnts.data(), made.origin, made, ur, vr);
        made.umin = ur[0];
        made.umax = ur[1];
        made.vmin = vr[0];
        made.vmax = vr[1];
        if (s == 0) {
            s = pntsEvalPlane2(n, pnts.data(), nrms.data(), made, eval);
            made.dist = eval[0];
        }
        break;
    }
    case Kind::Cylinder:
        s = pntsMapCylinder(n, pnts.data(), &made);
        if (s == 0) {
            s = pntsEvalCylinder2(n, pnts.data(), nrms.data(), made, eval);
        }
        break;
    case Kind::Sphere:
        s = pntsMapSphere(n, pnts.data(), &made);
        if (s == 0) {
            s = pntsEvalSphere2(n, pnts.data(), nrms.data(), made, eval);
        }
        break;
    }
    *shape = made;
    *defined = 1;
    return s;
}

} // namespace

int polyGetPolySetInnerVrtx(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys,
                            std::int32_t capacity, std::int32_t* count, std::int32_t* vrtx) {
    *count = 0;
    std::vector<unsigned char> inSet(sz(mesh.numlp), 0);
    for (std::int32_t i = 0; i < npoly; ++i) {
        // Polygon 0 is the outer face, never part of a region.
        if (polys[i] >= 1 && polys[i] < mesh.numlp) {
            inSet[sz(polys[i])] = 1;
        }
    }
    std::vector<unsigned char> cand(sz(mesh.numvx), 0);
    std::int32_t nb[kRing];
    std::int32_t ed[kRing];
    std::int32_t vx[kRing];
    for (std::int32_t i = 0; i < npoly; ++i) {
        if (polys[i] < 1 || polys[i] >= mesh.numlp) {
            continue;
        }
        std::int32_t n = 0;
        if (polyGetPolygonVrtx(mesh, polys[i], kRing, &n, nb, ed, vx) != 0) {
            continue;
        }
        for (std::int32_t k = 0; k < n; ++k) {
            if (vx[k] >= 0 && vx[k] < mesh.numvx) {
                cand[sz(vx[k])] = 1;
            }
        }
    }
    std::int32_t ring[kRing];
    std::int32_t found = 0;
    for (std::int32_t v = 0; v < mesh.numvx; ++v) {
        if (cand[sz(v)] == 0) {
            continue;
        }
        std::int32_t n = 0;
        if (meshVertexRing(mesh, v, kRing, &n, ring, nullptr, nullptr) != 0) {
            continue;
        }
        bool inner = true;
        for (std::int32_t k = 0; k < n && inner; ++k) {
            inner = ring[k] >= 0 && ring[k] < mesh.numlp && inSet[sz(ring[k])] != 0;
        }
        if (!inner) {
            continue;
        }
        if (found >= capacity) {
            return 1;
        }
        vrtx[found++] = v;
    }
    *count = found;
    return 0;
}

int polyDefPlane2(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                  std::int32_t* defined, PrimShape* plane, double* eval) {
    TraceFrame trace(29301, "polyDefPlane2");
    return defineFromPolygons(Kind::Plane, mesh, prop, npoly, polys, defined, plane, eval);
}

int polyDefCylinder2(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                     std::int32_t* defined, PrimShape* cyl, double* eval) {
    TraceFrame trace(28371, "polyDefCylinder2");
    return defineFromPolygons(Kind::Cylinder, mesh, prop, npoly, polys, defined, cyl, eval);
}

int polyDefSpherer2(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                    std::int32_t* defined, PrimShape* sph, double* eval) {
    TraceFrame trace(28373, "polyDefSpherer2");
    return defineFromPolygons(Kind::Sphere, mesh, prop, npoly, polys, defined, sph, eval);
}
