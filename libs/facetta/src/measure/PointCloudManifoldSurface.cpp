#include "measure/PointCloudManifoldSurface.h"

#include "mesh/TraceScope.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHNode.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/SubCloudS.h>
#include <facetta/SubPolyS.h>

#include <numerix/MathematicalOperator.h>
#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <cmath>
#include <utility>

namespace Facetta {

namespace {

using Point3 = PointCloudManifoldSurface::Point3;

// Neighbouring normals within 45 degrees belong to one region.
constexpr double kRegionCos = 0.7071067;
constexpr int kMinSphereVertices = 10;
constexpr int kFewPoints = 20;
constexpr double kTiny = 1e-14;

} // namespace

PointCloudManifoldSurface::PointCloudManifoldSurface() : m_scratch(std::make_unique<SandBox>()) {
    logAlways(eLogLevelInfo, L"PointCloudManifoldSurface constructed.");
}

PointCloudManifoldSurface::~PointCloudManifoldSurface() {
    m_spheres.clear();
    m_centerTree.reset();
    m_pointTree.reset();
    m_centerCloud.reset();
    m_scratch.reset();
    logAlways(eLogLevelInfo, L"PointCloudManifoldSurface destructed.");
}

// --- binding and settings ---------------------------------------------------

int PointCloudManifoldSurface::leafSizeFor(int current, int pointSlots) { return std::max(current, pointSlots / 1000); }

bool PointCloudManifoldSurface::setTargetPolygon(PolyHedronI& mesh) {
    PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud) return false;
    m_mesh = &mesh;
    m_cloud = cloud;
    m_useSubMesh = false;
    m_faceIds.clear();
    m_pointIds.clear();
    return bindCommon();
}

bool PointCloudManifoldSurface::setTargetPolygon(const SubPolyS& subMesh) {
    if (subMesh.mFaceIds.empty() || !subMesh.mMasterSP || !subMesh.mMasterSP->getPointCloudI()) return false;
    std::vector<std::int32_t> vertices;
    if (PolyHedronOperator::getVerticesIncludedInFaces(subMesh, vertices) < 0) return false;
    m_mesh = subMesh.mMasterSP;
    m_faceIds = subMesh.mFaceIds;
    m_pointIds = std::move(vertices);
    m_cloud = m_mesh->getPointCloudI();
    m_useSubMesh = true;
    return bindCommon();
}

bool PointCloudManifoldSurface::bindCommon() {
    // A covering of an earlier binding names vertices of other snapshots.
    m_spheres.clear();
    m_pointTree.reset();
    m_centerTree.reset();
    m_centerCloud.reset();
    m_centerSpheres.clear();
    m_points.clear();
    m_normals.clear();
    // A failed read leaves the snapshots empty: every vertex is then unknown
    // and the covering stays empty instead of reading past them.
    bool ok = true;
    if (m_cloud->getAllPoints(m_points, false) < 0) {
        m_points.clear();
        ok = false;
    }
    if (m_mesh->getNormalOfVertices(1, m_normals) < 0) {
        m_normals.clear();
        ok = false;
    }
    m_leafSize = leafSizeFor(m_leafSize, m_cloud->getNumberOfPointSlots());
    return ok;
}

bool PointCloudManifoldSurface::setRegionPoints(const std::vector<Point3>& points) {
    logAlways(eLogLevelInfo, L"PointCloudManifoldSurface::setRegionPoints: numpnts = %d",
              static_cast<int>(points.size()));
    m_regionPoints = points;
    return true;
}

void PointCloudManifoldSurface::useRegionPoints(bool use) {
    m_hasRegionPoints = use;
    if (!m_mesh) return;
    int count = 0;
    double mean = 0.0, maximum = 0.0, minimum = 0.0;
    m_mesh->getLengthOfEdges(count, mean, maximum, minimum);
    m_meanEdgeLength = mean;
    logAlways(eLogLevelInfo, L"Mean edge length = %lf", mean);
}

