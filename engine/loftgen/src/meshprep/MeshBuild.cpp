#include "meshprep/MeshBuild.h"

#include "driver/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr double kZeroSq = 1e-100;
constexpr int kNoMemory = 7;

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    const double s = dx * dx + dy * dy + dz * dz;
    return s > kZeroSq ? std::sqrt(s) : 0.0;
}

// Coordinate ranges of n points (n >= 1).
void boundsOf(std::int32_t n, const double* p, double* lo, double* hi) {
    for (int a = 0; a < 3; ++a) {
        lo[a] = hi[a] = p[a];
    }
    for (std::int32_t i = 1; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            const double v = p[3 * static_cast<std::size_t>(i) + a];
            lo[a] = std::min(lo[a], v);
            hi[a] = std::max(hi[a], v);
        }
    }
}

} // namespace

int mesh3DelDegenPolygon(std::int32_t* ntri, double* tri) {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < *ntri; ++i) {
        const double* t = tri + 9 * static_cast<std::size_t>(i);
        bool finite = true;
        for (int c = 0; c < 9; ++c) {
            finite = finite && std::isfinite(t[c]);
        }
        // a corner that is not a number cannot be placed: treat it as degenerate
        if (!finite || dist3(t, t + 3) < 1e-10 || dist3(t + 3, t + 6) < 1e-10 || dist3(t + 6, t) < 1e-10) {
            continue;
        }
        if (kept != i) {
            std::copy(t, t + 9, tri + 9 * static_cast<std::size_t>(kept));
        }
        ++kept;
    }
    *ntri = kept > 0 ? kept : 0;
    return 0;
}

int mesh3CalcTriEdgeLength(std::int32_t ntri, const double* tri, double* shortest, double* longest, double* mean) {
    double lo = 1e100;
    double hi = -1e100;
    double sum = 0.0;
    for (std::int32_t i = 0; i < ntri; ++i) {
        const double* t = tri + 9 * static_cast<std::size_t>(i);
        for (int k = 0; k < 3; ++k) {
            const double d = dist3(t + 3 * k, t + 3 * ((k + 1) % 3));
            lo = std::min(lo, d);
            hi = std::max(hi, d);
            sum += d;
        }
    }
    *shortest = lo;
    *longest = hi;
    *mean = ntri > 0 ? sum / (3.0 * ntri) : 0.0;
    return 0;
}

