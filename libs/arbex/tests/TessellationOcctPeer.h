#pragma once

// Our tessellation of a shape beside Open CASCADE's incremental mesh of its
// twin, measured alike: the distance from the twin's surfaces at every
// triangle centroid and edge midpoint, and the area against the exact one.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

namespace ArbexTest {

struct PeerMeshReport {
    double ourDeviation = 0.0;
    double theirDeviation = 0.0;
    double ourAreaError = 0.0;
    double theirAreaError = 0.0;
    double exactArea = 0.0;
    std::size_t ourTriangles = 0;
    std::size_t theirTriangles = 0;
};

// Distance from the nearest face of the shape whose parameter box holds the
// projection (any projection when none does).
class ShapeDistance {
public:
    explicit ShapeDistance(const TopoDS_Shape& shape) {
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            const TopoDS_Face& face = TopoDS::Face(e.Current());
            Entry entry;
            entry.surface = BRep_Tool::Surface(face);
            BRepTools::UVBounds(face, entry.u0, entry.u1, entry.v0, entry.v1);
            m_faces.push_back(entry);
        }
    }

    double operator()(const gp_Pnt& p) const {
        double inside = std::numeric_limits<double>::max();
        double any = inside;
        for (const Entry& f : m_faces) {
            GeomAPI_ProjectPointOnSurf projection(p, f.surface);
            for (int i = 1; i <= projection.NbPoints(); ++i) {
                const double d = projection.Distance(i);
                double u = 0.0, v = 0.0;
                projection.Parameters(i, u, v);
                any = std::min(any, d);
                const double m = 1e-7;
                if (u >= f.u0 - m && u <= f.u1 + m && v >= f.v0 - m && v <= f.v1 + m) inside = std::min(inside, d);
            }
        }
        return inside < std::numeric_limits<double>::max() ? inside : any;
    }

private:
    struct Entry {
        Handle(Geom_Surface) surface;
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    };
    std::vector<Entry> m_faces;
};

// Largest distance at the centroids and edge midpoints of the triangles.
inline double meshDeviation(const ShapeDistance& distance, const std::vector<gp_Pnt>& points,
                            const std::vector<std::array<int, 3>>& triangles) {
    double worst = 0.0;
    for (const auto& t : triangles) {
        const gp_Pnt &a = points[static_cast<std::size_t>(t[0])], &b = points[static_cast<std::size_t>(t[1])],
                     &c = points[static_cast<std::size_t>(t[2])];
        const gp_Pnt probes[4] = {gp_Pnt((a.XYZ() + b.XYZ() + c.XYZ()) / 3.0), gp_Pnt((a.XYZ() + b.XYZ()) / 2.0),
                                  gp_Pnt((b.XYZ() + c.XYZ()) / 2.0), gp_Pnt((c.XYZ() + a.XYZ()) / 2.0)};
        for (const gp_Pnt& p : probes) worst = std::max(worst, distance(p));
    }
    return worst;
}

inline double meshArea(const std::vector<gp_Pnt>& points, const std::vector<std::array<int, 3>>& triangles) {
    double area = 0.0;
    for (const auto& t : triangles) {
        const gp_Vec ab(points[static_cast<std::size_t>(t[0])], points[static_cast<std::size_t>(t[1])]);
        const gp_Vec ac(points[static_cast<std::size_t>(t[0])], points[static_cast<std::size_t>(t[2])]);
        area += 0.5 * ab.Crossed(ac).Magnitude();
    }
    return area;
}

// Meshes the twin with the incremental mesher at linear deflection d (the
// angular deflection loose) and measures both meshes.
inline PeerMeshReport comparePeerMeshes(const TopoDS_Shape& twin, const std::vector<Numerix::PointT<double, 3>>& ours,
                                        const std::vector<Numerix::PolygonT<int, 3>>& ourTriangles, double d) {
    PeerMeshReport report;
    TopoDS_Shape shape = twin;
    BRepLib::BuildCurves3d(shape);
    BRepMesh_IncrementalMesh mesher(shape, d, Standard_False, 0.5, Standard_False);
    std::vector<gp_Pnt> theirPoints;
    std::vector<std::array<int, 3>> theirTriangles;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face& face = TopoDS::Face(e.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull()) continue;
        const int base = static_cast<int>(theirPoints.size());
        for (int i = 1; i <= mesh->NbNodes(); ++i) theirPoints.push_back(mesh->Node(i).Transformed(location));
        for (int i = 1; i <= mesh->NbTriangles(); ++i) {
            int a = 0, b = 0, c = 0;
            mesh->Triangle(i).Get(a, b, c);
            theirTriangles.push_back({base + a - 1, base + b - 1, base + c - 1});
        }
    }
    std::vector<gp_Pnt> ourPoints;
    for (const auto& p : ours) ourPoints.emplace_back(p[0], p[1], p[2]);
    std::vector<std::array<int, 3>> ourList;
    for (const auto& t : ourTriangles) ourList.push_back({t[0], t[1], t[2]});

    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties);
    report.exactArea = properties.Mass();
    const ShapeDistance distance(shape);
    report.ourDeviation = meshDeviation(distance, ourPoints, ourList);
    report.theirDeviation = meshDeviation(distance, theirPoints, theirTriangles);
    report.ourAreaError = std::fabs(meshArea(ourPoints, ourList) - report.exactArea);
    report.theirAreaError = std::fabs(meshArea(theirPoints, theirTriangles) - report.exactArea);
    report.ourTriangles = ourList.size();
    report.theirTriangles = theirTriangles.size();
    return report;
}

} // namespace ArbexTest
