// Refinement of the covering: dividing spheres that are too large or not
// one-sided, relating intersecting spheres as neighbours, and deciding which
// spheres may carry a deformation.

#include "measure/PointCloudManifoldSurface.h"

#include "mesh/TraceScope.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/VolumeResultS.h>

#include <vectora/GeoPlaneI.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>

namespace Facetta {

namespace {

using Point3 = PointCloudManifoldSurface::Point3;

constexpr double kCos45 = 0.7071067;
constexpr double kCos30 = 0.8660254;

bool boxesOverlap(const ManifoldSphere& a, const ManifoldSphere& b) {
    for (std::size_t axis = 0; axis < 3; ++axis)
        if (a.m_box[2 * axis] > b.m_box[2 * axis + 1] || a.m_box[2 * axis + 1] < b.m_box[2 * axis]) return false;
    return true;
}

} // namespace

bool PointCloudManifoldSurface::checkAndDivideSpheres() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::checkAndDivideSpheres", TraceScope::EnterExit);
    trace.info(L"checkAndDivideSpheres: numsphere = %d", static_cast<int>(m_spheres.size()));
    double mean = 0.0;
    for (const auto& entry : m_spheres) mean += entry.second->m_radius;
    if (!m_spheres.empty()) mean /= static_cast<double>(m_spheres.size());
    const double limit = 3.0 * mean;
    trace.info(L"checkAndDivideSpheres: radius_mean = %lf, radius_limit = %lf", mean, limit);

    std::vector<std::int32_t> rejected;
    SphereList children;
    for (const auto& entry : m_spheres) {
        ManifoldSphere& sphere = *entry.second;
        if (sphere.m_radius > limit || (!sphere.m_checked && !checkSphere(sphere))) {
            rejected.push_back(sphere.m_id);
            SphereList parts;
            if (!divideSphere(sphere, parts)) trace.info(L"checkAndDivideSpheres: failure in divideSphere!");
            for (auto& part : parts) children.push_back(std::move(part));
        } else {
            sphere.m_checked = true;
        }
    }
    trace.info(L" Delete NG sphere");
    for (std::int32_t id : rejected) releaseSphere(id);
    trace.info(L" Add new sphere");
    for (auto& child : children) addSphere(std::move(child));
    trace.info(L" numsphere = %d", static_cast<int>(m_spheres.size()));
    return true;
}

bool PointCloudManifoldSurface::checkSphere(ManifoldSphere& sphere) const {
    if (!sphere.m_plane) {
        logAlways(eLogLevelError, L"checkSphere: plane is nullptr!");
        return false;
    }
    removeReverseVertices(sphere);
    const std::size_t n = sphere.m_vtxset.size();
    if (n < 20) return true;
    if (n >= 50 && sphere.m_flatness > 0.2) return false;
    const Point3& origin = sphere.m_plane->getOrigin();
    const Point3& normal = sphere.m_normal;
    for (std::int32_t v : sphere.m_vtxset) {
        if (std::abs((pointOf(v) - origin).dot(normal)) > 0.3 * sphere.m_radius) return false;
        if (normal.dot(normalOf(v)) < kCos30) return false;
    }
    return true;
}