int pntsGenBoxGrid(std::int32_t n, const double* points, double h, BoxGrid* g) {
    *g = BoxGrid{};
    try {
        g->cell.assign(n, 0);
        g->sorted.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    if (n > 0) {
        boundsOf(n, points, lo, hi);
    }
    // Keep the bucket count near the point count: wider buckets still hold
    // every point a search of radius h can reach, and a flat or sparse cloud
    // with a tiny cell would otherwise ask for an unbounded grid.
    const double maxBuckets = std::max(static_cast<double>(n), 4096.0);
    for (int pass = 0; pass < 64; ++pass) {
        double total = 1.0;
        for (int a = 0; a < 3; ++a) {
            const double ext = (hi[a] - lo[a]) + h;
            total *= std::max(1.0, std::floor(ext / h));
        }
        if (total <= maxBuckets || !(h > 0.0)) {
            break;
        }
        h *= std::cbrt(total / maxBuckets) * 1.01;
    }
    if (!(h > 0.0) || !std::isfinite(h)) {
        h = 1.0;
    }
    std::size_t nb = 1;
    for (int a = 0; a < 3; ++a) {
        g->bmin[a] = lo[a] - h / 2;
        g->bmax[a] = hi[a] + h / 2;
        const double ext = g->bmax[a] - g->bmin[a];
        const double nodes = std::floor(ext / h) + 1.0;
        g->nnode[a] = static_cast<std::int32_t>(std::max(2.0, std::min(nodes, 1e6)));
        g->bsize[a] = ext / (g->nnode[a] - 1);
        nb *= static_cast<std::size_t>(g->nnode[a] - 1);
    }
    try {
        g->start.assign(nb, 0);
        g->size.assign(nb, 0);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    const std::int32_t bx = g->nnode[0] - 1;
    const std::int32_t by = g->nnode[1] - 1;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t ix[3];
        for (int a = 0; a < 3; ++a) {
            const double f = (points[3 * static_cast<std::size_t>(i) + a] - g->bmin[a]) / g->bsize[a];
            const std::int32_t last = g->nnode[a] - 2;
            ix[a] = f <= 0.0 ? 0 : (f >= last ? last : static_cast<std::int32_t>(f));
        }
        g->cell[i] = ix[0] + ix[1] * bx + ix[2] * bx * by;
        ++g->size[g->cell[i]];
    }
    std::int64_t total = 0;
    for (std::size_t b = 0; b < nb; ++b) {
        g->start[b] = static_cast<std::int32_t>(total);
        total += g->size[b];
    }
    if (total != n) {
        return 2;
    }
    std::vector<std::int32_t> fill(g->start);
    for (std::int32_t i = 0; i < n; ++i) {
        g->sorted[fill[g->cell[i]]++] = i;
    }
    for (std::size_t b = 0; b < nb; ++b) {
        if (fill[b] - g->start[b] != g->size[b]) {
            return 3;
        }
    }
    return 0;
}

int pntsFindBoxGrid(const double* points, const BoxGrid& g, const double* q, double r,
                    std::vector<std::int32_t>* hits, std::vector<double>* dist) {
    hits->clear();
    dist->clear();
    std::int32_t lo[3];
    std::int32_t hi[3];
    for (int a = 0; a < 3; ++a) {
        const std::int32_t last = g.nnode[a] - 2;
        const double f0 = (q[a] - r - g.bmin[a]) / g.bsize[a];
        // Only buckets that reach into [q - r, q + r] can hold a hit; this
        // visits no more buckets than needed and finds the same points.
        const double f1 = (q[a] + r - g.bmin[a]) / g.bsize[a];
        lo[a] = f0 <= 0.0 ? 0 : (f0 >= last ? last : static_cast<std::int32_t>(f0));
        hi[a] = f1 <= 0.0 ? 0 : (f1 >= last ? last : static_cast<std::int32_t>(f1));
    }
    const std::int32_t bx = g.nnode[0] - 1;
    const std::int32_t by = g.nnode[1] - 1;
    for (std::int32_t iz = lo[2]; iz <= hi[2]; ++iz) {
        for (std::int32_t iy = lo[1]; iy <= hi[1]; ++iy) {
            for (std::int32_t ix = lo[0]; ix <= hi[0]; ++ix) {
                const std::size_t b = ix + static_cast<std::size_t>(iy) * bx + static_cast<std::size_t>(iz) * bx * by;
                for (std::int32_t k = 0; k < g.size[b]; ++k) {
                    const std::int32_t p = g.sorted[g.start[b] + k];
                    const double d = dist3(points + 3 * static_cast<std::size_t>(p), q);
                    if (d < r) {
                        hits->push_back(p);
                        dist->push_back(d);
                    }
                }
            }
        }
    }
    return 0;
}

int mesh3MergeMeshVrtx(std::int32_t ntri, const double* tri, double tol, std::int32_t* map, std::int32_t* nvrtx,
                       double* points) {
    const std::int32_t n = 3 * ntri;
    *nvrtx = 0;
    std::int32_t nv = 0;
    if (n < 128) {
        for (std::int32_t i = 0; i < n; ++i) {
            const double* c = tri + 3 * static_cast<std::size_t>(i);
            map[i] = -1;
            for (std::int32_t v = 0; v < nv; ++v) {
                if (dist3(points + 3 * v, c) < tol) {
                    map[i] = v;
                    break;
                }
            }
            if (map[i] < 0) {
                std::copy(c, c + 3, points + 3 * nv);
                map[i] = nv++;
            }
        }
    } else {
        double lo[3];
        double hi[3];
        boundsOf(n, tri, lo, hi);
        const double vol = (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
        const double spacing = std::cbrt(vol / n);
        const double cell = std::max(5.0 * tol, spacing / 2.0);
        // Exact copies of a corner always fall into the same vertex (their
        // distance 0 is below any tolerance), so the search runs over the
        // distinct positions in order of first use: the same clusters and
        // vertex numbers as a search over every corner, at a fraction of it.
        std::vector<std::int32_t> uniqOf(n);
        std::vector<double> uniq;
        uniq.reserve(3 * static_cast<std::size_t>(n) / 2);
        {
            std::size_t cap = 1;
            while (cap < 2 * static_cast<std::size_t>(n)) {
                cap <<= 1;
            }
            std::vector<std::int32_t> table(cap, -1);
            std::int32_t nu = 0;
            for (std::int32_t i = 0; i < n; ++i) {
                const double* c = tri + 3 * static_cast<std::size_t>(i);
                std::uint64_t bits[3];
                std::memcpy(bits, c, sizeof bits);
                std::uint64_t h = bits[0] * 0x9E3779B97F4A7C15ULL;
                h ^= (bits[1] + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
                h ^= (bits[2] + 0x165667B19E3779F9ULL) * 0x94D049BB133111EBULL;
                h ^= h >> 29;
                std::size_t slot = static_cast<std::size_t>(h) & (cap - 1);
                while (true) {
                    const std::int32_t u = table[slot];
                    if (u < 0) {
                        table[slot] = nu;
                        uniq.insert(uniq.end(), c, c + 3);
                        uniqOf[i] = nu++;
                        break;
                    }
                    if (std::memcmp(&uniq[3 * static_cast<std::size_t>(u)], c, 3 * sizeof(double)) == 0) {
                        uniqOf[i] = u;
                        break;
                    }
                    slot = (slot + 1) & (cap - 1);
                }
            }
        }
        const std::int32_t nu = static_cast<std::int32_t>(uniq.size() / 3);
        BoxGrid grid;
        const int st = pntsGenBoxGrid(nu, uniq.data(), cell, &grid);
        if (st != 0) {
            return st;
        }
        std::vector<std::int32_t> umap(nu, -1);
        std::vector<std::int32_t> hits;
        std::vector<double> dist;
        for (std::int32_t u = 0; u < nu; ++u) {
            if (umap[u] != -1) {
                continue;
            }
            const double* c = &uniq[3 * static_cast<std::size_t>(u)];
            pntsFindBoxGrid(uniq.data(), grid, c, tol, &hits, &dist);
            std::copy(c, c + 3, points + 3 * static_cast<std::size_t>(nv));
            umap[u] = nv;
            for (std::int32_t h : hits) {
                umap[h] = nv;
            }
            ++nv;
        }
        for (std::int32_t i = 0; i < n; ++i) {
            map[i] = umap[uniqOf[i]];
        }
    }
    for (std::int32_t i = 0; i < n; ++i) {
        if (map[i] < 0) {
            return 2;
        }
    }
    *nvrtx = nv;
    return 0;
}

int mesh3GenMeshEdge(std::int32_t nv, std::int32_t nt, const std::int32_t* tri, std::int32_t edgeCap,
                     std::int32_t* nedge, std::vector<std::int32_t>* edges, std::int32_t triCap,
                     std::int32_t* nkept, std::vector<std::int32_t>* keptVx, std::vector<std::int32_t>* keptEd,
                     TopoDropCounts* drops, std::vector<std::int32_t>* keptIndex) {
    if (keptIndex != nullptr) {
        keptIndex->clear();
    }
    *nedge = 0;
    *nkept = 0;
    edges->clear();
    keptVx->clear();
    keptEd->clear();
    for (std::int64_t i = 0; i < 3 * static_cast<std::int64_t>(nt); ++i) {
        if (tri[i] < 0 || tri[i] >= nv) {
            return 8;
        }
    }
    std::vector<std::int32_t> slotStart(static_cast<std::size_t>(nv) + 1, 0);
    for (std::int64_t i = 0; i < 3 * static_cast<std::int64_t>(nt); ++i) {
        ++slotStart[tri[i] + 1];
    }
    for (std::int32_t v = 0; v < nv; ++v) {
        slotStart[v + 1] += slotStart[v];
    }
    // one edge per directed side at most: room up front saves the regrowth copies
    edges->reserve(6 * static_cast<std::size_t>(nt));
    keptVx->reserve(3 * static_cast<std::size_t>(nt));
    keptEd->reserve(3 * static_cast<std::size_t>(nt));
    std::vector<std::int32_t> nbEnd(slotStart[nv], -1);
    std::vector<std::int32_t> nbEdge(slotStart[nv], -1);
    std::vector<std::int32_t> nbCount(nv, 0);
    auto findSlot = [&](std::int32_t a, std::int32_t b) -> std::int32_t {
        for (std::int32_t q = 0; q < nbCount[a]; ++q) {
            if (nbEnd[slotStart[a] + q] == b) {
                return slotStart[a] + q;
            }
        }
        return -1;
    };
    for (std::int32_t t = 0; t < nt; ++t) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = tri[3 * t + k];
            const std::int32_t b = tri[3 * t + (k + 1) % 3];
            if (findSlot(a, b) >= 0) {
                continue;
            }
            if (slotStart[a] + nbCount[a] >= slotStart[a + 1]) {
                return 1;
            }
            nbEnd[slotStart[a] + nbCount[a]++] = b;
        }
    }
    for (std::int32_t t = 0; t < nt; ++t) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = tri[3 * t + k];
            const std::int32_t b = tri[3 * t + (k + 1) % 3];
            const std::int32_t s = findSlot(a, b);
            if (nbEdge[s] >= 0) {
                continue;
            }
            if (*nedge >= edgeCap) {
                return 2;
            }
            nbEdge[s] = *nedge;
            const std::int32_t back = findSlot(b, a);
            if (back >= 0) {
                nbEdge[back] = *nedge;
            }
            edges->push_back(a);
            edges->push_back(b);
            ++*nedge;
        }
    }
    for (std::int32_t v = 0; v < nv; ++v) {
        for (std::int32_t q = 0; q < nbCount[v]; ++q) {
            if (nbEdge[slotStart[v] + q] < 0) {
                return 3;
            }
        }
    }
    std::vector<std::uint8_t> mark(2 * static_cast<std::size_t>(*nedge), 0);
    for (std::int32_t t = 0; t < nt; ++t) {
        std::int32_t ed[3];
        int dir[3];
        const std::int32_t* v = tri + 3 * t;
        if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) {
            // corners merged into one vertex: no triangle left
            if (drops != nullptr) {
                ++drops->collapsed;
            }
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = v[k];
            const std::int32_t b = v[(k + 1) % 3];
            const std::int32_t s = findSlot(a, b);
            if (s < 0 || nbEdge[s] < 0) {
                return 5;
            }
            ed[k] = nbEdge[s];
            const std::int32_t e0 = (*edges)[2 * ed[k]];
            const std::int32_t e1 = (*edges)[2 * ed[k] + 1];
            if (e0 == a && e1 == b) {
                dir[k] = 0;
            } else if (e0 == b && e1 == a) {
                dir[k] = 1;
            } else {
                return 4;
            }
        }
        int usedSides = 0;
        int firstUsed = -1;
        for (int k = 0; k < 3; ++k) {
            if (mark[2 * ed[k] + dir[k]] != 0) {
                ++usedSides;
                if (firstUsed < 0) {
                    firstUsed = k;
                }
            }
        }
        if (usedSides > 0) {
            if (drops != nullptr) {
                if (mark[2 * ed[firstUsed] + (1 - dir[firstUsed])] != 0) {
                    ++drops->third;
                } else if (usedSides == 3) {
                    ++drops->duplicate;
                } else {
                    ++drops->inconsistent;
                }
            }
            continue;
        }
        if (*nkept >= triCap) {
            return 6;
        }
        for (int k = 0; k < 3; ++k) {
            keptVx->push_back(v[k]);
            keptEd->push_back(ed[k]);
            mark[2 * ed[k] + dir[k]] = 1;
        }
        if (keptIndex != nullptr) {
            keptIndex->push_back(t);
        }
        ++*nkept;
    }
    return 0;
}

