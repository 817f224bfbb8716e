#include "meshprep/MeshNeigh.h"

#include "kernel/MathLib.h"
#include "meshprep/MeshWalk.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

// Membership of a neighbourhood list; a set takes over once the list grows.
class Members {
public:
    explicit Members(const std::int32_t* list) : list_(list) {}
    bool has(std::int32_t id, std::int32_t count) const {
        if (count <= 64) {
            for (std::int32_t i = 0; i < count; ++i) {
                if (list_[i] == id) {
                    return true;
                }
            }
            return false;
        }
        return set_.count(id) != 0;
    }
    void added(std::int32_t count) {
        if (count == 65) {
            for (std::int32_t i = 0; i < count; ++i) {
                set_.insert(list_[i]);
            }
        } else if (count > 65) {
            set_.insert(list_[count - 1]);
        }
    }

private:
    const std::int32_t* list_;
    std::unordered_set<std::int32_t> set_;
};

double dist(const MeshVrtx& a, const MeshVrtx& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    const double s = dx * dx + dy * dy + dz * dz;
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

} // namespace

int meshVertexRing(const MeshData& m, std::int32_t v, std::int32_t bound, std::int32_t* n, std::int32_t* polys,
                   std::int32_t* edges, std::int32_t* neigh) {
    *n = 0;
    if (v < 0 || v >= m.numvx) {
        return 1;
    }
    const std::int32_t start = m.vxlist[v].ed;
    std::int32_t e = start;
    for (std::int32_t k = 0; k < bound; ++k) {
        std::int32_t poly = -1;
        std::int32_t next = -1;
        if (!meshRotateStep(m, v, e, &poly, &next)) {
            return 1;
        }
        const MeshEdge& ed = m.edlist[e];
        if (polys != nullptr) {
            polys[k] = poly;
        }
        if (edges != nullptr) {
            edges[k] = e;
        }
        if (neigh != nullptr) {
            neigh[k] = ed.vx0 == v ? ed.vx1 : ed.vx0;
        }
        *n = k + 1;
        if (next == start) {
            return 0;
        }
        e = next;
    }
    return 2;
}