bool PointCloudManifoldSurface::setTolerance(double tolerance) {
    if (!(tolerance >= 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

bool PointCloudManifoldSurface::setLeafSize(int leafSize) {
    if (leafSize <= 0) return false;
    m_leafSize = leafSize;
    return true;
}

bool PointCloudManifoldSurface::setStrength(unsigned int strength) {
    if (strength > 4) return false;
    m_strength = static_cast<int>(strength);
    return true;
}

// --- sphere bookkeeping -------------------------------------------------------

ManifoldSphere* PointCloudManifoldSurface::findSphere(std::int32_t id) const {
    const auto it = m_spheres.find(id);
    return it == m_spheres.end() ? nullptr : it->second.get();
}

std::int32_t PointCloudManifoldSurface::addSphere(std::unique_ptr<ManifoldSphere> sphere) {
    if (!sphere) return -1;
    // Only vertices of the binding's snapshots can be covered.
    for (auto it = sphere->m_vtxset.begin(); it != sphere->m_vtxset.end();)
        it = knowsVertex(*it) ? std::next(it) : sphere->m_vtxset.erase(it);
    const std::int32_t id = m_nextSphereId++;
    sphere->m_id = id;
    m_spheres.emplace(id, std::move(sphere));
    return id;
}

void PointCloudManifoldSurface::releaseSphere(std::int32_t id) { m_spheres.erase(id); }

std::unique_ptr<ManifoldSphere> PointCloudManifoldSurface::boxSphere(std::unordered_set<std::int32_t> vertices,
                                                                     double factor) const {
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (std::int32_t v : vertices) box.add(pointOf(v));
    const Point3 centre = box.getCenter();
    auto sphere = std::make_unique<ManifoldSphere>(centre, factor * centre.distance(box.getMax()));
    sphere->m_vtxset = std::move(vertices);
    return sphere;
}

// --- covering -----------------------------------------------------------------

bool PointCloudManifoldSurface::createSphereCovering() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::createSphereCovering", TraceScope::EnterExit);
    trace.info(L"BEGIN createIntialCovering");
    if (!createIntialCovering()) {
        logAlways(eLogLevelError, L"Error in createIntialCovering");
        return false;
    }
    for (int round = 1; round <= 3; ++round) {
        trace.info(L"BEGIN checkAndDivideSpheres(%d)", round);
        checkAndDivideSpheres();
        const bool planes = createPlanes();
        trace.info(L"createPlanes: bStat = %d", planes ? 1 : 0);
    }
    trace.info(L"BEGIN checkAndDivideSpheres(%d)", 4);
    checkAndDivideSpheres();
    trace.info(L"BEGIN checkOverlaps");
    return checkOverlaps(0);
}

bool PointCloudManifoldSurface::createIntialCovering() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::createIntialCovering", TraceScope::EnterExit);
    if (!m_cloud || !m_mesh) {
        logAlways(eLogLevelError, L"PointCloudManifoldSurface::createIntialCovering: no mesh bound");
        return false;
    }
    int count = 0;
    if (m_useSubMesh) {
        SubCloudS sub;
        sub.mPointIds = m_pointIds;
        sub.mCloudP = m_cloud;
        m_pointTree.reset(BVHFactory::createBVHPoint(sub));
        count = static_cast<int>(m_pointIds.size());
    } else {
        m_pointTree.reset(BVHFactory::createBVHPoint(m_cloud));
        count = m_cloud->getNumberOfEffectivePoints();
    }
    if (!m_pointTree) return false;
    trace.info(L"createIntialCovering: numpoints = %d, leafsize = %d", count, m_leafSize);
    trace.info(L"BVHPoint::create");
    if (m_pointTree->create(m_leafSize, INT_MAX, 1) < 0) return false;
    std::vector<BVHNodeBoxS> leaves;
    const int numNodes = m_pointTree->getLeafNodes(leaves);
    trace.info(L"numnodes = %d", numNodes);

    for (BVHNodeBoxS& leaf : leaves) {
        const Point3 centre = leaf.box.getCenter();
        auto sphere = std::make_unique<ManifoldSphere>(centre, 1.5 * centre.distance(leaf.box.getMax()));
        // A vertex without coordinates or normal at binding cannot be covered.
        for (std::int32_t v : leaf.ids)
            if (knowsVertex(v)) sphere->m_vtxset.insert(v);
        addSphere(std::move(sphere));
    }

    const bool increased = increaseSpheres();
    trace.info(L"increaseSpheres: bStat = %d", increased ? 1 : 0);
    if (!increased) {
        trace.error(L"Error in increaseSpheres");
        return false;
    }
    const bool clustered = clusterSpheres();
    trace.info(L"clusterSpheres: bStat = %d", clustered ? 1 : 0);
    if (!clustered) {
        logAlways(eLogLevelError, L"Error in clusterSpheres");
        return false;
    }
    const bool overlaps = checkOverlaps(0);
    trace.info(L"checkOverlaps: bStat = %d", overlaps ? 1 : 0);
    if (!overlaps) {
        logAlways(eLogLevelError, L"Error in checkOverlap");
        return false;
    }
    return true;
}

bool PointCloudManifoldSurface::increaseSpheres() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::increaseSpheres", TraceScope::EnterExit);
    std::vector<const ManifoldSphere*> old;
    old.reserve(m_spheres.size());
    for (const auto& entry : m_spheres) old.push_back(entry.second.get());

    SphereList added;
    for (std::size_t i = 0; i < old.size(); ++i) {
        const ManifoldSphere& a = *old[i];
        for (std::size_t j = i + 1; j < old.size(); ++j) {
            const ManifoldSphere& b = *old[j];
            if (a.m_normal.dot(b.m_normal) < 0.0) continue;
            const double d = a.m_center.distance(b.m_center);
            if (d > 1.1 * (a.m_radius + b.m_radius) || a.m_radius > d || b.m_radius > d) continue;
            const Point3 mid = (a.m_center + b.m_center) * 0.5;
            bool covered = false;
            for (std::size_t k = 0; k < old.size() && !covered; ++k)
                covered = k != i && k != j && mid.distance(old[k]->m_center) < 0.6 * old[k]->m_radius;
            for (std::size_t k = 0; k < added.size() && !covered; ++k)
                covered = mid.distance(added[k]->m_center) < 0.7 * added[k]->m_radius;
            if (covered) continue;

            const double r = (a.m_radius + b.m_radius) / 2.0;
            auto sphere = std::make_unique<ManifoldSphere>(mid, r);
            for (const ManifoldSphere* t : old) {
                if (mid.distance(t->m_center) > t->m_radius + r) continue;
                for (std::int32_t v : t->m_vtxset)
                    if (pointOf(v).distance(mid) < r) sphere->m_vtxset.insert(v);
            }
            if (static_cast<int>(sphere->m_vtxset.size()) < kMinSphereVertices) continue;
            int inner = 0;
            for (std::int32_t v : sphere->m_vtxset)
                if (pointOf(v).distance(mid) < r / 2.0) ++inner;
            if (inner >= kMinSphereVertices) added.push_back(std::move(sphere));
        }
    }
    const int numAdded = static_cast<int>(added.size());
    for (auto& sphere : added) addSphere(std::move(sphere));
    trace.info(L"increaseSpheres: added %d spheres", numAdded);
    return true;
}