int mesh3BuildMeshTopo(std::int32_t nv, const double* points, std::int32_t nt, const std::int32_t* tri,
                       MeshData* out, TopoDropCounts* drops, std::vector<std::int32_t>* keptIndex) {
    std::int32_t nedge = 0;
    std::int32_t nkept = 0;
    std::vector<std::int32_t> edges;
    std::vector<std::int32_t> kvx;
    std::vector<std::int32_t> ked;
    TopoDropCounts localDrops;
    const std::int64_t edgeCap = std::min<std::int64_t>(10LL * nv, INT32_MAX);
    const std::int64_t triCap = std::min<std::int64_t>(4LL * nv, INT32_MAX - 1);
    int st = 0;
    try {
        st = mesh3GenMeshEdge(nv, nt, tri, static_cast<std::int32_t>(edgeCap), &nedge, &edges,
                              static_cast<std::int32_t>(triCap), &nkept, &kvx, &ked,
                              drops != nullptr ? drops : &localDrops, keptIndex);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    if (st != 0) {
        return st;
    }
    st = mesh3AlcMeshData(nkept + 1, nedge, nv, 0, out);
    if (st != 0) {
        return st;
    }
    MeshEdge* E = out->edlist;
    for (std::int32_t e = 0; e < nedge; ++e) {
        E[e] = MeshEdge{0, -1, -1, edges[2 * e], edges[2 * e + 1], -1, -1};
    }
    for (std::int32_t j = 0; j < nkept; ++j) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t e = ked[3 * j + k];
            const std::int32_t f = kvx[3 * j + k];
            const std::int32_t h = kvx[3 * j + (k + 1) % 3];
            const std::int32_t g = ked[3 * j + (k + 1) % 3];
            if (E[e].vx0 == f && E[e].vx1 == h) {
                E[e].ed0 = g;
                E[e].lp0 = j + 1;
            } else if (E[e].vx0 == h && E[e].vx1 == f) {
                E[e].ed1 = g;
                E[e].lp1 = j + 1;
            } else {
                return 1;
            }
        }
    }
    std::vector<std::uint8_t> inList(nedge, 0);
    std::int32_t remaining = 0;
    for (std::int32_t e = 0; e < nedge; ++e) {
        if ((E[e].lp0 >= 0) != (E[e].lp1 >= 0)) {
            inList[e] = 1;
            ++remaining;
        }
    }
    std::int32_t cursor = 0;
    std::int32_t lastStart = -1;
    std::vector<std::int32_t> loop;
    while (remaining > 0) {
        while (cursor < nedge && inList[cursor] == 0) {
            ++cursor;
        }
        const std::int32_t s = cursor;
        lastStart = s;
        loop.clear();
        std::int32_t f = s;
        bool closed = false;
        for (std::int32_t step = 0; step < remaining; ++step) {
            std::int32_t g = -1;
            std::int32_t t = -1;
            if (E[f].lp0 >= 0 && E[f].lp1 < 0) {
                g = E[f].vx1;
                t = E[f].ed0;
            } else if (E[f].lp1 >= 0 && E[f].lp0 < 0) {
                g = E[f].vx0;
                t = E[f].ed1;
            } else {
                return 2;
            }
            bool found = false;
            for (int r = 0; r < 1024; ++r) {
                if (t < 0 || t >= nedge) {
                    return 3;
                }
                std::int32_t arriving = -1;
                std::int32_t next = -1;
                if (E[t].vx1 == g) {
                    arriving = E[t].lp0;
                    next = E[t].ed0;
                } else if (E[t].vx0 == g) {
                    arriving = E[t].lp1;
                    next = E[t].ed1;
                } else {
                    return 3;
                }
                if (arriving < 0) {
                    found = true;
                    break;
                }
                t = next;
            }
            if (!found) {
                return 4;
            }
            loop.push_back(t);
            if (t == s) {
                closed = true;
                break;
            }
            f = t;
        }
        if (closed) {
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const std::int32_t e = loop[i];
                const std::int32_t prev = i == 0 ? s : loop[i - 1];
                if (E[e].lp0 < 0 && E[e].ed0 < 0) {
                    E[e].lp0 = 0;
                    E[e].ed0 = prev;
                } else if (E[e].lp1 < 0 && E[e].ed1 < 0) {
                    E[e].lp1 = 0;
                    E[e].ed1 = prev;
                }
            }
        }
        for (std::int32_t e : loop) {
            if (inList[e] != 0) {
                inList[e] = 0;
                --remaining;
            }
        }
        if (inList[s] != 0) {
            // an open trace still takes its first edge off the list
            inList[s] = 0;
            --remaining;
        }
    }
    for (std::int32_t e = 0; e < nedge; ++e) {
        E[e].flag = (E[e].lp0 >= 0 && E[e].lp1 >= 0) ? 1 : 0;
    }
    out->numed = nedge;
    for (std::int32_t v = 0; v < nv; ++v) {
        MeshVrtx& vx = out->vxlist[v];
        vx.flag = 0;
        vx.ed = -1;
        vx.x = points[3 * static_cast<std::size_t>(v)];
        vx.y = points[3 * static_cast<std::size_t>(v) + 1];
        vx.z = points[3 * static_cast<std::size_t>(v) + 2];
    }
    for (std::int32_t j = 0; j < nkept; ++j) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t e = ked[3 * j + k];
            if (E[e].flag != 0) {
                out->vxlist[kvx[3 * j + k]].ed = e;
            }
        }
    }
    for (std::int32_t v = 0; v < nv; ++v) {
        out->vxlist[v].flag = out->vxlist[v].ed >= 0 ? 1 : 0;
    }
    out->numvx = nv;
    out->lplist[0].ed = lastStart >= 0 ? lastStart : 0;
    out->lplist[0].flag = 1;
    for (std::int32_t j = 0; j < nkept; ++j) {
        bool live = true;
        for (int k = 0; k < 3; ++k) {
            live = live && out->vxlist[kvx[3 * j + k]].flag != 0 && E[ked[3 * j + k]].flag != 0;
        }
        if (live) {
            out->lplist[j + 1].flag = 1;
            out->lplist[j + 1].ed = ked[3 * j + 2];
        }
    }
    out->numlp = nkept + 1;
    return 0;
}

