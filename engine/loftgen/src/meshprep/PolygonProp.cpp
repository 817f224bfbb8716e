#include "meshprep/PolygonProp.h"

#include "driver/TraceLog.h"
#include "kernel/MathLib.h"
#include "meshprep/MeshNeigh.h"
#include "meshprep/MeshWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

bool isLive(const MeshData& m, std::int32_t v) {
    return v >= 0 && v < m.numvx && m.vxlist[v].flag != 0;
}

void putLe32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
    p[2] = static_cast<unsigned char>((v >> 16) & 0xff);
    p[3] = static_cast<unsigned char>((v >> 24) & 0xff);
}

void putFloat(unsigned char* p, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    putLe32(p, bits);
}

// Mean of cur over live ring neighbours of j; count in *n; false when none.
bool liveMean(const MeshData& m, const std::vector<float>& cur, std::int32_t j, std::vector<std::int32_t>& ring,
              double* mean, int* n) {
    ring.resize(256);
    std::int32_t cnt = 0;
    if (meshVertexRing(m, j, 256, &cnt, nullptr, nullptr, ring.data()) != 0) {
        return false;
    }
    double s[3] = {0, 0, 0};
    int k = 0;
    for (std::int32_t q = 0; q < cnt; ++q) {
        const std::int32_t i = ring[q];
        if (isLive(m, i)) {
            for (int a = 0; a < 3; ++a) {
                s[a] += cur[3 * i + a];
            }
            ++k;
        }
    }
    if (k == 0) {
        return false;
    }
    for (int a = 0; a < 3; ++a) {
        mean[a] = s[a] / k;
    }
    *n = k;
    return true;
}

double dist3(const double* a, const double* b) {
    const double s = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

// Weighted mean height of the neighbourhood over p's plane with normal n.
double offsetHeight(const MeshData& m, const std::vector<float>& cur, const std::int32_t* list, std::int32_t count,
                    const double* p, const double* n, double frad, double grad, bool bilateral) {
    double S = 0, W = 0;
    for (std::int32_t k = 1; k < count; ++k) {
        const std::int32_t i = list[k];
        if (!isLive(m, i)) {
            continue;
        }
        const double q[3] = {cur[3 * i], cur[3 * i + 1], cur[3 * i + 2]};
        const double d = dist3(q, p);
        if (d > 2 * frad) {
            continue;
        }
        const double t = (q[0] - p[0]) * n[0] + (q[1] - p[1]) * n[1] + (q[2] - p[2]) * n[2];
        double w = std::exp(-d * d / (2 * frad * frad));
        if (bilateral) {
            w *= std::exp(-t * t / (2 * grad * grad));
        }
        S += w * t;
        W += w;
    }
    return std::fabs(W) < 1e-10 ? 0.0 : S / W;
}

void vertexPasses(const SmoothPara& sp, const MeshData& m, std::vector<float>& cur, float* buf) {
    const std::int32_t nv = m.numvx;
    std::vector<std::int32_t> ring;
    std::vector<std::int32_t> list(nv > 0 ? nv : 1);
    std::vector<double> pts;
    std::vector<float> U, U2;
    std::vector<int> cnt;
    std::vector<std::int32_t> a(64), b(64), c(64);
    for (std::int32_t loop = 0; loop < sp.numloop; ++loop) {
        if (sp.init_smoothing == 2) {
            for (std::int32_t j = 0; j < nv; ++j) {
                double mean[3];
                int n = 0;
                if (isLive(m, j) && liveMean(m, cur, j, ring, mean, &n)) {
                    for (int k = 0; k < 3; ++k) {
                        buf[3 * j + k] = static_cast<float>(cur[3 * j + k] * (1 - sp.relax) + mean[k] * sp.relax);
                    }
                }
            }
        } else if (sp.init_smoothing == 3) {
            U.assign(3 * static_cast<std::size_t>(nv), 0.0f);
            U2.assign(3 * static_cast<std::size_t>(nv), 0.0f);
            cnt.assign(nv, 0);
            for (std::int32_t j = 0; j < nv; ++j) {
                double mean[3];
                int n = 0;
                if (isLive(m, j) && liveMean(m, cur, j, ring, mean, &n)) {
                    cnt[j] = n;
                    for (int k = 0; k < 3; ++k) {
                        U[3 * j + k] = static_cast<float>(mean[k] - cur[3 * j + k]);
                    }
                }
            }
            for (std::int32_t j = 0; j < nv; ++j) {
                double mean[3];
                int n = 0;
                if (cnt[j] > 0 && liveMean(m, U, j, ring, mean, &n)) {
                    for (int k = 0; k < 3; ++k) {
                        U2[3 * j + k] = static_cast<float>(mean[k] - U[3 * j + k]);
                    }
                }
            }
            for (std::int32_t j = 0; j < nv; ++j) {
                if (cnt[j] <= 0) {
                    continue;
                }
                ring.resize(256);
                std::int32_t rn = 0;
                if (meshVertexRing(m, j, 256, &rn, nullptr, nullptr, ring.data()) != 0) {
                    continue;
                }
                double inv = 0;
                bool usable = true;
                for (std::int32_t q = 0; q < rn; ++q) {
                    const std::int32_t i = ring[q];
                    if (!isLive(m, i)) {
                        continue;
                    }
                    if (cnt[i] <= 0) {
                        usable = false;  // no count at a neighbour: j stays
                        break;
                    }
                    inv += 1.0 / cnt[i];
                }
                if (!usable) {
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    buf[3 * j + k] = static_cast<float>(cur[3 * j + k] - U2[3 * j + k] * inv / cnt[j]);
                }
            }
        } else {
            const bool bilateral = sp.init_smoothing == 5;
            for (std::int32_t j = 1; j < nv; ++j) {
                if (!isLive(m, j)) {
                    continue;
                }
                std::int32_t count = 0;
                if (polyGetNeighVrtx(m, j, sp.neigh, nv, &count, list.data()) != 0 || count == 0) {
                    continue;
                }
                double n[3] = {0, 0, 0};
                if (bilateral) {
                    std::int32_t rn = 0;
                    double area = 0;
                    polyCalcVrtxNormVec(m, j, 64, &rn, &area, n, a.data(), b.data(), c.data());
                    if (rn == 0) {
                        continue;
                    }
                } else {
                    pts.resize(3 * static_cast<std::size_t>(count));
                    for (std::int32_t k = 0; k < count; ++k) {
                        for (int q = 0; q < 3; ++q) {
                            pts[3 * k + q] = cur[3 * list[k] + q];
                        }
                    }
                    double cen[3], frame[9];
                    mathPrincipalAxisAll(count, pts.data(), cen, frame);
                    n[0] = frame[6];
                    n[1] = frame[7];
                    n[2] = frame[8];
                }
                const double p[3] = {cur[3 * j], cur[3 * j + 1], cur[3 * j + 2]};
                const double h = offsetHeight(m, cur, list.data(), count, p, n, sp.frad, sp.grad, bilateral);
                for (int k = 0; k < 3; ++k) {
                    buf[3 * j + k] = static_cast<float>(p[k] + h * n[k]);
                }
            }
        }
        std::copy(buf, buf + 3 * static_cast<std::size_t>(nv), cur.begin());
    }
}

} // namespace

