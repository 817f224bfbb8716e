// Deformation fields of the covering's spheres and the blended smoothing of
// the covered vertices.

#include "measure/PointCloudManifoldSurface.h"

#include "mesh/TraceScope.h"

#include <facetta/PointCloudI.h>
#include <facetta/PointCloudSurfaceGenerator.h>
#include <facetta/SubCloudS.h>

#include <flexora/VolumeFunctionI.h>
#include <vectora/GeoPlaneI.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <memory>
#include <system_error>

namespace Facetta {

namespace {

using Point3 = PointCloudManifoldSurface::Point3;

constexpr double kCos45 = 0.7071067;
constexpr double kTiny = 1e-14;

bool finite(const Point3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The surface image of a point: the field applied to its projection onto the plane.
bool imageOf(const Vectora::GeoPlaneI& plane, const Flexora::VolumeFunctionI& field, const Point3& p, Point3& out) {
    Point3 projected;
    if (!plane.projectPoint(p, projected)) return false;
    return field.evalPoint(projected, out);
}

// Weight of a point at distance e inside a sphere of radius r: 1 at the
// centre, 0 at the border; a sphere without extent weighs nothing.
double weightIn(double e, double r) { return r > 0.0 ? PointCloudManifoldSurface::smoothstep((r - e) / r) : 0.0; }

} // namespace

double PointCloudManifoldSurface::smoothstep(double x) {
    if (x < 0.0) return 0.0;
    if (x > 1.0) return 1.0;
    return 3.0 * x * x - 2.0 * x * x * x;
}

double PointCloudManifoldSurface::strengthFactor(int strength) {
    switch (strength) {
    case 1: return 1e-5;
    case 2: return 4e-5;
    case 3: return 1.6e-4;
    case 4: return 6.4e-4;
    default: return 0.0;
    }
}

double PointCloudManifoldSurface::weightE3For(double radius, int strength) {
    const double area = 3.14 * radius * radius;
    return std::min(strengthFactor(strength) * area * area * area, 1e7);
}

double PointCloudManifoldSurface::shapeParameterFor(double radius) {
    return radius > 0.0 ? std::max(0.01, 1.0 / radius) : 0.01;
}

int PointCloudManifoldSurface::limitMove(Point3& move, double size) {
    const double ratio = move.length() / size;
    if (!(ratio <= 0.4)) {  // also a size of 0 or a non-finite move
        move = Point3();
        return 2;
    }
    if (ratio > 0.2) {
        move *= 5.0 * (0.4 - ratio);
        return 1;
    }
    return 0;
}

bool PointCloudManifoldSurface::isDangerous(const ManifoldSphere& sphere, const Vectora::GeoPlaneI& plane,
                                            const Flexora::VolumeFunctionI& field) const {
    const double r2 = sphere.m_radius * sphere.m_radius;
    for (std::int32_t v : sphere.m_vtxset) {
        const Point3& p = pointOf(v);
        Point3 f;
        // A field that cannot evaluate a vertex cannot be trusted with it.
        if (!imageOf(plane, field, p, f) || !finite(f)) return true;
        const Point3 d = f - p;
        const double t = d.squaredLength();
        if (t > 0.16 * r2) return true;
        const double len = std::sqrt(t);
        if (t > 0.04 * r2 && len > kTiny && std::abs(d.dot(normalOf(v))) / len < kCos45) return true;
    }
    return false;
}

bool PointCloudManifoldSurface::computeDeformations() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::computeDeformations", TraceScope::EnterExit);
    trace.info(L"computeDeformations: numsphere = %d", static_cast<int>(m_spheres.size()));
    bool ok = true;
    int dangerous = 0;
    for (const auto& entry : m_spheres) {
        ManifoldSphere& sphere = *entry.second;
        if (!sphere.m_valid) continue;
        const double r = sphere.m_radius;
        PointCloudSurfaceGenerator generator;
        if (!sphere.m_vtxset.empty()) {
            // Ascending ids: the grid selection keeps the earlier of two equally
            // near points, so a fixed order makes runs repeatable.
            std::vector<std::int32_t> ids(sphere.m_vtxset.begin(), sphere.m_vtxset.end());
            std::sort(ids.begin(), ids.end());
            generator.setSubCloud(SubCloudS{std::move(ids), m_cloud});
        }
        generator.setTolerance(m_tolerance);
        generator.setSelectionGridSize(10);
        generator.setSampleGridSize(5);
        generator.setCenterGridSize(5);
        generator.setShapeParameter(shapeParameterFor(r));
        generator.setWeightE3(weightE3For(r, m_strength));

        Vectora::GeoPlaneI* rawPlane = nullptr;
        Flexora::VolumeFunctionI* rawField = nullptr;
        const int status = generator.generate(&rawPlane, &rawField, m_scratch.get(), nullptr, nullptr);
        std::unique_ptr<Vectora::GeoPlaneI> plane(rawPlane);
        std::unique_ptr<Flexora::VolumeFunctionI> field(rawField);
        if (status != 0) {
            logAlways(eLogLevelError, L"computeDeformations: ERROR in PointCloudSurfaceGenerator!");
            ok = false;
            continue;
        }
        if (!plane || !field) {
            logAlways(eLogLevelError, L"computeDeformations: iPlnP or iVolFuncP is nullptr!!!");
            ok = false;
            continue;
        }
        const bool danger = isDangerous(sphere, *plane, *field);
        // A dangerous sphere keeps its field but no longer proposes moves.
        sphere.m_volFunc = std::move(field);
        if (danger) {
            sphere.m_valid = false;
            ++dangerous;
        }
    }
    trace.info(L"computeDeformations: num_dangerous = %d", dangerous);
    return ok;
}

bool PointCloudManifoldSurface::smoothTargetCloud() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::smoothTargetCloud", TraceScope::EnterExit);
    if (!m_cloud) return false;
    bool ok = true;
    int red = 0, yellow = 0;
    std::vector<bool> moved(m_points.size(), false);
    const bool fade = m_hasRegionPoints && !m_regionPoints.empty();
    const double fadeLength = 5.0 * m_meanEdgeLength;

