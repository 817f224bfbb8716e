#pragma once

#include <numerix/PointT.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include <flexora/VolumeFunctionI.h>
#include <vectora/GeoPlaneI.h>

namespace Facetta {

// One sphere of a manifold covering: the vertices it covers, its local plane
// and, later, its deformation field. Neighbours are named by sphere id, so a
// neighbour released in the meantime is simply no longer found.
struct ManifoldSphere {
    using Point3 = Numerix::PointT<double, 3>;

    ManifoldSphere() = default;
    ManifoldSphere(const Point3& center, double radius) : m_center(center), m_radius(radius) { updateBox(); }
    ManifoldSphere(const ManifoldSphere&) = delete;
    ManifoldSphere& operator=(const ManifoldSphere&) = delete;

    Point3 m_center;
    double m_radius = 0.0;
    std::unordered_set<std::int32_t> m_vtxset;
    std::unordered_set<std::int32_t> m_neighbors;       // ids of spheres on the same sheet
    std::unique_ptr<Vectora::GeoPlaneI> m_plane;        // local plane, may be null
    std::unique_ptr<Flexora::VolumeFunctionI> m_volFunc;  // deformation field, may be null
    bool m_fewPoints = false;  // fewer than 20 vertices at the last plane fit
    Point3 m_normal;           // plane normal along the vertex normals; zero before the first fit
    std::array<double, 6> m_box{};  // x min, x max, y min, y max, z min, z max
    bool m_checked = false;
    bool m_valid = false;
    double m_flatness = 0.0;  // smallest over middle eigenvalue of the last fit
    std::int32_t m_id = -1;   // given by the surface when the sphere joins it

    // The box follows the centre and the radius.
    void updateBox() {
        for (int a = 0; a < 3; ++a) {
            m_box[static_cast<std::size_t>(2 * a)] = m_center[a] - m_radius;
            m_box[static_cast<std::size_t>(2 * a + 1)] = m_center[a] + m_radius;
        }
    }
};

} // namespace Facetta