bool PointCloudManifoldSurface::clusterSpheres() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::clusterSpheres", TraceScope::EnterExit);
    trace.info(L"clusterSpheres (before): numsphere = %d", static_cast<int>(m_spheres.size()));
    SphereList regions;
    for (const auto& entry : m_spheres) {
        SphereList parts;
        splitIntoRegions(*entry.second, parts);
        for (auto& part : parts) regions.push_back(std::move(part));
    }
    m_spheres.clear();
    for (auto& sphere : regions) addSphere(std::move(sphere));
    trace.info(L"clusterSpheres (after): numsphere = %d", static_cast<int>(m_spheres.size()));
    return true;
}

bool PointCloudManifoldSurface::splitIntoRegions(const ManifoldSphere& sphere, SphereList& regions) const {
    regions.clear();
    if (!m_mesh) return false;
    std::unordered_set<std::int32_t> visited;
    std::vector<std::int32_t> ring;
    for (std::int32_t seed : sphere.m_vtxset) {
        if (!visited.insert(seed).second) continue;
        const Point3& seedNormal = normalOf(seed);
        std::unordered_set<std::int32_t> region{seed};
        std::vector<std::int32_t> layer{seed}, next;
        while (!layer.empty()) {
            next.clear();
            for (std::int32_t x : layer) {
                ring.clear();
                if (m_mesh->getAdjacentVerticesOfVertex(x, ring) < 0) continue;
                const Point3& nx = normalOf(x);
                for (std::int32_t h : ring) {
                    if (!sphere.m_vtxset.count(h) || visited.count(h)) continue;
                    const Point3& nh = normalOf(h);
                    if (nh.dot(nx) > kRegionCos && nh.dot(seedNormal) > kRegionCos) {
                        visited.insert(h);
                        next.push_back(h);
                    }
                }
            }
            region.insert(next.begin(), next.end());
            layer.swap(next);
        }
        if (static_cast<int>(region.size()) >= kMinSphereVertices) regions.push_back(boxSphere(std::move(region), 1.0));
    }
    return true;
}