namespace {

int buildMeshData(std::int32_t ntri, const double* tri, MeshData* out, std::vector<std::int32_t>* keptIndex) {
    double lo = 0.0;
    double hi = 0.0;
    double mean = 0.0;
    mesh3CalcTriEdgeLength(ntri, tri, &lo, &hi, &mean);
    const double tol = std::max(0.01 * lo, 1e-10);
    try {
        std::vector<std::int32_t> map(3 * static_cast<std::size_t>(ntri));
        std::vector<double> points(9 * static_cast<std::size_t>(ntri));
        std::int32_t nv = 0;
        int st = mesh3MergeMeshVrtx(ntri, tri, tol, map.data(), &nv, points.data());
        if (st != 0) {
            return st;
        }
        TopoDropCounts drops;
        st = mesh3BuildMeshTopo(nv, points.data(), ntri, map.data(), out, &drops, keptIndex);
        if (drops.duplicate + drops.inconsistent + drops.third + drops.collapsed > 0) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "warning: mesh build left out %d duplicate, %d inconsistently oriented, %d third-on-edge "
                          "and %d collapsed triangles",
                          drops.duplicate, drops.inconsistent, drops.third, drops.collapsed);
            dbgSnapMessage(line, false);
        }
        return st;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

} // namespace

int mesh3BuildMeshData(std::int32_t ntri, const double* tri, MeshData* out) {
    return buildMeshData(ntri, tri, out, nullptr);
}

