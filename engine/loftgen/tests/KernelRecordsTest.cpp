#include "kernel/Records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Clamped linear curve through the given points over [0, nseg].
void makePolyline(const std::vector<std::array<double, 3>>& pts, Bcv* c) {
    const int ncp = static_cast<int>(pts.size());
    const int nsgm = ncp - 1;
    ASSERT_EQ(cagdAlcBcv(ncp, 0, nsgm, ncp + 2, c), 0);
    c->m = 1;
    for (int i = 0; i <= nsgm; ++i) {
        c->brk[i] = i;
        c->mlt[i] = (i == 0 || i == nsgm) ? 2 : 1;
    }
    int q = 0;
    for (int i = 0; i <= nsgm; ++i) {
        for (int r = 0; r < c->mlt[i]; ++r) {
            c->knot[q++] = i;
        }
    }
    for (int i = 0; i < ncp; ++i) {
        for (int k = 0; k < 3; ++k) {
            c->cp[3 * i + k] = pts[i][k];
        }
    }
}

TEST(KernelRecords, AllocationStatusesAndWeights) {
    struct Case {
        int ncp, nwgt, nsgm, nknot, status;
    };
    for (const Case c : {Case{0, 0, 0, 3, 1}, Case{3, 0, 0, 3, 2}, Case{3, 0, 2, 0, 3}, Case{3, 3, 2, 6, 0}}) {
        Bcv cv;
        EXPECT_EQ(cagdAlcBcv(c.ncp, c.nwgt, c.nsgm, c.nknot, &cv), c.status);
        if (c.status == 0) {
            ASSERT_NE(cv.wgt, nullptr);
            EXPECT_EQ(cv.wgt[2], 1.0);
            EXPECT_EQ(cv.m, 0);
        } else {
            EXPECT_EQ(cv.cp, nullptr);
        }
        cv.m = 1;
        cagdFreBcv(&cv);
        EXPECT_EQ(cv.cp, nullptr);
    }
    Bsf s;
    EXPECT_EQ(cagdAlcBsf(3, 3, 0, 5, 2, 2, 6, 6, &s), 0);
    EXPECT_EQ(s.wgt, nullptr);
    EXPECT_EQ(cagdFreBsf(&s), 0);
    EXPECT_EQ(cagdAlcBsf(3, 3, -1, 5, 2, 2, 6, 6, &s), 7);
    EXPECT_EQ(cagdAlcBsf(3, 3, 0, 0, 2, 2, 6, 0, &s), 6);
}

TEST(KernelRecords, ReleaseGuardsKeepUnfilledCurvesArrays) {
    // Degree 0 (never filled), 129, or a first multiplicity beyond m + 1:
    // the record is cleared but its arrays are left alone (the test frees
    // them itself; a release by the guard would show as a double free).
    struct Case {
        int m, mlt0;
    };
    for (const Case c : {Case{0, 0}, Case{129, 1}, Case{2, 4}, Case{2, -1}}) {
        Bcv cv;
        ASSERT_EQ(cagdAlcBcv(3, 3, 1, 6, &cv), 0);
        cv.m = c.m;
        cv.mlt[0] = c.mlt0;
        const Bcv kept = cv;
        EXPECT_EQ(cagdFreBcv(&cv), 0);
        EXPECT_EQ(cv.cp, nullptr);
        EXPECT_EQ(cv.ncp, 0);
        std::free(kept.brk);
        std::free(kept.mlt);
        std::free(kept.knot);
        std::free(kept.cp);
        std::free(kept.wgt);
    }
    // A single-breakpoint curve (every knot at one value) is released.
    {
        Bcv cv;
        ASSERT_EQ(cagdAlcBcv(4, 0, 1, 8, &cv), 0);
        cv.m = 3;
        cv.nsgm = 0;
        cv.mlt[0] = 8;
        EXPECT_EQ(cagdFreBcv(&cv), 0);  // a leak here shows under the sanitizer build
    }
    // Surfaces of degree 0 are released; a degree of 129 is not.
    Bsf s;
    ASSERT_EQ(cagdAlcBsf(2, 2, 0, 0, 1, 1, 4, 4, &s), 0);
    s.mv = 129;
    const Bsf kept = s;
    EXPECT_EQ(cagdFreBsf(&s), 0);
    EXPECT_EQ(s.cp, nullptr);
    for (void* p : {static_cast<void*>(kept.brku), static_cast<void*>(kept.brkv), static_cast<void*>(kept.knotu),
                    static_cast<void*>(kept.knotv), static_cast<void*>(kept.mltu), static_cast<void*>(kept.mltv),
                    static_cast<void*>(kept.cp)}) {
        std::free(p);
    }
}

