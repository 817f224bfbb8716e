// Open CASCADE side of the point-location benchmark.
#include "ArbexModelBenchPeers.h"

#if defined(TRIVANTA_BENCH_HAVE_OCCT)

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

namespace arbexbench {

namespace {

// Distinct knots and multiplicities of a flat knot vector.
void splitKnots(const std::vector<double>& flat, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults) {
    std::vector<double> distinct;
    std::vector<int> counts;
    for (double k : flat) {
        if (distinct.empty() || k != distinct.back()) {
            distinct.push_back(k);
            counts.push_back(1);
        } else {
            ++counts.back();
        }
    }
    knots = new TColStd_Array1OfReal(1, static_cast<int>(distinct.size()));
    mults = new TColStd_Array1OfInteger(1, static_cast<int>(distinct.size()));
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        knots->SetValue(static_cast<int>(i) + 1, distinct[i]);
        mults->SetValue(static_cast<int>(i) + 1, counts[i]);
    }
}

}  // namespace

struct OcctFace::Impl {
    TopoDS_Face face;
};

OcctFace::OcctFace(const PatchSpec& spec) : m_impl(std::make_unique<Impl>()) {
    TColgp_Array2OfPnt poles(1, spec.n, 1, spec.n);
    for (int j = 0; j < spec.n; ++j)
        for (int i = 0; i < spec.n; ++i) {
            const auto& p = spec.poles[static_cast<std::size_t>(j * spec.n + i)];
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    TColStd_Array1OfReal* knots = nullptr;
    TColStd_Array1OfInteger* mults = nullptr;
    splitKnots(spec.knots, knots, mults);
    Handle(Geom_Surface) surface = new Geom_BSplineSurface(poles, *knots, *knots, *mults, *mults, 3, 3);
    delete knots;
    delete mults;

    std::vector<TopoDS_Wire> wires;
    for (const auto& loop : spec.loops) {
        BRepBuilderAPI_MakeWire wire;
        for (const PCurve& c : loop) {
            TColgp_Array1OfPnt2d cp(1, static_cast<int>(c.poles.size()));
            for (std::size_t i = 0; i < c.poles.size(); ++i)
                cp.SetValue(static_cast<int>(i) + 1, gp_Pnt2d(c.poles[i][0], c.poles[i][1]));
            splitKnots(c.knots, knots, mults);
            Handle(Geom2d_Curve) curve = new Geom2d_BSplineCurve(cp, *knots, *mults, c.degree);
            delete knots;
            delete mults;
            wire.Add(BRepBuilderAPI_MakeEdge(curve, surface, c.knots.front(), c.knots.back()).Edge());
        }
        wires.push_back(wire.Wire());
    }
    BRepBuilderAPI_MakeFace maker(surface, wires[0], Standard_True);
    for (std::size_t i = 1; i < wires.size(); ++i) maker.Add(wires[i]);
    m_impl->face = maker.Face();
}

OcctFace::~OcctFace() = default;

int OcctFace::classify(double u, double v, double tolerance) const {
    BRepClass_FaceClassifier classifier;
    classifier.Perform(m_impl->face, gp_Pnt2d(u, v), tolerance);
    const TopAbs_State state = classifier.State();
    return state == TopAbs_IN ? 1 : (state == TopAbs_OUT ? 0 : 2);
}

}  // namespace arbexbench

#endif