bool PointCloudManifoldSurface::divideSphere(const ManifoldSphere& sphere, SphereList& children) const {
    if (!sphere.m_plane) return false;
    Point3 uAxis, vAxis;
    if (!sphere.m_plane->getAxes(uAxis, vAxis)) return false;
    const Point3& origin = sphere.m_plane->getOrigin();

    double uMin = HUGE_VAL, uMax = -HUGE_VAL, vMin = HUGE_VAL, vMax = -HUGE_VAL;
    for (std::int32_t v : sphere.m_vtxset) {
        const Point3 d = pointOf(v) - origin;
        const double u = d.dot(uAxis), w = d.dot(vAxis);
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, w);
        vMax = std::max(vMax, w);
    }
    const double uMid = (uMin + uMax) / 2.0, vMid = (vMin + vMax) / 2.0;

    std::array<std::unordered_set<std::int32_t>, 4> quadrants;
    for (std::int32_t v : sphere.m_vtxset) {
        const Point3 d = pointOf(v) - origin;
        const int index = 2 * (d.dot(uAxis) >= uMid ? 1 : 0) + (d.dot(vAxis) >= vMid ? 1 : 0);
        quadrants[static_cast<std::size_t>(index)].insert(v);
    }
    for (auto& quadrant : quadrants) {
        const std::size_t n = quadrant.size();
        if (n < 10) continue;
        std::unique_ptr<ManifoldSphere> child = boxSphere(std::move(quadrant), 1.2);
        if (n > 49) {
            SphereList regions;
            splitIntoRegions(*child, regions);
            for (auto& region : regions) children.push_back(std::move(region));
        } else {
            children.push_back(std::move(child));
        }
    }
    return true;
}

bool PointCloudManifoldSurface::checkOverlaps(int recheck) {
    TraceScope trace("Facetta::PointCloudManifoldSurface::checkOverlaps", TraceScope::EnterExit);
    trace.info(L"ENTER checkOverlaps: recheck = %d, numsphere = %d", recheck, static_cast<int>(m_spheres.size()));
    if (!createPlanes()) logAlways(eLogLevelError, L"checkOverlaps: ERROR in createPlanes!!");

    double maxRadius = 0.0;
    for (const auto& entry : m_spheres) {
        entry.second->m_neighbors.clear();
        maxRadius = std::max(maxRadius, entry.second->m_radius);
    }
    trace.info(L"checkOverlaps: max_radius = %lf", maxRadius);
    if (!createSphereCenterBVH()) {
        logAlways(eLogLevelError, L"checkOverlaps: ERROR in createSphereCenterBVH!!");
        return false;
    }

    std::unique_ptr<BVHSphereTracerI> tracer(BVHFactory::createBVHSphereTracer());
    if (!tracer) {
        logAlways(eLogLevelError, L"checkOverlaps: ERROR in createSphereCenterBVH!!");
        return false;
    }
    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    for (const auto& entry : m_spheres) {
        ManifoldSphere& a = *entry.second;
        if (!a.m_plane) {
            trace.info(L"checkOverlaps: plane is nullptr!!");
            continue;
        }
        const Point3& originA = a.m_plane->getOrigin();
        hits.clear();
        tracer->setCenter(a.m_center);
        tracer->setRadius(a.m_radius + maxRadius);
        m_centerTree->search(tracer.get());
        for (const VolumeResultS& hit : hits) {
            if (hit.id < 0 || static_cast<std::size_t>(hit.id) >= m_centerSpheres.size()) continue;
            ManifoldSphere* b = findSphere(m_centerSpheres[static_cast<std::size_t>(hit.id)]);
            if (!b || b->m_id <= a.m_id || !boxesOverlap(a, *b)) continue;
            const double reach = a.m_radius + b->m_radius;
            if (a.m_center.squaredDistance(b->m_center) > reach * reach) continue;
            if (!b->m_plane) {
                trace.info(L"checkOverlaps: plane2 is nullptr!!");
                continue;
            }
            const Point3& originB = b->m_plane->getOrigin();
            if (a.m_normal.dot(b->m_normal) >= -kCos45 &&
                std::abs((b->m_center - originA).dot(a.m_normal)) <= 2.0 * a.m_radius &&
                std::abs((a.m_center - originB).dot(b->m_normal)) <= 2.0 * b->m_radius)
                relateSpheres(a, *b);
        }
    }

    if (!createPlanes()) {
        trace.info(L"checkOverlaps: Some spheres are deleted in createPlanes!! Must modify neighbors.");
        for (const auto& entry : m_spheres) {
            auto& neighbours = entry.second->m_neighbors;
            for (auto it = neighbours.begin(); it != neighbours.end();)
                it = findSphere(*it) ? std::next(it) : neighbours.erase(it);
        }
    }
    if (!removeReverseVerticesAll()) logAlways(eLogLevelError, L"checkOverlaps: ERROR in removeReverseVerticesAll!!");
    updateValidity();
    trace.info(L"EXIT checkOverlaps");
    return true;
}