int polyCalcPolyAreaNorm(const MeshData& m, float* area, float* cen, float* norm) {
    if (m.numlp > 0) {
        area[0] = 0.0f;
        norm[0] = norm[1] = norm[2] = 0.0f;
    }
    WalkStep st[16];
    for (std::int32_t i = 1; i < m.numlp; ++i) {
        if (m.lplist[i].flag == 0) {
            area[i] = 0.0f;
            norm[3 * i] = norm[3 * i + 1] = norm[3 * i + 2] = 0.0f;
            continue;
        }
        std::int32_t n = 0;
        const int ws = meshWalkPolygon(m, i, 16, st, &n);
        if (ws == 1) {
            continue;
        }
        if (ws != 0) {
            return ws;
        }
        double c[3] = {0, 0, 0};
        for (std::int32_t k = 0; k < n; ++k) {
            const MeshVrtx& v = m.vxlist[st[k].start];
            c[0] += v.x / n;
            c[1] += v.y / n;
            c[2] += v.z / n;
        }
        double s[3] = {0, 0, 0};
        for (std::int32_t k = 0; k < n; ++k) {
            const MeshVrtx& a = m.vxlist[st[k == 0 ? n - 1 : k - 1].start];
            const MeshVrtx& b = m.vxlist[st[k].start];
            const double u[3] = {a.x - c[0], a.y - c[1], a.z - c[2]};
            const double w[3] = {b.x - c[0], b.y - c[1], b.z - c[2]};
            s[0] += u[1] * w[2] - u[2] * w[1];
            s[1] += u[2] * w[0] - u[0] * w[2];
            s[2] += u[0] * w[1] - u[1] * w[0];
        }
        const double sq = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
        const double len = std::sqrt(sq);
        area[i] = static_cast<float>(sq > 1e-100 ? 0.5 * len : 0.0);
        for (int a = 0; a < 3; ++a) {
            cen[3 * i + a] = static_cast<float>(c[a]);
            norm[3 * i + a] = static_cast<float>(sq < 1e-100 ? 0.0 : s[a] / len);
        }
    }
    return 0;
}

