#pragma once
// Surfaces built twice, once through our factory and once as Open CASCADE
// geometry with the same parametrisation, for the peer checks.

#include <cmath>
#include <memory>
#include <vector>

#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <arbex/TopologicalFactory.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricFactory.h>

namespace ArbexTest {

struct SurfaceTwin {
    const char* name;
    std::unique_ptr<Vectora::GeoSurfaceI> ours;
    Handle(Geom_Surface) theirs;
};

// A bumpy cubic patch over [0, 1]^2 whose poles sit at the Greville
// abscissae in x and y, so that x = u and y = v everywhere on it; sheared,
// x = 2u + 0.3v and y = v - 0.4u.
inline SurfaceTwin bsplineTwin(bool sheared = false) {
    const std::vector<double> flat = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const double greville[5] = {0.0, 1.0 / 6.0, 0.5, 5.0 / 6.0, 1.0};
    std::vector<Numerix::PointT<double, 3>> poles;
    TColgp_Array2OfPnt occtPoles(1, 5, 1, 5);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            const double u = greville[i], v = greville[j];
            const Numerix::PointT<double, 3> q(sheared ? 2.0 * u + 0.3 * v : u, sheared ? v - 0.4 * u : v,
                       0.3 * std::sin(1.7 * i) * std::cos(1.1 * j) + 0.1 * i * j);
            poles.push_back(q);
            occtPoles(i + 1, j + 1) = gp_Pnt(q[0], q[1], q[2]);
        }
    TColStd_Array1OfReal knots(1, 3);
    TColStd_Array1OfInteger mults(1, 3);
    knots(1) = 0;
    knots(2) = 0.5;
    knots(3) = 1;
    mults(1) = 4;
    mults(2) = 1;
    mults(3) = 4;
    return {"bspline", Vectora::GeometricFactory::createGeoBSplineSurface(3, 3, false, false, flat, flat, poles, false),
            new Geom_BSplineSurface(occtPoles, knots, knots, mults, mults, 3, 3)};
}

inline SurfaceTwin cylinderTwin() {
    const double origin[3] = {1, -2, 0.5}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    return {"cylinder", Vectora::GeometricFactory::createGeoCylinder(origin, axis, reference, 1.5),
            new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1, -2, 0.5), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 1.5)};
}

// The plane z = 0 with u along x and v along y.
inline SurfaceTwin planeTwin() {
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    return {"plane", Vectora::GeometricFactory::createGeoPlane(origin, normal, u),
            new Geom_Plane(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)))};
}

} // namespace ArbexTest