    for (const auto& entry : m_spheres) {
        const ManifoldSphere& sphere = *entry.second;
        const std::unordered_set<std::int32_t> neighbours = sphere.m_neighbors;
        if (!sphere.m_plane) {
            logAlways(eLogLevelError, L"smoothTargetCloud: plnP is nullptr!!!");
            ok = false;
            continue;
        }
        for (std::int32_t v : sphere.m_vtxset) {
            if (moved[static_cast<std::size_t>(v)]) continue;
            const Point3& p = pointOf(v);
            Point3 q = p;
            if (sphere.m_valid && sphere.m_volFunc) {
                if (!imageOf(*sphere.m_plane, *sphere.m_volFunc, p, q) || !finite(q)) {
                    trace.info(L"INFINITE NUMBER or NaN !!!!");
                    trace.info(L"  sphP->m_vtxset.siz() = %d", static_cast<int>(sphere.m_vtxset.size()));
                    continue;  // left for another sphere
                }
            }
            const double ownWeight = weightIn(p.distance(sphere.m_center), sphere.m_radius);
            Point3 move = (q - p) * ownWeight;
            double weight = ownWeight;
            double size = sphere.m_radius;

            for (std::int32_t id : neighbours) {
                const ManifoldSphere* other = findSphere(id);
                if (!other) {
                    trace.info(L"smoothTargetCloud: found zombi sphere!");
                    continue;
                }
                if (!other->m_plane) {
                    trace.line(eLogLevelError, L"smoothTargetCloud: pln2P is nullptr!!!");
                    ok = false;
                    continue;
                }
                const double e = p.distance(other->m_center);
                if (!(e < other->m_radius)) continue;
                size = std::min(size, other->m_radius);
                const double w = weightIn(e, other->m_radius);
                weight += w;
                if (!other->m_valid || !other->m_volFunc) continue;
                Point3 image;
                if (!imageOf(*other->m_plane, *other->m_volFunc, p, image) || !finite(image)) {
                    trace.info(L"INFINITE NUMBER or NaN !!!!");
                    trace.info(L"  sph2P->m_vtxset.siz() = %d", static_cast<int>(other->m_vtxset.size()));
                    continue;
                }
                move += (image - p) * w;
            }

            Point3 target = p;
            if (std::abs(weight) >= kTiny) {
                move /= weight;
                const int colour = limitMove(move, size);
                if (colour == 2) ++red;
                if (colour == 1) ++yellow;
                if (fade) {
                    double nearest = 1e100;
                    for (const Point3& r : m_regionPoints) nearest = std::min(nearest, p.distance(r));
                    if (nearest < fadeLength) move *= smoothstep(nearest / fadeLength);
                }
                target = p + move;
            }
            if (m_cloud->setCoordinatesOfPoint(v, target, true) < 0) ok = false;
            moved[static_cast<std::size_t>(v)] = true;
        }
    }
    trace.info(L"smoothTargetCloud: num_red = %d, num_yellow = %d", red, yellow);
    return ok;
}

std::filesystem::path PointCloudManifoldSurface::dumpPath() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = std::filesystem::path("/tmp");
    return folder / "Tv_Spheres.txt";
}

bool PointCloudManifoldSurface::dumpSpheres() const {
    std::ofstream out(dumpPath(), std::ios::out | std::ios::trunc);
    if (!out) return false;
    out.imbue(std::locale::classic());
    out << m_spheres.size() << '\n';
    for (const auto& entry : m_spheres) {
        const ManifoldSphere& s = *entry.second;
        out << s.m_center[0] << ',' << s.m_center[1] << ',' << s.m_center[2] << ',' << s.m_radius << ','
            << s.m_vtxset.size() << ',' << s.m_flatness << ',' << (s.m_valid ? 1 : 0) << ','
            << (s.m_fewPoints ? 1 : 0) << '\n';
    }
    out.close();
    return static_cast<bool>(out);
}

} // namespace Facetta
