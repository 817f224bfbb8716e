#pragma once

#include "measure/ManifoldSphere.h"

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

class SandBox;

namespace Vectora {
class GeoPlaneI;
}
namespace Flexora {
class VolumeFunctionI;
}

namespace Facetta {

class BVHPointI;
class PointCloudI;
class PolyHedronI;
struct SubPolyS;

// The vertices of a mesh (or of selected faces) seen as a manifold: covered by
// overlapping spheres, each with the vertices it holds and a local plane;
// spheres on the same sheet are neighbours. The covering then carries local
// deformation fields that smooth the vertices. Used on the caller's stack:
// bind, cover, deform, smooth. Vertex coordinates and normals are snapshots
// taken at binding.
class FACETTA_EXPORT PointCloudManifoldSurface {
public:
    using Point3 = Numerix::PointT<double, 3>;
    // The covering, in creation order (ids ascend); the sphere owns its plane and field.
    using SphereMap = std::map<std::int32_t, std::unique_ptr<ManifoldSphere>>;
    using SphereList = std::vector<std::unique_ptr<ManifoldSphere>>;

    PointCloudManifoldSurface();
    virtual ~PointCloudManifoldSurface();
    PointCloudManifoldSurface(const PointCloudManifoldSurface&) = delete;
    PointCloudManifoldSurface& operator=(const PointCloudManifoldSurface&) = delete;

    // --- binding and settings
    // Whole mesh; false when it has no vertex cloud or its points or normals
    // cannot be read.
    bool setTargetPolygon(PolyHedronI& mesh);
    // Selected faces; false (nothing changed) for an empty face list or no mesh.
    bool setTargetPolygon(const SubPolyS& subMesh);
    bool setRegionPoints(const std::vector<Point3>& points);
    void useRegionPoints(bool use);
    bool setTolerance(double tolerance);
    bool setLeafSize(int leafSize);
    bool setStrength(unsigned int strength);

    // --- the three steps
    bool createSphereCovering();
    bool computeDeformations();
    bool smoothTargetCloud();
    // The sphere list as text in the temporary folder (dumpPath).
    bool dumpSpheres() const;
    static std::filesystem::path dumpPath();

    // --- covering
    bool createIntialCovering();
    bool increaseSpheres();
    bool clusterSpheres();
    // Region growing over the mesh inside the sphere's vertices; one sphere
    // per region of 10 or more vertices.
    bool splitIntoRegions(const ManifoldSphere& sphere, SphereList& regions) const;
    bool createPlanes();
    // Plane through the centroid along the scatter's smallest direction;
    // eigenvalues ascending.
    static bool fitPlaneByPCA(const std::vector<Point3>& points, Vectora::GeoPlaneI& plane, double eigenvalues[3],
                              SandBox* scratch);
    bool removeReverseVertices(ManifoldSphere& sphere) const;
    bool removeReverseVerticesAll();

    // --- refinement and neighbours
    bool checkAndDivideSpheres();
    bool checkSphere(ManifoldSphere& sphere) const;
    bool divideSphere(const ManifoldSphere& sphere, SphereList& children) const;
    bool checkOverlaps(int recheck);
    bool createSphereCenterBVH();
    bool relateSpheres(ManifoldSphere& a, ManifoldSphere& b) const;
    bool updateValidity();

    // --- deformation helpers
    // The move the field proposes for a vertex is too long (above 0.4 r) or,
    // above 0.2 r, more than 45 degrees off the vertex normal.
    bool isDangerous(const ManifoldSphere& sphere, const Vectora::GeoPlaneI& plane,
                     const Flexora::VolumeFunctionI& field) const;
    static double smoothstep(double x);
    // Factor of the third-order energy weight for a strength 0 .. 4.
    static double strengthFactor(int strength);
    static double weightE3For(double radius, int strength);
    static double shapeParameterFor(double radius);
    // Limits a blended move d against the local size t: 0 kept, 1 damped
    // (yellow), 2 dropped (red).
    static int limitMove(Point3& move, double size);
    // max(current, point slots / 1000).
    static int leafSizeFor(int current, int pointSlots);

    // --- inspection
    const SphereMap& spheres() const { return m_spheres; }
    ManifoldSphere* findSphere(std::int32_t id) const;
    // Takes the sphere into the covering and returns its id.
    std::int32_t addSphere(std::unique_ptr<ManifoldSphere> sphere);
    void releaseSphere(std::int32_t id);
    int leafSize() const { return m_leafSize; }
    double tolerance() const { return m_tolerance; }
    int strength() const { return m_strength; }
    double meanEdgeLength() const { return m_meanEdgeLength; }
    bool usesSubMesh() const { return m_useSubMesh; }
    const std::vector<std::int32_t>& pointIds() const { return m_pointIds; }
    const std::vector<Point3>& points() const { return m_points; }
    const std::vector<Point3>& normals() const { return m_normals; }

private:
    bool bindCommon();
    const Point3& pointOf(std::int32_t v) const { return m_points[static_cast<std::size_t>(v)]; }
    const Point3& normalOf(std::int32_t v) const { return m_normals[static_cast<std::size_t>(v)]; }
    bool knowsVertex(std::int32_t v) const {
        return v >= 0 && static_cast<std::size_t>(v) < m_points.size() && static_cast<std::size_t>(v) < m_normals.size();
    }
    // A sphere over the bounding box of the vertices: radius factor times half the diagonal.
    std::unique_ptr<ManifoldSphere> boxSphere(std::unordered_set<std::int32_t> vertices, double factor) const;

    std::vector<std::int32_t> m_pointIds;
    PointCloudI* m_cloud = nullptr;
    std::vector<std::int32_t> m_faceIds;
    PolyHedronI* m_mesh = nullptr;
    bool m_useSubMesh = false;
    double m_tolerance = 0.1;
    SphereMap m_spheres;
    std::unique_ptr<SandBox> m_scratch;
    int m_leafSize = 150;
    int m_strength = 0;
    std::vector<Point3> m_points;
    std::vector<Point3> m_normals;
    std::unique_ptr<BVHPointI> m_pointTree;
    std::unique_ptr<BVHPointI> m_centerTree;
    std::unique_ptr<PointCloudI> m_centerCloud;
    std::vector<std::int32_t> m_centerSpheres;  // sphere id of each centre point
    bool m_hasRegionPoints = false;
    std::vector<Point3> m_regionPoints;
    double m_meanEdgeLength = 0.0;
    std::int32_t m_nextSphereId = 0;
};

} // namespace Facetta