bool PointCloudManifoldSurface::createPlanes() {
    TraceScope trace("Facetta::PointCloudManifoldSurface::createPlanes", TraceScope::EnterExit);
    std::vector<std::int32_t> failed;
    std::vector<Point3> points;
    for (const auto& entry : m_spheres) {
        ManifoldSphere& sphere = *entry.second;
        const int count = static_cast<int>(sphere.m_vtxset.size());
        if (count < kMinSphereVertices) {
            failed.push_back(sphere.m_id);
            continue;
        }
        sphere.m_fewPoints = count < kFewPoints;
        points.clear();
        Point3 normalSum;
        for (std::int32_t v : sphere.m_vtxset) {
            points.push_back(pointOf(v));
            normalSum += normalOf(v);
        }
        std::unique_ptr<Vectora::GeoPlaneI> plane = Vectora::GeometricFactory::createGeoPlane(3);
        if (!plane) return false;
        double eigenvalues[3] = {0.0, 0.0, 0.0};
        if (fitPlaneByPCA(points, *plane, eigenvalues, m_scratch.get())) {
            sphere.m_flatness = std::abs(eigenvalues[1]) <= kTiny ? 0.0 : eigenvalues[0] / eigenvalues[1];
            const Point3& normal = plane->getNormal();
            sphere.m_normal = normal.dot(normalSum) > 0.0 ? normal : -normal;
            sphere.m_plane = std::move(plane);
        } else {
            trace.info(L"createPlanes: ERROR in fitting3DPlaneByLSM !! stPntA.size()=%d", count);
            failed.push_back(sphere.m_id);
        }
    }
    if (failed.empty()) return true;
    trace.info(L"createPlanes: Delete NG spheres: ng_spheres.size() = %d", static_cast<int>(failed.size()));
    for (std::int32_t id : failed) releaseSphere(id);
    return false;
}

bool PointCloudManifoldSurface::fitPlaneByPCA(const std::vector<Point3>& points, Vectora::GeoPlaneI& plane,
                                              double eigenvalues[3], SandBox* scratch) {
    if (plane.getDimension() != 3 || points.size() < 3) return false;
    Numerix::SandBoxScope pool(scratch);
    Numerix::SandBoxLease<Numerix::DenseMatrix> lease(pool.get());
    if (!lease) return false;
    Numerix::DenseMatrix& s = *lease;
    s.resize(3, 3);

    Point3 c;
    if (Numerix::MathematicalOperator::getGravityPoint(points, c) != Numerix::eMathSuccess) return false;
    for (const Point3& p : points) {
        const Point3 d = p - c;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s(i, j) += d[i] * d[j];
    }
    Eigen::Matrix3d m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m(i, j) = s(i, j);
    if (!lease.release()) return false;

    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m);
    if (solver.info() != Eigen::Success) return false;
    std::array<int, 3> order{0, 1, 2};
    const Eigen::Vector3d values = solver.eigenvalues();
    std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
    for (int k = 0; k < 3; ++k) eigenvalues[k] = values[order[static_cast<std::size_t>(k)]];

    auto column = [&](int k) {
        const Eigen::Vector3d v = solver.eigenvectors().col(order[static_cast<std::size_t>(k)]);
        return Point3(v[0], v[1], v[2]);
    };
    Point3 normal = column(0);
    if (!normal.normalize()) return false;
    plane.setOrigin(c);
    if (!plane.setNormal(normal)) return false;
    Point3 uAxis = column(2);
    if (!uAxis.normalize()) return false;
    return plane.setUAxis(uAxis, false);
}

bool PointCloudManifoldSurface::removeReverseVertices(ManifoldSphere& sphere) const {
    for (auto it = sphere.m_vtxset.begin(); it != sphere.m_vtxset.end();) {
        if (normalOf(*it).dot(sphere.m_normal) < 0.0)
            it = sphere.m_vtxset.erase(it);
        else
            ++it;
    }
    return true;
}

bool PointCloudManifoldSurface::removeReverseVerticesAll() {
    bool ok = true;
    for (const auto& entry : m_spheres) ok = removeReverseVertices(*entry.second) && ok;
    return ok;
}

} // namespace Facetta