int mesh3GenMeshData(std::int32_t ntri, double* tri, MeshData* out) {
    return mesh3GenMeshDataSource(ntri, tri, out, nullptr);
}

int mesh3GenMeshDataSource(std::int32_t ntri, double* tri, MeshData* out, std::vector<std::int32_t>* source) {
    dbgSnapStart(22100, "mesh3GenMeshData");
    std::vector<std::int32_t> keptByDegen;
    if (source != nullptr) {
        source->clear();
        try {
            keptByDegen.reserve(ntri > 0 ? ntri : 0);
        } catch (const std::bad_alloc&) {
            dbgSnapError(22100, kNoMemory);
            dbgSnapEnd();
            return kNoMemory;
        }
        // the same test as the compaction, to know where each kept triangle came from
        for (std::int32_t i = 0; i < ntri; ++i) {
            const double* t = tri + 9 * static_cast<std::size_t>(i);
            bool finite = true;
            for (int c = 0; c < 9; ++c) {
                finite = finite && std::isfinite(t[c]);
            }
            if (finite && dist3(t, t + 3) >= 1e-10 && dist3(t + 3, t + 6) >= 1e-10 && dist3(t + 6, t) >= 1e-10) {
                keptByDegen.push_back(i);
            }
        }
    }
    std::int32_t n = ntri;
    int st = mesh3DelDegenPolygon(&n, tri);
    dbgSnapInt("ntri=", ntri);
    dbgSnapInt("kept=", n);
    if (st == 0) {
        st = buildMeshData(n, tri, out, source);
    }
    if (st == 0 && source != nullptr) {
        for (std::int32_t& s : *source) {
            s = keptByDegen[s];
        }
    }
    if (st != 0) {
        dbgSnapError(22100, st);
    }
    dbgSnapEnd();
    return st;
}