int polySmoothPolyNorm(const MeshData& m, const std::uint8_t* flags, const float* area, const float* norm,
                       float* out) {
    std::vector<std::int32_t> list(m.numlp > 0 ? m.numlp : 1);
    int status = 0;
    for (std::int32_t i = 0; i < m.numlp; ++i) {
        if (m.lplist[i].flag == 0) {
            continue;
        }
        if (i == 0) {
            out[0] = out[1] = out[2] = 0.0f;
            continue;
        }
        std::int32_t count = 0;
        const int st = polyGetNeighPoly(m, i, flags, 3, m.numlp, &count, list.data());
        status = st;
        if (st != 0) {
            continue;
        }
        double s[3] = {0, 0, 0};
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t p = list[k];
            for (int a = 0; a < 3; ++a) {
                s[a] += static_cast<double>(area[p]) * norm[3 * p + a];
            }
        }
        const double sq = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
        for (int a = 0; a < 3; ++a) {
            out[3 * i + a] = static_cast<float>(sq < 1e-100 ? 0.0 : s[a] / std::sqrt(sq));
        }
    }
    return status;
}

int polyWriteSmoothedStl(const MeshData& m, const float* vrtx, const float* norm) {
    std::FILE* f = std::fopen("smoothed.stl", "wb");
    if (f == nullptr) {
        return 1;
    }
    WalkStep st[16];
    std::vector<std::int32_t> tris;
    for (std::int32_t i = 1; i < m.numlp; ++i) {
        std::int32_t n = 0;
        if (m.lplist[i].flag != 0 && meshWalkPolygon(m, i, 16, st, &n) == 0 && n == 3) {
            tris.push_back(i);
        }
    }
    unsigned char header[84] = {};
    putLe32(header + 80, static_cast<std::uint32_t>(tris.size()));
    bool ok = std::fwrite(header, 1, 84, f) == 84;
    for (std::int32_t i : tris) {
        std::int32_t n = 0;
        meshWalkPolygon(m, i, 16, st, &n);
        unsigned char rec[50] = {};
        for (int a = 0; a < 3; ++a) {
            putFloat(rec + 4 * a, norm[3 * i + a]);
        }
        for (int k = 0; k < 3; ++k) {
            for (int a = 0; a < 3; ++a) {
                putFloat(rec + 12 + 12 * k + 4 * a, vrtx[3 * st[k].start + a]);
            }
        }
        ok = ok && std::fwrite(rec, 1, 50, f) == 50;
    }
    ok = (std::fclose(f) == 0) && ok;
    // a short write is as much a failure as a file that cannot be opened
    return ok ? 0 : 1;
}

int polySmoothNormVec(const SmoothPara* para, const MeshData& m, float* vbuf, float* pnorm) {
    dbgSnapStart(26912, "polySmoothNormVec");
    const SmoothPara& sp = *para;
    if (sp.init_smoothing < 2 || sp.init_smoothing > 5) {
        dbgSnapEnd();
        return 1;
    }
    const std::int32_t nv = m.numvx;
    int status = 0;
    try {
        std::vector<float> cur(3 * static_cast<std::size_t>(nv > 0 ? nv : 0), 0.0f);
        for (std::int32_t i = 0; i < nv; ++i) {
            if (isLive(m, i)) {
                cur[3 * i] = static_cast<float>(m.vxlist[i].x);
                cur[3 * i + 1] = static_cast<float>(m.vxlist[i].y);
                cur[3 * i + 2] = static_cast<float>(m.vxlist[i].z);
            }
        }
        std::copy(cur.begin(), cur.end(), vbuf);
        vertexPasses(sp, m, cur, vbuf);
        std::vector<float> vn(3 * static_cast<std::size_t>(nv > 0 ? nv : 0), 0.0f);
        std::vector<std::int32_t> list(nv > 0 ? nv : 1);
        std::vector<double> pts;
        for (std::int32_t i = 1; i < nv; ++i) {
            if (!isLive(m, i)) {
                continue;
            }
            std::int32_t count = 0;
            if (polyGetNeighVrtx(m, i, sp.neigh, nv, &count, list.data()) != 0 || count <= 0) {
                continue;
            }
            pts.resize(3 * static_cast<std::size_t>(count));
            for (std::int32_t k = 0; k < count; ++k) {
                for (int q = 0; q < 3; ++q) {
                    pts[3 * k + q] = vbuf[3 * list[k] + q];
                }
            }
            double cen[3], frame[9];
            status = mathPrincipalAxisAll(count, pts.data(), cen, frame);
            for (int q = 0; q < 3; ++q) {
                vn[3 * i + q] = static_cast<float>(frame[6 + q]);
            }
        }
        WalkStep st[16];
        for (std::int32_t j = 1; j < m.numlp; ++j) {
            std::int32_t n = 0;
            if (m.lplist[j].flag == 0 || meshWalkPolygon(m, j, 16, st, &n) != 0 || n != 3) {
                continue;
            }
            double s[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                for (int q = 0; q < 3; ++q) {
                    s[q] += vn[3 * st[k].start + q];
                }
            }
            const double sq = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
            for (int q = 0; q < 3; ++q) {
                pnorm[3 * j + q] = static_cast<float>(sq < 1e-100 ? 0.0 : s[q] / std::sqrt(sq));
            }
        }
    } catch (const std::bad_alloc&) {
        status = 4;
    }
    dbgSnapEnd();
    return status;
}

