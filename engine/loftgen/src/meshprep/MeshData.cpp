#include "meshprep/MeshData.h"

#include "driver/TraceLog.h"
#include "meshprep/MeshWalk.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

template <typename T>
T* allocZeroed(std::int32_t count) {
    return static_cast<T*>(std::calloc(count > 0 ? static_cast<std::size_t>(count) : 1, sizeof(T)));
}

} // namespace

int mesh3AlcMeshData(std::int32_t maxlp, std::int32_t maxed, std::int32_t maxvx, std::int32_t maxbd,
                     MeshData* out) {
    *out = MeshData{};
    out->maxlp = maxlp > 0 ? maxlp : 0;
    out->lplist = allocZeroed<MeshPolygon>(out->maxlp);
    if (out->lplist == nullptr) {
        return 1;
    }
    out->maxed = maxed > 0 ? maxed : 0;
    out->edlist = allocZeroed<MeshEdge>(out->maxed);
    if (out->edlist == nullptr) {
        return 2;
    }
    out->maxvx = maxvx > 0 ? maxvx : 0;
    out->vxlist = allocZeroed<MeshVrtx>(out->maxvx);
    if (out->vxlist == nullptr) {
        return 3;
    }
    out->maxbd = maxbd > 0 ? maxbd : 0;
    if (out->maxbd > 0) {
        out->bdloop = allocZeroed<std::int32_t>(256);
        out->bdlist = allocZeroed<std::int32_t>(out->maxbd);
        if (out->bdloop == nullptr || out->bdlist == nullptr) {
            return 4;
        }
    }
    return 0;
}

int mesh3CopyMeshData(const MeshData& src, MeshData* out) {
    const int st = mesh3AlcMeshData(src.numlp, src.numed, src.numvx, src.numbd, out);
    if (st != 0) {
        return st;
    }
    if (src.numlp > 0) {
        std::memcpy(out->lplist, src.lplist, sizeof(MeshPolygon) * src.numlp);
    }
    if (src.numed > 0) {
        std::memcpy(out->edlist, src.edlist, sizeof(MeshEdge) * src.numed);
    }
    if (src.numvx > 0) {
        std::memcpy(out->vxlist, src.vxlist, sizeof(MeshVrtx) * src.numvx);
    }
    if (src.bdloop != nullptr && out->bdloop != nullptr && src.numbdloop > 0) {
        std::memcpy(out->bdloop, src.bdloop, sizeof(std::int32_t) * std::min(src.numbdloop, 256));
    }
    if (src.bdlist != nullptr && out->bdlist != nullptr && src.numbd > 0) {
        std::memcpy(out->bdlist, src.bdlist, sizeof(std::int32_t) * src.numbd);
    }
    out->numlp = src.numlp;
    out->numed = src.numed;
    out->numvx = src.numvx;
    out->numbdloop = src.numbdloop;
    out->numbd = src.numbd;
    return 0;
}

int mesh3ScalingMeshData(double factor, MeshData* mesh) {
    dbgSnapStart(22159, "mesh3ScalingMeshData");
    dbgSnapDbl("factor=", factor);
    for (std::int32_t i = 0; i < mesh->numvx; ++i) {
        MeshVrtx& v = mesh->vxlist[i];
        if (v.flag != 0) {
            v.x *= factor;
            v.y *= factor;
            v.z *= factor;
        }
    }
    dbgSnapEnd();
    return 0;
}

int mesh3FreMeshData(MeshData* mesh) {
    if (mesh == nullptr) {
        return 0;
    }
    std::free(mesh->lplist);
    std::free(mesh->edlist);
    std::free(mesh->vxlist);
    std::free(mesh->bdloop);
    std::free(mesh->bdlist);
    *mesh = MeshData{};
    return 0;
}

std::int32_t meshWalkStart(const MeshData& m, std::int32_t lp) {
    const MeshEdge& e = m.edlist[m.lplist[lp].ed];
    if (e.lp0 == e.lp1 || e.lp0 == lp) {
        return e.vx0;
    }
    if (e.lp1 == lp) {
        return e.vx1;
    }
    return -1;
}

int meshWalkPolygon(const MeshData& m, std::int32_t lp, std::int32_t limit, WalkStep* steps, std::int32_t* count) {
    *count = 0;
    if (lp < 0 || lp >= m.numlp) {
        return 1;
    }
    const std::int32_t first = m.lplist[lp].ed;
    if (first < 0 || first >= m.numed) {
        return 1;
    }
    const std::int32_t s = meshWalkStart(m, lp);
    if (s < 0) {
        return 1;
    }
    std::int32_t e = first;
    std::int32_t c = s;
    for (std::int32_t n = 0; n < limit; ++n) {
        if (e < 0 || e >= m.numed) {
            return 2;
        }
        const MeshEdge& ed = m.edlist[e];
        WalkStep st{};
        std::int32_t next = -1;
        if (c == ed.vx0) {
            next = ed.ed0;
            st = {e, c, ed.vx1, ed.lp1};
        } else if (c == ed.vx1) {
            next = ed.ed1;
            st = {e, c, ed.vx0, ed.lp0};
        } else {
            return 2;
        }
        if (steps != nullptr) {
            steps[n] = st;
        }
        *count = n + 1;
        if (next == first && st.end == s) {
            return 0;
        }
        e = next;
        c = st.end;
    }
    *count = limit;
    return 3;
}

bool meshRotateStep(const MeshData& m, std::int32_t v, std::int32_t e, std::int32_t* polygon, std::int32_t* next) {
    if (e < 0 || e >= m.numed) {
        return false;
    }
    const MeshEdge& ed = m.edlist[e];
    if (v == ed.vx0) {
        *polygon = ed.lp1;
        *next = ed.ed1;
        return true;
    }
    if (v == ed.vx1) {
        *polygon = ed.lp0;
        *next = ed.ed0;
        return true;
    }
    return false;
}
