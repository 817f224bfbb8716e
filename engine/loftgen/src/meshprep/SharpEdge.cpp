#include "meshprep/SharpEdge.h"

#include "driver/TraceLog.h"
#include "kernel/MathLib.h"
#include "meshprep/MeshWalk.h"
#include "meshprep/SegmentSets.h"

#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void crossAdd(const double* a, const double* b, const double* c, double* s) {
    const double u[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
    const double v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
    s[0] += u[1] * v[2] - u[2] * v[1];
    s[1] += u[2] * v[0] - u[0] * v[2];
    s[2] += u[0] * v[1] - u[1] * v[0];
}

const double* posOf(const MeshData& m, std::int32_t v) {
    return &m.vxlist[v].x;
}

} // namespace

int polyCalcPolyNorm(const MeshData& mesh, std::int32_t lp, std::int32_t limit, std::int32_t* nvrtx, double* area,
                     double* normal) {
    *nvrtx = 0;
    *area = 0.0;
    normal[0] = normal[1] = normal[2] = 0.0;
    std::vector<WalkStep> steps;
    WalkStep fixed[16];
    WalkStep* st = fixed;
    if (limit > 16) {
        steps.resize(limit);
        st = steps.data();
    }
    std::int32_t n = 0;
    const int ws = meshWalkPolygon(mesh, lp, limit, st, &n);
    if (ws != 0) {
        return ws;
    }
    double c[3] = {0, 0, 0};
    for (std::int32_t k = 0; k < n; ++k) {
        const double* p = posOf(mesh, st[k].start);
        c[0] += p[0];
        c[1] += p[1];
        c[2] += p[2];
    }
    for (double& x : c) {
        x /= n;
    }
    double s[3] = {0, 0, 0};
    for (std::int32_t k = 0; k < n; ++k) {
        crossAdd(posOf(mesh, st[k].start), posOf(mesh, st[k].end), c, s);
    }
    *nvrtx = n;
    *area = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / 2;
    normal[0] = s[0];
    normal[1] = s[1];
    normal[2] = s[2];
    mathNormVec(normal);
    return 0;
}

int pntsCalcLoopNorm(std::int32_t n, const double* p, double* c, double* normal, double* area) {
    c[0] = c[1] = c[2] = 0.0;
    normal[0] = normal[1] = normal[2] = 0.0;
    *area = 0.0;
    if (n < 1) {
        return 1;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            c[a] += p[3 * i + a];
        }
    }
    for (int a = 0; a < 3; ++a) {
        c[a] /= n;
    }
    double s[3] = {0, 0, 0};
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t prev = i == 0 ? n - 1 : i - 1;
        crossAdd(p + 3 * prev, p + 3 * i, c, s);
    }
    *area = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / 2;
    normal[0] = s[0];
    normal[1] = s[1];
    normal[2] = s[2];
    return mathNormVec(normal);
}

int polyCalcSharpEdges(const MeshData& mesh, double angle, std::int32_t* nsharp, std::uint8_t* flags) {
    *nsharp = 0;
    if (mesh.numed > 0) {
        std::memset(flags, 0, static_cast<std::size_t>(mesh.numed));
    }
    const double c = std::cos(angle * kPi / 180.0);
    for (std::int32_t e = 0; e < mesh.numed; ++e) {
        const MeshEdge& ed = mesh.edlist[e];
        if (ed.flag == 0 || ed.lp0 == 0 || ed.lp1 == 0) {
            continue;
        }
        double u[3], w[3], a = 0;
        std::int32_t nv = 0;
        if (polyCalcPolyNorm(mesh, ed.lp0, 16, &nv, &a, u) != 0 || polyCalcPolyNorm(mesh, ed.lp1, 16, &nv, &a, w) != 0) {
            continue;
        }
        if (std::fabs(u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) <= c) {
            flags[e] = 1;
            ++*nsharp;
        }
    }
    return 0;
}

