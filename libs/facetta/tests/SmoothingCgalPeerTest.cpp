// Smoothing quality beside CGAL's shape smoothing (mean-curvature flow) and
// its angle-and-area smoothing on the same seeded noisy sphere and cube: the
// RMS distances to the clean shapes are reported for both; only our own
// quality bounds are asserted. (Without the Ceres library CGAL performs the
// angle part of its angle-and-area smoothing only.)

#define CGAL_EIGEN3_ENABLED 1

#include "SmoothTestMeshes.h"

#include <facetta/FormsmithSmoothingI.h>
#include <facetta/PolyHedronOperator.h>

#include <CGAL/Polygon_mesh_processing/angle_and_area_smoothing.h>
#include <CGAL/Polygon_mesh_processing/smooth_shape.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using smoothtest::Point3;
using K = CGAL::Simple_cartesian<double>;
using CgalMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The same mesh as a CGAL surface mesh; vertex i becomes vertex index i.
CgalMesh toCgal(const Facetta::PolyHedronI& mesh) {
    CgalMesh out;
    for (const Point3& p : smoothtest::positions(mesh)) out.add_vertex(K::Point_3(p[0], p[1], p[2]));
    std::int32_t f = -1;
    std::int32_t ids[4];
    while (mesh.getNextFace(f) == 0) {
        int count = 0;
        mesh.getVerticesOfFace(f, count, ids, true);
        out.add_face(CgalMesh::Vertex_index(static_cast<unsigned>(ids[0])),
                     CgalMesh::Vertex_index(static_cast<unsigned>(ids[1])),
                     CgalMesh::Vertex_index(static_cast<unsigned>(ids[2])));
    }
    return out;
}

// CGAL's result written back into a copy of our mesh, so that one measure serves both.
void fromCgal(const CgalMesh& cgal, Facetta::PolyHedronI& mesh) {
    for (auto v : cgal.vertices()) {
        const K::Point_3& p = cgal.point(v);
        mesh.getPointCloudI()->setCoordinatesOfPoint(static_cast<std::int32_t>(v.idx()), Point3(p.x(), p.y(), p.z()),
                                                     true);
    }
}

struct Shape {
    std::string name;
    std::function<smoothtest::MeshPtr()> clean;
    std::function<double(const Facetta::PolyHedronI&)> rms;
};

TEST(SmoothingCgalPeer, NoiseRemovalBesideCgal) {
    const std::vector<Shape> shapes{
        {"sphere", [] { return smoothtest::sphere(4); },
         [](const Facetta::PolyHedronI& m) { return smoothtest::rmsToSphere(m, 1.0); }},
        {"cube", [] { return smoothtest::cube(0.1); }, smoothtest::rmsToCube},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        auto noisy = s.clean();
        smoothtest::addNoise(*noisy, 0.2, 31);
        const double before = s.rms(*noisy);
        auto copy = [&] { return smoothtest::MeshPtr(Facetta::PolyHedronFactory::createPolyHedron(*noisy, true)); };

        auto smoothed = copy();
        ASSERT_EQ(Facetta::PolyHedronOperator::smooth(*smoothed, 30, {}, 1e6, 1, 1e6, 20), 0);
        auto denoised = copy();
        ASSERT_EQ(Valto::FormsmithSmoothingI::create(denoised.get(), 2, 3, 10, 30.0, false)->execute(), 0);

        auto shapeFlow = copy();
        CgalMesh cgal = toCgal(*noisy);
        PMP::smooth_shape(cgal, 1e-4, PMP::parameters::number_of_iterations(10));
        fromCgal(cgal, *shapeFlow);
        auto angleArea = copy();
        cgal = toCgal(*noisy);
        PMP::angle_and_area_smoothing(cgal, PMP::parameters::number_of_iterations(10).do_project(false));
        fromCgal(cgal, *angleArea);

        const double ours = s.rms(*smoothed), denoiser = s.rms(*denoised);
        const double cgalShape = s.rms(*shapeFlow), cgalAngle = s.rms(*angleArea);
        RecordProperty(s.name + "_rms_noisy", std::to_string(before));
        RecordProperty(s.name + "_rms_smoother", std::to_string(ours));
        RecordProperty(s.name + "_rms_denoiser", std::to_string(denoiser));
        RecordProperty(s.name + "_rms_cgal_smooth_shape", std::to_string(cgalShape));
        RecordProperty(s.name + "_rms_cgal_angle_and_area", std::to_string(cgalAngle));
        std::printf("%s rms: noisy %.5f, smoother %.5f, denoiser %.5f, CGAL smooth_shape %.5f, "
                    "CGAL angle_and_area_smoothing %.5f\n",
                    s.name.c_str(), before, ours, denoiser, cgalShape, cgalAngle);
        EXPECT_LT(ours, 0.6 * before);
        EXPECT_LT(denoiser, 0.75 * before);
    }
}

} // namespace
