#include "LoftgenKernelPeers.h"

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>

namespace kernelbench {

struct PeerSurface {
    Handle(Geom_BSplineSurface) s;
};

PeerFit fitPeer(const HeightGrid& g, double tol) {
    TColStd_Array2OfReal z(1, g.n, 1, g.n);
    for (int j = 0; j < g.n; ++j) {
        for (int i = 0; i < g.n; ++i) {
            z.SetValue(i + 1, j + 1, g.z[static_cast<std::size_t>(j) * g.n + i]);
        }
    }
    GeomAPI_PointsToBSplineSurface fit;
    fit.Init(z, g.x0, g.step, g.y0, g.step, 3, 3, GeomAbs_C2, tol);
    PeerFit out;
    if (!fit.IsDone()) {
        return out;
    }
    out.surface = std::make_shared<PeerSurface>(PeerSurface{fit.Surface()});
    const Handle(Geom_BSplineSurface)& s = out.surface->s;
    for (int i = 1; i <= s->NbUKnots(); ++i) out.uknots.push_back(s->UKnot(i));
    for (int i = 1; i <= s->NbVKnots(); ++i) out.vknots.push_back(s->VKnot(i));
    out.udegree = s->UDegree();
    out.vdegree = s->VDegree();
    return out;
}

std::shared_ptr<PeerSurface> makePeer(int mu, int mv, const std::vector<double>& cp, int ncpu, int ncpv,
                                      const std::vector<double>& ku, const std::vector<int>& mltu,
                                      const std::vector<double>& kv, const std::vector<int>& mltv) {
    TColgp_Array2OfPnt poles(1, ncpu, 1, ncpv);
    for (int j = 0; j < ncpv; ++j) {
        for (int i = 0; i < ncpu; ++i) {
            const double* p = cp.data() + 3 * (i + static_cast<std::size_t>(ncpu) * j);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    }
    TColStd_Array1OfReal aku(1, static_cast<int>(ku.size())), akv(1, static_cast<int>(kv.size()));
    TColStd_Array1OfInteger amu(1, static_cast<int>(ku.size())), amv(1, static_cast<int>(kv.size()));
    for (std::size_t i = 0; i < ku.size(); ++i) {
        aku.SetValue(static_cast<int>(i) + 1, ku[i]);
        amu.SetValue(static_cast<int>(i) + 1, mltu[i]);
    }
    for (std::size_t i = 0; i < kv.size(); ++i) {
        akv.SetValue(static_cast<int>(i) + 1, kv[i]);
        amv.SetValue(static_cast<int>(i) + 1, mltv[i]);
    }
    return std::make_shared<PeerSurface>(PeerSurface{new Geom_BSplineSurface(poles, aku, akv, amu, amv, mu, mv)});
}

double maxDeviation(const PeerSurface& s, const std::vector<double>& pts) {
    double worst = 0.0;
    for (std::size_t i = 0; i + 2 < pts.size(); i += 3) {
        GeomAPI_ProjectPointOnSurf proj(gp_Pnt(pts[i], pts[i + 1], pts[i + 2]), s.s);
        if (proj.NbPoints() > 0) {
            worst = std::max(worst, proj.LowerDistance());
        }
    }
    return worst;
}

double evaluateMany(const PeerSurface& s, const std::vector<double>& uv) {
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < uv.size(); i += 2) {
        gp_Pnt p;
        s.s->D0(uv[i], uv[i + 1], p);
        sum += p.X() + p.Y() + p.Z();
    }
    return sum;
}

} // namespace kernelbench