int srfitTraceSharpEdges(MeshData* mesh, double angle, std::uint8_t* flags) {
    dbgSnapStart(29101, "srfitTraceSharpEdges");
    std::int32_t nsharp = 0;
    polyCalcSharpEdges(*mesh, angle, &nsharp, flags);
    dbgSnapInt("numsharp=", nsharp);
    const std::int32_t count = mesh->numlp;
    std::vector<std::int32_t> blockMap;
    std::vector<std::uint8_t> blockFlags;
    try {
        blockMap.assign(count > 0 ? count : 1, 0);
        blockFlags.assign(static_cast<std::size_t>(count > 0 ? count : 0) + 1, 0);
    } catch (const std::bad_alloc&) {
        dbgSnapError(29101, 4);
        dbgSnapEnd();
        return 4;
    }
    // one block per polygon at most, so the capacity never runs out
    const std::int32_t maxblock = count + 1;
    std::int32_t nblock = 0;
    int st = srfitGenBlock(mesh, flags, maxblock, &nblock, blockFlags.data(), blockMap.data());
    dbgSnapInt("numblock=", nblock);
    if (st != 0) {
        dbgSnapError(29101, st);
        dbgSnapEnd();
        return st;
    }
    PolygonSet set;
    st = srfitGenPolygonSet(count, nblock, blockMap.data(), &set);
    if (st != 0) {
        dbgSnapError(29101, st);
        dbgSnapEnd();
        return st;
    }
    // Blocks are relabelled as they merge; the set still lists the polygons
    // by their first label, which is what each small block is walked by.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    WalkStep steps[16];
    for (std::int32_t g = 1; g <= nblock; ++g) {
        if (blockFlags[g] == 0 || set.num[g] >= 8) {
            continue;
        }
        pairs.clear();
        for (std::int32_t q = 0; q < set.num[g]; ++q) {
            const std::int32_t p = set.list[set.first[g] + q];
            std::int32_t n = 0;
            if (meshWalkPolygon(*mesh, p, 16, steps, &n) != 0) {
                continue;
            }
            for (std::int32_t k = 0; k < n; ++k) {
                const std::int32_t across = steps[k].across;
                if (across <= 0 || across >= count) {
                    continue;
                }
                const std::int32_t b = blockMap[across];
                if (b != 0 && b != g) {
                    pairs.emplace_back(steps[k].edge, across);
                }
            }
        }
        if (pairs.empty()) {
            continue;
        }
        std::map<std::int32_t, std::int32_t> perBlock;
        for (const auto& pr : pairs) {
            ++perBlock[blockMap[pr.second]];
        }
        std::int32_t m = 0;
        std::int32_t best = -1;
        for (const auto& [label, n] : perBlock) {
            if (n > best) {  // ascending labels: the lowest wins a tie
                best = n;
                m = label;
            }
        }
        for (const auto& pr : pairs) {
            if (blockMap[pr.second] == m) {
                flags[pr.first] = 0;
            }
        }
        for (std::int32_t q = 0; q < set.num[g]; ++q) {
            blockMap[set.list[set.first[g] + q]] = m;
        }
        blockFlags[g] = 0;
    }
    st = srfitGenBlock(mesh, flags, maxblock, &nblock, blockFlags.data(), blockMap.data());
    dbgSnapInt("numblock2=", nblock);
    srfitFrePolygonSet(&set);
    if (st != 0) {
        dbgSnapError(29101, st);
    }
    dbgSnapEnd();
    return st;
}

int srfitCalcVrtxNorm(MeshData* mesh, const float* polyNormals, std::int32_t npoly, const std::int32_t* polys,
                      std::int32_t nvrtx, const std::int32_t* vrtx, double* out) {
    dbgSnapStart(0, "srfitCalcVrtxNorm");
    std::vector<std::uint8_t> marked(mesh->numlp > 0 ? mesh->numlp : 1, 0);
    for (std::int32_t i = 0; i < npoly; ++i) {
        const std::int32_t p = polys[i];
        if (p >= 0 && p < mesh->numlp && mesh->lplist[p].flag > 0) {
            marked[p] = 1;
        }
    }
    std::memset(out, 0, sizeof(double) * 3 * (nvrtx > 0 ? nvrtx : 0));
    std::vector<std::int32_t> around;
    for (std::int32_t i = 0; i < nvrtx; ++i) {
        const std::int32_t v = vrtx[i];
        if (v < 0 || v >= mesh->numvx || mesh->vxlist[v].flag == 0) {
            continue;
        }
        around.clear();
        const std::int32_t start = mesh->vxlist[v].ed;
        std::int32_t e = start;
        bool closed = false;
        for (int step = 0; step < 256; ++step) {
            std::int32_t poly = -1;
            std::int32_t next = -1;
            if (!meshRotateStep(*mesh, v, e, &poly, &next)) {
                break;
            }
            around.push_back(poly);
            e = next;
            if (e == start) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            continue;
        }
        double s[3] = {0, 0, 0};
        bool any = false;
        for (std::int32_t p : around) {
            if (p >= 0 && p < mesh->numlp && marked[p] != 0) {
                any = true;
                for (int a = 0; a < 3; ++a) {
                    s[a] += static_cast<double>(polyNormals[3 * p + a]);
                }
            }
        }
        if (any) {
            mathNormVec(s);
            for (int a = 0; a < 3; ++a) {
                out[3 * i + a] = s[a];
            }
        }
    }
    dbgSnapEnd();
    return 0;
}
