// Open CASCADE's side of the tessellation benchmark, in a source of its own.
#include "ArbexTessellationBenchPeers.h"

#include <cmath>

namespace arbexbench {

std::array<std::array<double, 3>, 16> TorusSpec::poles(int a, int b) const {
    std::array<std::array<double, 3>, 16> out{};
    const double dTheta = 2.0 * M_PI / (3.0 * around), dPhi = 2.0 * M_PI / (3.0 * tube);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Whole-number steps, wrapped, so shared borders get equal doubles.
            const int k = (3 * a + i) % (3 * around), l = (3 * b + j) % (3 * tube);
            const double theta = k * dTheta, phi = l * dPhi;
            const double rho = major + minor * std::cos(phi);
            out[static_cast<std::size_t>(j * 4 + i)] = {rho * std::cos(theta), rho * std::sin(theta),
                                                         minor * std::sin(phi)};
        }
    return out;
}

} // namespace arbexbench

#if defined(TRIVANTA_BENCH_HAVE_OCCT)

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>

namespace arbexbench {

struct OcctTorus::Impl {
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    TopoDS_Shape shell;
};

namespace {

double probeDistance(const Handle(Geom_Surface)& surface, const gp_Pnt& p) {
    GeomAPI_ProjectPointOnSurf projection(p, surface);
    return projection.NbPoints() > 0 ? projection.LowerDistance() : 0.0;
}

double triangleDeviation(const Handle(Geom_Surface)& surface, const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c) {
    const gp_Pnt probes[4] = {gp_Pnt((a.XYZ() + b.XYZ() + c.XYZ()) / 3.0), gp_Pnt((a.XYZ() + b.XYZ()) / 2.0),
                              gp_Pnt((b.XYZ() + c.XYZ()) / 2.0), gp_Pnt((c.XYZ() + a.XYZ()) / 2.0)};
    double worst = 0.0;
    for (const gp_Pnt& p : probes) worst = std::max(worst, probeDistance(surface, p));
    return worst;
}

} // namespace

OcctTorus::OcctTorus(const TorusSpec& spec) : m_impl(std::make_unique<Impl>()) {
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mults(1, 2);
    mults.SetValue(1, 4);
    mults.SetValue(2, 4);
    BRepBuilderAPI_Sewing sewing(1e-6);
    for (int b = 0; b < spec.tube; ++b)
        for (int a = 0; a < spec.around; ++a) {
            const auto poles = spec.poles(a, b);
            TColgp_Array2OfPnt grid(1, 4, 1, 4);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const auto& p = poles[static_cast<std::size_t>(j * 4 + i)];
                    grid.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
                }
            Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(grid, knots, knots, mults, mults, 3, 3);
            m_impl->surfaces.push_back(surface);
            sewing.Add(BRepBuilderAPI_MakeFace(surface, 0.0, 1.0, 0.0, 1.0, 1e-7).Face());
        }
    sewing.Perform();
    m_impl->shell = sewing.SewedShape();
}

OcctTorus::~OcctTorus() = default;

double OcctTorus::distance(const std::array<double, 3>& p) const {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(), m_impl->shell);
    return d.IsDone() ? d.Value() : -1.0;
}

std::size_t OcctTorus::mesh(double deflection) {
    BRepTools::Clean(m_impl->shell);
    BRepMesh_IncrementalMesh mesher(m_impl->shell, deflection, Standard_False, 0.5, Standard_False);
    std::size_t count = 0;
    for (TopExp_Explorer e(m_impl->shell, TopAbs_FACE); e.More(); e.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(e.Current()), location);
        if (!t.IsNull()) count += static_cast<std::size_t>(t->NbTriangles());
    }
    return count;
}

MeshStats OcctTorus::measure() const {
    MeshStats stats;
    for (TopExp_Explorer e(m_impl->shell, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face& face = TopoDS::Face(e.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
        if (t.IsNull()) continue;
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        for (int i = 1; i <= t->NbTriangles(); ++i) {
            int a = 0, b = 0, c = 0;
            t->Triangle(i).Get(a, b, c);
            stats.deviation = std::max(stats.deviation, triangleDeviation(surface, t->Node(a).Transformed(location),
                                                                          t->Node(b).Transformed(location),
                                                                          t->Node(c).Transformed(location)));
            ++stats.triangles;
        }
    }
    return stats;
}

double OcctTorus::deviation(const std::vector<std::array<double, 3>>& points,
                            const std::vector<std::array<int, 3>>& triangles, const std::vector<int>& patches) const {
    double worst = 0.0;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const int patch = patches[i];
        if (patch < 0 || static_cast<std::size_t>(patch) >= m_impl->surfaces.size()) continue;
        const auto at = [&](int k) {
            const auto& p = points[static_cast<std::size_t>(k)];
            return gp_Pnt(p[0], p[1], p[2]);
        };
        worst = std::max(worst, triangleDeviation(m_impl->surfaces[static_cast<std::size_t>(patch)],
                                                  at(triangles[i][0]), at(triangles[i][1]), at(triangles[i][2])));
    }
    return worst;
}

} // namespace arbexbench

#endif