int srfit2CalcPolygonProp(const MeshData& m, const std::uint8_t* flags, std::int32_t nsmooth, SmoothPara* para,
                          BasProp* prop) {
    dbgSnapStart(26107, "srfit2CalcPolygonProp");
    polyCalcEdgeLength(m, &prop->minedge, &prop->maxedge, &prop->aveedge);
    int st = polyCalcPolyAreaNorm(m, prop->area, prop->cen, prop->norm);
    if (st != 0) {
        dbgSnapError(26107, st);
        dbgSnapEnd();
        return st;
    }
    prop->areaflg = prop->cenflg = prop->normflg = 1;
    double sum = 0;
    std::int32_t live = 0;
    for (std::int32_t i = 1; i < m.numlp; ++i) {
        if (m.lplist[i].flag != 0) {
            sum += prop->area[i];
            ++live;
        }
    }
    // no live polygon: a mean of 0 rather than 0 / 0
    prop->avearea = live > 0 ? sum / live : 0.0;
    std::int32_t large = 0;
    for (std::int32_t i = 1; i < m.numlp; ++i) {
        if (m.lplist[i].flag != 0 && prop->area[i] > 4 * prop->avearea) {
            ++large;
        }
    }
    prop->simplflg = (live > 0 && static_cast<double>(large) / live > 0.01) ? 1 : 0;
    dbgSnapDbl("basprop.minedge=", prop->minedge);
    dbgSnapDbl("basprop.maxedge=", prop->maxedge);
    dbgSnapDbl("basprop.aveedge=", prop->aveedge);
    dbgSnapInt("basprop.simplflg=", prop->simplflg);
    if (nsmooth != 0) {
        try {
            std::vector<float> fresh(3 * static_cast<std::size_t>(m.numlp > 0 ? m.numlp : 1), 0.0f);
            if (para->init_smoothing == 1) {
                st = polySmoothPolyNorm(m, flags, prop->area, prop->norm, fresh.data());
                if (st == 0) {
                    std::copy(fresh.begin(), fresh.begin() + 3 * static_cast<std::size_t>(m.numlp), prop->norm);
                }
            } else if (para->init_smoothing >= 2 && para->init_smoothing <= 5) {
                std::vector<float> vbuf(3 * static_cast<std::size_t>(m.numvx > 0 ? m.numvx : 1), 0.0f);
                para->frad = para->neigh * 0.5 * prop->aveedge;
                para->grad = 0.5 * prop->aveedge;
                dbgSnapDbl("spara.frad=", para->frad);
                dbgSnapDbl("spara.grad=", para->grad);
                WalkStep ws[16];
                for (std::int32_t i = 1; i < m.numlp; ++i) {
                    // only triangles get a smoothed normal; others keep theirs
                    for (int a = 0; a < 3; ++a) {
                        fresh[3 * i + a] = prop->norm[3 * i + a];
                    }
                }
                st = polySmoothNormVec(para, m, vbuf.data(), fresh.data());
                if (st == 0) {
                    for (std::int32_t i = 1; i < m.numlp; ++i) {
                        std::int32_t n = 0;
                        if (m.lplist[i].flag == 0 || meshWalkPolygon(m, i, 16, ws, &n) != 0 || n != 3) {
                            continue;
                        }
                        float* p = prop->norm + 3 * i;
                        const float* q = fresh.data() + 3 * i;
                        const double dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
                        const float sgn = dot > 0 ? 1.0f : -1.0f;
                        for (int a = 0; a < 3; ++a) {
                            p[a] = sgn * q[a];
                        }
                    }
                    if (para->outflg != 0) {
                        st = polyWriteSmoothedStl(m, vbuf.data(), prop->norm);
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            st = 4;
        }
    }
    if (st != 0) {
        dbgSnapError(26107, st);
    }
    dbgSnapEnd();
    return st;
}