TEST(KernelRecords, ReverseTwiceRestoresAndDomainFlips) {
    Bcv c, r, rr;
    makePolyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 2, 1}}, &c);
    ASSERT_EQ(cagdReverseBcv(c, &r), 0);
    EXPECT_EQ(r.brk[0], -3.0);
    EXPECT_EQ(r.brk[r.nsgm], 0.0);
    EXPECT_EQ(r.cp[0], 4.0);
    ASSERT_EQ(cagdReverseBcv(r, &rr), 0);
    for (int i = 0; i < c.nknot; ++i) {
        EXPECT_EQ(rr.knot[i], c.knot[i]);
    }
    for (int i = 0; i < 3 * c.ncp; ++i) {
        EXPECT_EQ(rr.cp[i], c.cp[i]);
    }
    cagdFreBcv(&c);
    cagdFreBcv(&r);
    cagdFreBcv(&rr);
}

TEST(KernelRecords, TrimLoopCheck) {
    const double tol = 1e-6;
    auto loopOf = [](std::vector<std::vector<std::array<double, 3>>> curves, Tloop* l) {
        l->close = 1;
        l->n3d = static_cast<int>(curves.size());
        l->tbcv3d = static_cast<Tbcv*>(std::calloc(curves.size(), sizeof(Tbcv)));
        for (std::size_t i = 0; i < curves.size(); ++i) {
            makePolyline(curves[i], &l->tbcv3d[i]);
        }
    };
    struct Case {
        std::vector<std::vector<std::array<double, 3>>> curves;
        int close;
        int status;
    };
    const std::vector<Case> cases = {
        {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 0, 0}}}, 1, 0},
        {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 1.1, 0}, {0, 0, 0}}}, 1, 4},
        {{{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}}, 1, 3},
        {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 0, 0}}}, 2, 1},
    };
    for (const Case& c : cases) {
        Tloop l;
        loopOf(c.curves, &l);
        l.close = c.close;
        EXPECT_EQ(cagdCheckTloop(l, &tol), c.status);
        // a copy checks the same and owns its own curves
        Tloop copy;
        EXPECT_EQ(cagdCopyTloop(l, &copy), 0);
        EXPECT_NE(copy.tbcv3d[0].cp, l.tbcv3d[0].cp);
        EXPECT_EQ(cagdCheckTloop(copy, &tol), c.status);
        cagdFreTloop(&copy);
        cagdFreTloop(&l);
        EXPECT_EQ(l.tbcv3d, nullptr);
    }
}