int polyCalcVrtxNormVec(const MeshData& m, std::int32_t v, std::int32_t maxring, std::int32_t* n, double* area,
                        double* normal, std::int32_t* polys, std::int32_t* edges, std::int32_t* neigh) {
    normal[0] = normal[1] = normal[2] = 0.0;
    *area = 0.0;
    *n = 0;
    if (maxring <= 0) {
        return 2;
    }
    const int st = meshVertexRing(m, v, maxring, n, polys, edges, neigh);
    if (st != 0) {
        return st;
    }
    const MeshVrtx& p = m.vxlist[v];
    double s[3] = {0, 0, 0};
    for (std::int32_t k = 0; k < *n; ++k) {
        const std::int32_t prev = k == 0 ? *n - 1 : k - 1;
        if (polys[prev] <= 0) {
            continue;
        }
        const MeshVrtx& q = m.vxlist[neigh[k]];
        const MeshVrtx& r = m.vxlist[neigh[prev]];
        const double a[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
        const double b[3] = {r.x - p.x, r.y - p.y, r.z - p.z};
        s[0] += a[1] * b[2] - a[2] * b[1];
        s[1] += a[2] * b[0] - a[0] * b[2];
        s[2] += a[0] * b[1] - a[1] * b[0];
    }
    const double sq = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    *area = sq > 1e-100 ? 0.5 * std::sqrt(sq) : 0.0;
    mathNormVec(s);
    normal[0] = s[0];
    normal[1] = s[1];
    normal[2] = s[2];
    return 0;
}

int polyGetNeighVrtx(const MeshData& m, std::int32_t v, std::int32_t neigh, std::int32_t cap, std::int32_t* count,
                     std::int32_t* list) {
    *count = 0;
    if (cap < 1) {
        return 1;
    }
    list[0] = v;
    std::int32_t total = 1;
    Members members(list);
    std::int32_t frontBegin = 0;
    std::int32_t frontEnd = 1;
    std::int32_t ring[256];
    for (std::int32_t level = 0; level < neigh; ++level) {
        const std::int32_t before = total;
        for (std::int32_t i = frontBegin; i < frontEnd; ++i) {
            const std::int32_t u = list[i];
            if (u < 0 || u >= m.numvx || m.vxlist[u].flag == 0) {
                continue;
            }
            std::int32_t n = 0;
            if (meshVertexRing(m, u, 256, &n, nullptr, nullptr, ring) != 0) {
                *count = 0;
                return 0;
            }
            for (std::int32_t k = 0; k < n; ++k) {
                if (members.has(ring[k], total)) {
                    continue;
                }
                if (total >= cap) {
                    return 1;
                }
                list[total++] = ring[k];
                members.added(total);
            }
        }
        if (total == before) {
            break;
        }
        frontBegin = before;
        frontEnd = total;
    }
    *count = total;
    return 0;
}

int polyGetNearVrtx(const MeshData& m, std::int32_t v, double radius, std::int32_t cap, std::int32_t* count,
                    std::int32_t* list) {
    *count = 0;
    if (cap < 1) {
        return 1;
    }
    list[0] = v;
    std::int32_t total = 1;
    Members members(list);
    std::int32_t frontBegin = 0;
    std::int32_t frontEnd = 1;
    std::vector<std::int32_t> ring(256);
    const MeshVrtx& c = m.vxlist[v];
    for (std::int32_t level = 0; level < m.numlp; ++level) {
        const std::int32_t before = total;
        for (std::int32_t i = frontBegin; i < frontEnd; ++i) {
            std::int32_t n = 0;
            if (meshVertexRing(m, list[i], 256, &n, nullptr, nullptr, ring.data()) != 0) {
                return 0;
            }
            for (std::int32_t k = 0; k < n; ++k) {
                const std::int32_t w = ring[k];
                if (dist(m.vxlist[w], c) > radius || members.has(w, total)) {
                    continue;
                }
                if (total >= cap) {
                    return 1;
                }
                list[total++] = w;
                members.added(total);
            }
        }
        if (total == before) {
            break;
        }
        frontBegin = before;
        frontEnd = total;
    }
    *count = total;
    return 0;
}

int polyGetNeighPoly(const MeshData& m, std::int32_t f, const std::uint8_t* flags, std::int32_t rings,
                     std::int32_t cap, std::int32_t* count, std::int32_t* list) {
    *count = 0;
    if (cap < 1) {
        return 1;
    }
    list[0] = f;
    std::int32_t total = 1;
    Members members(list);
    std::int32_t frontBegin = 0;
    std::int32_t frontEnd = 1;
    WalkStep st[16];
    for (std::int32_t level = 0; level < rings; ++level) {
        const std::int32_t before = total;
        for (std::int32_t i = frontBegin; i < frontEnd; ++i) {
            const std::int32_t g = list[i];
            if (g == 0) {
                continue;
            }
            std::int32_t n = 0;
            if (meshWalkPolygon(m, g, 16, st, &n) != 0) {
                *count = 0;
                return 0;
            }
            for (std::int32_t k = 0; k < n; ++k) {
                if (flags != nullptr && flags[st[k].edge] != 0) {
                    continue;
                }
                const std::int32_t q = st[k].across;
                if (q <= 0 || members.has(q, total)) {
                    continue;
                }
                if (total >= cap) {
                    return 1;
                }
                list[total++] = q;
                members.added(total);
            }
        }
        if (total == before) {
            break;
        }
        frontBegin = before;
        frontEnd = total;
    }
    *count = total;
    return 0;
}

int polyCalcEdgeLength(const MeshData& m, double* minlen, double* maxlen, double* meanlen) {
    double lo = 1e100;
    double hi = -1e100;
    double sum = 0.0;
    std::int32_t live = 0;
    for (std::int32_t e = 0; e < m.numed; ++e) {
        const MeshEdge& ed = m.edlist[e];
        if (ed.flag == 0) {
            continue;
        }
        const double d = dist(m.vxlist[ed.vx0], m.vxlist[ed.vx1]);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        sum += d;
        ++live;
    }
    *minlen = lo;
    *maxlen = hi;
    // no live edge: a mean of 0 rather than a division by zero
    *meanlen = live > 0 ? sum / live : 0.0;
    return 0;
}
