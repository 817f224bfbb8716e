#include "kernel/Records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Release guards: a curve or surface whose degree or first multiplicity is out
// of range is taken for one that was never filled (or is damaged) and only
// cleared; its arrays are not touched. Allocation failures free directly.

namespace {

constexpr int kNoMemory = 9;

void freeBsfArrays(Bsf* s);

template <typename T>
T* alloc(std::size_t count) {
    return static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

template <typename T>
void release(T*& p) {
    std::free(p);
    p = nullptr;
}

template <typename T>
bool copyArray(T*& dst, const T* src, std::size_t count) {
    if (src == nullptr) {
        dst = nullptr;
        return true;
    }
    dst = alloc<T>(count);
    if (dst == nullptr) {
        return false;
    }
    std::memcpy(dst, src, count * sizeof(T));
    return true;
}

double pointDist(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    const double s = dx * dx + dy * dy + dz * dz;
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

bool outside(std::int32_t v, std::uint32_t hi) {
    return static_cast<std::uint32_t>(v) > hi;
}

} // namespace

int cagdInitBcv(Bcv* c) {
    if (c != nullptr) {
        *c = Bcv{};
    }
    return 0;
}

int cagdInitBsf(Bsf* s) {
    if (s != nullptr) {
        *s = Bsf{};
    }
    return 0;
}

int cagdInitTbsf(Tbsf* s) {
    if (s != nullptr) {
        *s = Tbsf{};
    }
    return 0;
}

int cagdAlcBcv(int ncp, int nwgt, int nsgm, int nknot, Bcv* out) {
    *out = Bcv{};
    if (ncp <= 0) {
        return 1;
    }
    if (nsgm <= 0) {
        return 2;
    }
    if (nknot <= 0) {
        return 3;
    }
    out->ncp = ncp;
    out->nsgm = nsgm;
    out->nknot = nknot;
    out->nwgt = nwgt > 0 ? nwgt : 0;
    out->brk = alloc<double>(nsgm + 1);
    out->mlt = alloc<std::int32_t>(nsgm + 1);
    out->knot = alloc<double>(nknot);
    out->cp = alloc<double>(3 * static_cast<std::size_t>(ncp));
    if (out->nwgt > 0) {
        out->wgt = alloc<double>(out->nwgt);
    }
    if (!out->brk || !out->mlt || !out->knot || !out->cp || (out->nwgt > 0 && !out->wgt)) {
        std::free(out->brk);
        std::free(out->mlt);
        std::free(out->knot);
        std::free(out->cp);
        std::free(out->wgt);
        *out = Bcv{};
        return kNoMemory;
    }
    for (int i = 0; i < out->nwgt; ++i) {
        out->wgt[i] = 1.0;
    }
    return 0;
}

int cagdAlcBsf(int ncpu, int ncpv, int nwgtu, int nwgtv, int nsgmu, int nsgmv, int nknotu, int nknotv,
               Bsf* out) {
    *out = Bsf{};
    const int checks[8] = {ncpu <= 0, ncpv <= 0, nsgmu <= 0, nsgmv <= 0, nknotu <= 0, nknotv <= 0, nwgtu < 0,
                           nwgtv < 0};
    for (int i = 0; i < 8; ++i) {
        if (checks[i]) {
            return i + 1;
        }
    }
    out->ncpu = ncpu;
    out->ncpv = ncpv;
    out->nwgtu = nwgtu;
    out->nwgtv = nwgtv;
    out->nsgmu = nsgmu;
    out->nsgmv = nsgmv;
    out->nknotu = nknotu;
    out->nknotv = nknotv;
    out->brku = alloc<double>(nsgmu + 1);
    out->mltu = alloc<std::int32_t>(nsgmu + 1);
    out->brkv = alloc<double>(nsgmv + 1);
    out->mltv = alloc<std::int32_t>(nsgmv + 1);
    out->knotu = alloc<double>(nknotu);
    out->knotv = alloc<double>(nknotv);
    out->cp = alloc<double>(3 * static_cast<std::size_t>(ncpu) * ncpv);
    const std::size_t nw = static_cast<std::size_t>(nwgtu) * nwgtv;
    if (nw > 0) {
        out->wgt = alloc<double>(nw);
    }
    if (!out->brku || !out->mltu || !out->brkv || !out->mltv || !out->knotu || !out->knotv || !out->cp ||
        (nw > 0 && !out->wgt)) {
        freeBsfArrays(out);
        return kNoMemory;
    }
    for (std::size_t i = 0; i < nw; ++i) {
        out->wgt[i] = 1.0;
    }
    return 0;
}

int cagdAlcGrid(int nu, int nv, Grid* out) {
    *out = Grid{};
    if (nu <= 0 || nv <= 0) {
        return 1;
    }
    const std::size_t n = static_cast<std::size_t>(nu) * nv;
    out->nu = nu;
    out->nv = nv;
    out->pnt = alloc<double>(3 * n);
    out->vec1 = alloc<double>(2 * n);
    out->vec2 = alloc<double>(2 * n);
    out->vec3 = alloc<double>(2 * n);
    if (!out->pnt || !out->vec1 || !out->vec2 || !out->vec3) {
        cagdFreGrid(out);
        return kNoMemory;
    }
    return 0;
}

int cagdFreGrid(Grid* g) {
    if (g == nullptr) {
        return 0;
    }
    std::free(g->pnt);
    std::free(g->vec1);
    std::free(g->vec2);
    std::free(g->vec3);
    *g = Grid{};
    return 0;
}

int cagdFreBcv(Bcv* c) {
    if (c == nullptr) {
        return 0;
    }
    // A zero-length curve (one breakpoint holding every knot) is made by the
    // kernel's own constructors; its first multiplicity exceeds m + 1 but it
    // is a filled record and is released like any other.
    const bool singleBreak = c->nsgm == 0 && c->mlt != nullptr && c->mlt[0] == c->nknot;
    if (c->m < 1 || c->m > 128 ||
        (c->mlt != nullptr && !singleBreak && (c->mlt[0] < 0 || c->mlt[0] > c->m + 1))) {
        *c = Bcv{};
        return 0;
    }
    std::free(c->brk);
    std::free(c->cp);
    std::free(c->knot);
    std::free(c->mlt);
    std::free(c->wgt);
    *c = Bcv{};
    return 0;
}

namespace {

void freeBsfArrays(Bsf* s) {
    std::free(s->brku);
    std::free(s->brkv);
    std::free(s->knotu);
    std::free(s->knotv);
    std::free(s->mltu);
    std::free(s->mltv);
    std::free(s->cp);
    std::free(s->wgt);
    *s = Bsf{};
}

void freeUvCurves(Tloop* l) {
    if (l->tbcvuv != nullptr) {
        for (int i = 0; i < l->nuv; ++i) {
            cagdFreTbcv(&l->tbcvuv[i]);
        }
    }
    release(l->tbcvuv);
    l->nuv = 0;
}

int tbsfGuard(const Tbsf& s) {
    if (s.mu < 1 || s.mu > 256 || s.mv < 1 || s.mv > 256) {
        return 1;
    }
    if (s.nouter < 0 || s.nouter > 4096) {
        return 2;
    }
    if (s.ninner < 0 || s.ninner > 4096) {
        return 3;
    }
    return 0;
}

} // namespace

int cagdFreBsf(Bsf* s) {
    if (s == nullptr) {
        return 0;
    }
    const bool uOk = s->mu >= 0 && s->mu <= 128 && (s->mltu == nullptr || (s->mltu[0] >= 0 && s->mltu[0] <= s->mu + 1));
    const bool vOk = s->mv >= 0 && s->mv <= 128 && (s->mltv == nullptr || (s->mltv[0] >= 0 && s->mltv[0] <= s->mv + 1));
    if (uOk && vOk) {
        freeBsfArrays(s);
    }
    *s = Bsf{};
    return 0;
}

int cagdFreTbcv(Tbcv* c) {
    if (c == nullptr) {
        return 0;
    }
    cagdFreBcv(c);
    *c = Tbcv{};
    return 0;
}

int cagdFreTloop(Tloop* l) {
    if (l == nullptr) {
        return 0;
    }
    release(l->attr1);
    release(l->attr2);
    release(l->attr3);
    release(l->attr4);
    release(l->attr5);
    if (l->tbcv3d != nullptr) {
        for (int i = 0; i < l->n3d; ++i) {
            cagdFreTbcv(&l->tbcv3d[i]);
        }
    }
    release(l->tbcv3d);
    freeUvCurves(l);
    *l = Tloop{};
    return 0;
}

int cagdFreTbsf(Tbsf* s) {
    if (s == nullptr) {
        return 0;
    }
    const int st = tbsfGuard(*s);
    if (st != 0) {
        return st;
    }
    freeBsfArrays(s);
    cagdFreTloop(&s->outer);
    if (s->inner != nullptr) {
        for (int i = 0; i < s->ninner; ++i) {
            cagdFreTloop(&s->inner[i]);
        }
    }
    std::free(s->inner);
    *s = Tbsf{};
    return 0;
}

int cagdFreTbsfUVCurve(Tbsf* s) {
    if (s == nullptr) {
        return 0;
    }
    const int st = tbsfGuard(*s);
    if (st != 0) {
        return st;
    }
    freeUvCurves(&s->outer);
    if (s->inner != nullptr) {
        for (int i = 0; i < s->ninner; ++i) {
            freeUvCurves(&s->inner[i]);
        }
    }
    return 0;
}

int cagdFreFaceLoop(FaceLoop* f) {
    if (f == nullptr) {
        return 0;
    }
    cagdFreTloop(&f->outer);
    if (f->inner != nullptr) {
        for (int i = 0; i < f->ninner; ++i) {
            cagdFreTloop(&f->inner[i]);
        }
    }
    std::free(f->wk1);
    std::free(f->wk2);
    // the inner array itself stays with its creator, who keeps its own pointer
    *f = FaceLoop{};
    return 0;
}

int srfit3AlcSimpleCurve(int n, SimpleCurve* out) {
    *out = SimpleCurve{};
    if (n <= 0) {
        return 0;
    }
    out->flag = alloc<std::uint8_t>(n + 1);
    out->cv = alloc<Bcv>(n + 1);
    if (!out->flag || !out->cv) {
        srfit3FreSimpleCurve(out);
        return kNoMemory;
    }
    out->n = n;
    return 0;
}

int srfit3AlcSimpleSurface(int n, SimpleSurface* out) {
    *out = SimpleSurface{};
    if (n <= 0) {
        return 0;
    }
    out->flag = alloc<std::uint8_t>(n + 1);
    out->stage1 = alloc<SimpleSurfaceStage>(n + 1);
    out->sf = alloc<Bsf>(n + 1);
    out->stage2 = alloc<SimpleSurfaceStage>(n + 1);
    if (!out->flag || !out->stage1 || !out->sf || !out->stage2) {
        srfit3FreSimpleSurface(out);
        return kNoMemory;
    }
    out->n = n;
    return 0;
}

int srfit3FreSimpleCurve(SimpleCurve* set) {
    if (set == nullptr) {
        return 0;
    }
    if (set->flag != nullptr && set->cv != nullptr) {
        for (int i = 1; i <= set->n; ++i) {
            if (set->flag[i] != 0) {
                cagdFreBcv(&set->cv[i]);
            }
        }
    }
    std::free(set->flag);
    std::free(set->cv);
    *set = SimpleCurve{};
    return 0;
}

int srfit3FreSimpleSurface(SimpleSurface* set) {
    if (set == nullptr) {
        return 0;
    }
    if (set->flag != nullptr && set->sf != nullptr) {
        for (int i = 1; i <= set->n; ++i) {
            if (set->flag[i] != 0) {
                cagdFreBsf(&set->sf[i]);
            }
        }
    }
    std::free(set->flag);
    std::free(set->stage1);
    std::free(set->sf);
    std::free(set->stage2);
    *set = SimpleSurface{};
    return 0;
}

int topoAlcBrepModel(int nface, int nloop, int nedge, int nvrtx, BrepModel* out) {
    *out = BrepModel{};
    auto block = [](auto& b, int n) {
        using Entry = std::remove_reference_t<decltype(*b.ent)>;
        b.cap = n > 0 ? n + 1 : 1;
        b.ent = alloc<Entry>(b.cap);
        return b.ent != nullptr;
    };
    if (!block(out->face, nface) || !block(out->loop, nloop) || !block(out->edge, nedge) ||
        !block(out->vrtx, nvrtx)) {
        srfit3FreBrepModel(out);
        return kNoMemory;
    }
    return 0;
}

int srfit3FreBrepModel(BrepModel* model) {
    if (model == nullptr) {
        return 0;
    }
    if (model->edge.ent != nullptr) {
        for (int i = 1; i <= model->edge.num && i < model->edge.cap; ++i) {
            BrepEdge& e = model->edge.ent[i];
            if (e.n == 0) {
                continue;
            }
            release(e.list);
            if (e.owncv != 0 && e.cv != nullptr) {
                cagdFreBcv(e.cv);
                release(e.cv);
            }
        }
    }
    if (model->loop.ent != nullptr) {
        for (int i = 1; i <= model->loop.num && i < model->loop.cap; ++i) {
            release(model->loop.ent[i].sense);
            release(model->loop.ent[i].ed);
        }
    }
    if (model->face.ent != nullptr) {
        for (int i = 1; i <= model->face.num && i < model->face.cap; ++i) {
            BrepFace& f = model->face.ent[i];
            if (f.nlp == 0) {
                continue;
            }
            release(f.lp);
            if (f.ownsrf != 0 && f.srf != nullptr) {
                cagdFreBsf(f.srf);
                release(f.srf);
            }
        }
    }
    std::free(model->face.ent);
    std::free(model->loop.ent);
    std::free(model->edge.ent);
    std::free(model->vrtx.ent);
    *model = BrepModel{};
    return 0;
}

int cagdCopyBcv(const Bcv& src, Bcv* out) {
    const int st = cagdAlcBcv(src.ncp, src.nwgt, src.nsgm, src.nknot, out);
    if (st != 0) {
        return st;
    }
    std::memcpy(out->brk, src.brk, sizeof(double) * (src.nsgm + 1));
    std::memcpy(out->mlt, src.mlt, sizeof(std::int32_t) * (src.nsgm + 1));
    std::memcpy(out->knot, src.knot, sizeof(double) * src.nknot);
    std::memcpy(out->cp, src.cp, sizeof(double) * 3 * src.ncp);
    if (src.nwgt > 0 && src.wgt != nullptr) {
        std::memcpy(out->wgt, src.wgt, sizeof(double) * src.nwgt);
    }
    out->m = src.m;
    out->period = src.period;
    return 0;
}

int cagdCopyBsf(const Bsf& src, Bsf* out) {
    const int st = cagdAlcBsf(src.ncpu, src.ncpv, src.nwgtu, src.nwgtv, src.nsgmu, src.nsgmv, src.nknotu,
                              src.nknotv, out);
    if (st != 0) {
        return st;
    }
    std::memcpy(out->brku, src.brku, sizeof(double) * (src.nsgmu + 1));
    std::memcpy(out->brkv, src.brkv, sizeof(double) * (src.nsgmv + 1));
    std::memcpy(out->mltu, src.mltu, sizeof(std::int32_t) * (src.nsgmu + 1));
    std::memcpy(out->mltv, src.mltv, sizeof(std::int32_t) * (src.nsgmv + 1));
    std::memcpy(out->knotu, src.knotu, sizeof(double) * src.nknotu);
    std::memcpy(out->knotv, src.knotv, sizeof(double) * src.nknotv);
    std::memcpy(out->cp, src.cp, sizeof(double) * 3 * src.ncpu * src.ncpv);
    const std::size_t nw = static_cast<std::size_t>(src.nwgtu) * src.nwgtv;
    if (nw > 0 && src.wgt != nullptr) {
        std::memcpy(out->wgt, src.wgt, sizeof(double) * nw);
    }
    out->mu = src.mu;
    out->mv = src.mv;
    out->upole = src.upole;
    out->vpole = src.vpole;
    out->uperiod = src.uperiod;
    out->vperiod = src.vperiod;
    return 0;
}

int cagdCopyTloop(const Tloop& src, Tloop* out) {
    *out = Tloop{};
    const int n3d = src.n3d > 0 ? src.n3d : 0;
    const int nuv = src.nuv > 0 ? src.nuv : 0;
    out->close = src.close;
    if (n3d > 0) {
        out->tbcv3d = alloc<Tbcv>(n3d);
        if (out->tbcv3d == nullptr) {
            return kNoMemory;
        }
        out->n3d = n3d;
    }
    if (nuv > 0) {
        out->tbcvuv = alloc<Tbcv>(nuv);
        if (out->tbcvuv == nullptr) {
            return kNoMemory;
        }
        out->nuv = nuv;
    }
    std::int32_t* const* srcAttr[5] = {&src.attr1, &src.attr2, &src.attr3, &src.attr4, &src.attr5};
    std::int32_t** dstAttr[5] = {&out->attr1, &out->attr2, &out->attr3, &out->attr4, &out->attr5};
    for (int a = 0; a < 5; ++a) {
        if (!copyArray(*dstAttr[a], *srcAttr[a], n3d)) {
            return kNoMemory;
        }
    }
    int st = 0;
    for (int i = 0; i < n3d; ++i) {
        out->tbcv3d[i].para[0] = src.tbcv3d[i].para[0];
        out->tbcv3d[i].para[1] = src.tbcv3d[i].para[1];
        st = cagdCopyBcv(src.tbcv3d[i], &out->tbcv3d[i]);
        if (st == kNoMemory) {
            return st;
        }
    }
    for (int i = 0; i < nuv; ++i) {
        out->tbcvuv[i].para[0] = src.tbcvuv[i].para[0];
        out->tbcvuv[i].para[1] = src.tbcvuv[i].para[1];
        st = cagdCopyBcv(src.tbcvuv[i], &out->tbcvuv[i]);
        if (st == kNoMemory) {
            return st;
        }
    }
    return st;
}

int cagdCopyTbsf(const Tbsf& src, Tbsf* out) {
    *out = Tbsf{};
    int st = cagdCopyBsf(src, out);
    if (st != 0) {
        return st;
    }
    out->upara[0] = src.upara[0];
    out->upara[1] = src.upara[1];
    out->vpara[0] = src.vpara[0];
    out->vpara[1] = src.vpara[1];
    if (src.nouter > 0) {
        out->nouter = src.nouter;
        st = cagdCopyTloop(src.outer, &out->outer);
        if (st != 0) {
            return st;
        }
    }
    if (src.ninner > 0) {
        out->inner = alloc<Tloop>(src.ninner);
        if (out->inner == nullptr) {
            return kNoMemory;
        }
        out->ninner = src.ninner;
        for (int i = 0; i < src.ninner; ++i) {
            st = cagdCopyTloop(src.inner[i], &out->inner[i]);
            if (st != 0) {
                return st;
            }
        }
    }
    return 0;
}

int cagdReverseBcv(const Bcv& src, Bcv* out) {
    const int st = cagdAlcBcv(src.ncp, src.nwgt, src.nsgm, src.nknot, out);
    if (st != 0) {
        return st;
    }
    const int n = src.nsgm;
    const int k = src.nknot;
    for (int i = 0; i <= n; ++i) {
        out->brk[i] = -src.brk[n - i];
        out->mlt[i] = src.mlt[n - i];
    }
    for (int j = 0; j < k; ++j) {
        out->knot[j] = -src.knot[k - 1 - j];
    }
    for (int i = 0; i < src.ncp; ++i) {
        for (int c = 0; c < 3; ++c) {
            out->cp[3 * i + c] = src.cp[3 * (src.ncp - 1 - i) + c];
        }
    }
    if (src.nwgt > 0 && src.wgt != nullptr) {
        for (int i = 0; i < src.nwgt; ++i) {
            out->wgt[i] = src.wgt[src.nwgt - 1 - i];
        }
    }
    out->m = src.m;
    out->period = src.period;
    return 0;
}

int cagdCheckTloop(const Tloop& loop, const double* tol) {
    if (outside(loop.close, 1) || loop.n3d < 1 || loop.n3d > 4096 || loop.tbcv3d == nullptr) {
        return 1;
    }
    for (int i = 0; i < loop.n3d; ++i) {
        const Tbcv& c = loop.tbcv3d[i];
        if (outside(c.m, 256) || outside(c.ncp, 4096) || outside(c.nsgm, 4096) || outside(c.nknot, 4096) ||
            c.ncp < 1 || c.cp == nullptr) {
            return 2;
        }
    }
    const double d = tol != nullptr ? *tol : 0.0;
    for (int i = 0; i < loop.n3d; ++i) {
        const Tbcv& c = loop.tbcv3d[i];
        if (pointDist(c.cp, c.cp + 3 * (c.ncp - 1)) < d) {
            return 3;
        }
    }
    for (int i = 0; i < loop.n3d; ++i) {
        const Tbcv& prev = loop.tbcv3d[i == 0 ? loop.n3d - 1 : i - 1];
        const Tbcv& c = loop.tbcv3d[i];
        if (pointDist(prev.cp + 3 * (prev.ncp - 1), c.cp) > d) {
            return 4;
        }
    }
    return 0;
}