TEST(KernelRecords, TrimmedSurfaceGuardsAndUvRelease) {
    Tbsf t;
    ASSERT_EQ(cagdAlcBsf(2, 2, 0, 0, 1, 1, 4, 4, &t), 0);
    t.mu = 1;
    t.mv = 257;
    EXPECT_EQ(cagdFreTbsf(&t), 1);
    EXPECT_NE(t.cp, nullptr);  // left untouched
    t.mv = 1;
    t.ninner = 4097;
    EXPECT_EQ(cagdFreTbsf(&t), 3);
    t.ninner = 0;

    // Outer loop with one 3D and one UV curve; UV release keeps the 3D curve.
    t.nouter = 1;
    t.outer.n3d = 1;
    t.outer.nuv = 1;
    t.outer.tbcv3d = static_cast<Tbcv*>(std::calloc(1, sizeof(Tbcv)));
    t.outer.tbcvuv = static_cast<Tbcv*>(std::calloc(1, sizeof(Tbcv)));
    makePolyline({{0, 0, 0}, {1, 0, 0}}, &t.outer.tbcv3d[0]);
    makePolyline({{0, 0, 0}, {0, 1, 0}}, &t.outer.tbcvuv[0]);

    Tbsf copy;
    ASSERT_EQ(cagdCopyTbsf(t, &copy), 0);
    EXPECT_EQ(copy.outer.nuv, 1);
    EXPECT_EQ(cagdFreTbsfUVCurve(&t), 0);
    EXPECT_EQ(t.outer.nuv, 0);
    EXPECT_EQ(t.outer.tbcvuv, nullptr);
    ASSERT_NE(t.outer.tbcv3d, nullptr);
    EXPECT_EQ(t.outer.tbcv3d[0].cp[3], 1.0);
    EXPECT_EQ(cagdFreTbsf(&t), 0);
    EXPECT_EQ(t.cp, nullptr);
    EXPECT_EQ(cagdFreTbsf(&copy), 0);

    // A surface without loops copies base and ranges only.
    Tbsf plain;
    ASSERT_EQ(cagdAlcBsf(2, 2, 0, 0, 1, 1, 4, 4, &plain), 0);
    plain.mu = plain.mv = 1;
    plain.upara[1] = 3;
    Tbsf pc;
    ASSERT_EQ(cagdCopyTbsf(plain, &pc), 0);
    EXPECT_EQ(pc.upara[1], 3.0);
    EXPECT_EQ(pc.inner, nullptr);
    EXPECT_EQ(pc.nouter, 0);
    cagdFreTbsf(&plain);
    cagdFreTbsf(&pc);
}

TEST(KernelRecords, EntitySetsAndBrepModelRelease) {
    SimpleCurve sc;
    ASSERT_EQ(srfit3AlcSimpleCurve(3, &sc), 0);
    sc.flag[2] = 1;
    makePolyline({{0, 0, 0}, {1, 1, 1}}, &sc.cv[2]);
    EXPECT_EQ(srfit3FreSimpleCurve(&sc), 0);
    EXPECT_EQ(sc.n, 0);
    EXPECT_EQ(sc.cv, nullptr);

    SimpleSurface ss;
    ASSERT_EQ(srfit3AlcSimpleSurface(2, &ss), 0);
    ss.flag[1] = 1;
    ASSERT_EQ(cagdAlcBsf(2, 2, 0, 0, 1, 1, 4, 4, &ss.sf[1]), 0);
    EXPECT_EQ(srfit3FreSimpleSurface(&ss), 0);
    EXPECT_EQ(ss.sf, nullptr);
    EXPECT_EQ(srfit3AlcSimpleSurface(0, &ss), 0);
    EXPECT_EQ(ss.flag, nullptr);

    BrepModel bm;
    ASSERT_EQ(topoAlcBrepModel(1, 1, 2, 2, &bm), 0);
    bm.edge.num = 2;
    bm.edge.ent[1].n = 1;
    bm.edge.ent[1].list = static_cast<std::int32_t*>(std::calloc(1, sizeof(std::int32_t)));
    bm.edge.ent[1].owncv = 1;
    bm.edge.ent[1].cv = static_cast<Bcv*>(std::calloc(1, sizeof(Bcv)));
    makePolyline({{0, 0, 0}, {1, 0, 0}}, bm.edge.ent[1].cv);
    bm.face.num = 1;
    bm.face.ent[1].nlp = 1;
    bm.face.ent[1].lp = static_cast<std::int32_t*>(std::calloc(1, sizeof(std::int32_t)));
    bm.face.ent[1].ownsrf = 1;
    bm.face.ent[1].srf = static_cast<Bsf*>(std::calloc(1, sizeof(Bsf)));
    ASSERT_EQ(cagdAlcBsf(2, 2, 0, 0, 1, 1, 4, 4, bm.face.ent[1].srf), 0);
    bm.loop.num = 1;
    bm.loop.ent[1].sense = static_cast<std::int8_t*>(std::calloc(1, 1));
    EXPECT_EQ(srfit3FreBrepModel(&bm), 0);
    EXPECT_EQ(bm.face.ent, nullptr);
    EXPECT_EQ(bm.edge.num, 0);
}

} // namespace