bool PointCloudManifoldSurface::createSphereCenterBVH() {
    m_centerSpheres.clear();
    m_centerTree.reset();
    m_centerCloud.reset();
    std::vector<Point3> centres;
    centres.reserve(m_spheres.size());
    for (const auto& entry : m_spheres) {
        centres.push_back(entry.second->m_center);
        m_centerSpheres.push_back(entry.first);
    }
    m_centerCloud.reset(PointCloudFactory::createPointCloud(centres, 3));
    if (!m_centerCloud) return false;
    m_centerTree.reset(BVHFactory::createBVHPoint(m_centerCloud.get()));
    if (!m_centerTree) return false;
    return m_centerTree->create(10, INT_MAX, 1) >= 0;
}

bool PointCloudManifoldSurface::relateSpheres(ManifoldSphere& a, ManifoldSphere& b) const {
    std::vector<std::int32_t> inB, inA;  // vertices of A inside B; of B inside A
    for (std::int32_t v : a.m_vtxset)
        if (pointOf(v).distance(b.m_center) < b.m_radius) inB.push_back(v);
    for (std::int32_t v : b.m_vtxset)
        if (pointOf(v).distance(a.m_center) < a.m_radius) inA.push_back(v);

    bool sameSheet = false;
    if (!inB.empty() && !inA.empty()) {
        bool opposed = false;
        for (std::int32_t v : inB) opposed = opposed || normalOf(v).dot(b.m_normal) < -kCos45;
        for (std::int32_t v : inA) opposed = opposed || normalOf(v).dot(a.m_normal) < -kCos45;
        if (!opposed && m_mesh) {
            // Connected through the mesh, walked from the smaller side.
            const bool fromA = inB.size() < inA.size();
            const std::vector<std::int32_t>& side = fromA ? inB : inA;
            const auto& other = fromA ? b.m_vtxset : a.m_vtxset;
            std::vector<std::int32_t> ring;
            for (std::size_t k = 0; k < side.size() && !sameSheet; ++k) {
                ring.clear();
                if (m_mesh->getAdjacentVerticesOfVertex(side[k], ring) < 0) continue;
                sameSheet = std::any_of(ring.begin(), ring.end(), [&](std::int32_t h) { return other.count(h) > 0; });
            }
        }
    }
    if (sameSheet) {
        a.m_vtxset.insert(inA.begin(), inA.end());
        b.m_vtxset.insert(inB.begin(), inB.end());
        a.m_neighbors.insert(b.m_id);
        b.m_neighbors.insert(a.m_id);
        return true;
    }
    for (auto it = a.m_vtxset.begin(); it != a.m_vtxset.end();)
        it = b.m_vtxset.count(*it) ? a.m_vtxset.erase(it) : std::next(it);
    return false;
}

bool PointCloudManifoldSurface::updateValidity() {
    for (const auto& entry : m_spheres) {
        ManifoldSphere& sphere = *entry.second;
        if (!sphere.m_plane) continue;
        const double f = sphere.m_flatness;
        if (f > 0.2) {
            sphere.m_valid = false;
        } else if (f < 0.02) {
            sphere.m_valid = true;
        } else {
            int neighbours = 0, flatter = 0;
            double sum = 0.0;
            for (std::int32_t id : sphere.m_neighbors) {
                const ManifoldSphere* other = findSphere(id);
                if (!other) continue;
                ++neighbours;
                if (other->m_flatness < f) {
                    ++flatter;
                    sum += other->m_flatness;
                }
            }
            if (neighbours == 0)
                sphere.m_valid = false;
            else
                sphere.m_valid = !(flatter > 0 && f > 2.5 * sum / flatter);
        }
    }
    return true;
}

} // namespace Facetta
