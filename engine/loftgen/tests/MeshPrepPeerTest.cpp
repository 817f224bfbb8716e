// Mesh preparation against independent mesh libraries: welded counts (admesh,
// assimp), sharp edges (CGAL) and the butterfly split (OpenMesh).
#include "MeshPrepFixtures.h"
#include "meshprep/Curvature.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/MeshNeigh.h"
#include "meshprep/PolygonProp.h"
#include "meshprep/SharpEdge.h"
#include "meshprep/Subdivision.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Monge_via_jet_fitting.h>
#include <CGAL/Polygon_mesh_processing/detect_features.h>
#include <CGAL/Surface_mesh.h>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Subdivider/Uniform/ModifiedButterFlyT.hh>
#include <admesh/stl.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace meshfix;

struct Holder {
    MeshData m;
    ~Holder() { mesh3FreMeshData(&m); }
};

std::string asciiStl(const std::vector<double>& tri) {
    std::ostringstream os;
    os.precision(17);
    os << "solid t\n";
    for (std::size_t t = 0; t < tri.size() / 9; ++t) {
        os << "facet normal 0 0 0\nouter loop\n";
        for (int k = 0; k < 3; ++k) {
            os << "vertex " << tri[9 * t + 3 * k] << " " << tri[9 * t + 3 * k + 1] << " " << tri[9 * t + 3 * k + 2]
               << "\n";
        }
        os << "endloop\nendfacet\n";
    }
    os << "endsolid t\n";
    return os.str();
}

const std::vector<std::pair<const char*, std::vector<double>>>& fixtures() {
    static const std::vector<std::pair<const char*, std::vector<double>>> f = {
        {"cube", cube()}, {"fine cube", fineCube(5)}, {"sphere", sphere(2.0, 24, 12)}, {"torus", torus(3, 1, 20, 10)},
        {"open grid", grid(7)}};
    return f;
}

TEST(MeshPrepPeer, WeldedVertexCountsMatchAdmeshAndAssimp) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "loftgen-peer-weld";
    std::filesystem::create_directories(dir);
    for (const auto& [name, tri] : fixtures()) {
        Holder h;
        std::vector<double> copy = tri;
        ASSERT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(copy.size() / 9), copy.data(), &h.m), 0) << name;
        const int ours = liveCounts(h.m).vertices;

        const std::string text = asciiStl(tri);
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFileFromMemory(text.data(), text.size(), aiProcess_JoinIdenticalVertices,
                                                           "stl");
        ASSERT_NE(scene, nullptr) << name;
        ASSERT_EQ(scene->mNumMeshes, 1u);
        EXPECT_EQ(static_cast<int>(scene->mMeshes[0]->mNumVertices), ours) << name;

        const std::string file = (dir / "weld.stl").string();
        std::ofstream(file) << text;
        stl_file stl{};
        std::vector<char> path(file.begin(), file.end());
        path.push_back('\0');
        stl_open(&stl, path.data());
        ASSERT_FALSE(stl.error) << name;
        stl_check_facets_exact(&stl);  // neighbours first: the vertex sharing walks them
        stl_generate_shared_vertices(&stl);
        EXPECT_EQ(stl.stats.shared_vertices, ours) << name;
        EXPECT_EQ(stl.stats.number_of_facets, liveCounts(h.m).polygons) << name;
        stl_close(&stl);
    }
    std::filesystem::remove_all(dir);
}

TEST(MeshPrepPeer, SharpEdgesMatchCgal) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using SM = CGAL::Surface_mesh<K::Point_3>;
    for (const auto& [name, tri] : fixtures()) {
        Holder h;
        std::vector<double> copy = tri;
        ASSERT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(copy.size() / 9), copy.data(), &h.m), 0);
        std::vector<std::uint8_t> flags(h.m.numed);
        std::int32_t ours = 0;
        polyCalcSharpEdges(h.m, 30.0, &ours, flags.data());

        SM sm;
        std::vector<SM::Vertex_index> vi(h.m.numvx);
        for (int v = 0; v < h.m.numvx; ++v) {
            vi[v] = sm.add_vertex(K::Point_3(h.m.vxlist[v].x, h.m.vxlist[v].y, h.m.vxlist[v].z));
        }
        for (int p = 1; p < h.m.numlp; ++p) {
            std::vector<WalkStep> st(16);
            std::int32_t n = 0;
            ASSERT_EQ(meshWalkPolygon(h.m, p, 16, st.data(), &n), 0);
            sm.add_face(vi[st[0].start], vi[st[1].start], vi[st[2].start]);
        }
        auto feature = sm.add_property_map<SM::Edge_index, bool>("e:feature", false).first;
        CGAL::Polygon_mesh_processing::detect_sharp_edges(sm, 30.0, feature);
        int theirs = 0;
        for (auto e : sm.edges()) {
            theirs += feature[e] && !sm.is_border(e);
        }
        EXPECT_EQ(ours, theirs) << name;
        if (std::string(name) == "cube") {
            EXPECT_EQ(ours, 12);
        }
    }
}

// Double-precision points, so the two splits can agree to 1e-12.
struct DoubleTraits : OpenMesh::DefaultTraits {
    using Point = OpenMesh::Vec3d;
    using Normal = OpenMesh::Vec3d;
};

TEST(MeshPrepPeer, ButterflySplitMatchesOpenMesh) {
    using OM = OpenMesh::TriMesh_ArrayKernelT<DoubleTraits>;
    const std::vector<double> tri = torus(3, 1, 16, 10);  // every vertex valence 6
    Holder h;
    std::vector<double> copy = tri;
    ASSERT_EQ(mesh3GenDiv4MeshData(static_cast<std::int32_t>(copy.size() / 9), copy.data(), &h.m), 0);

    OM om;
    std::map<std::array<double, 3>, OM::VertexHandle> index;
    for (std::size_t t = 0; t < tri.size() / 9; ++t) {
        OM::VertexHandle f[3];
        for (int k = 0; k < 3; ++k) {
            const std::array<double, 3> p{tri[9 * t + 3 * k], tri[9 * t + 3 * k + 1], tri[9 * t + 3 * k + 2]};
            // the fixture repeats shared corners bit for bit
            auto it = index.find(p);
            if (it == index.end()) {
                it = index.emplace(p, om.add_vertex(OM::Point(p[0], p[1], p[2]))).first;
            }
            f[k] = it->second;
        }
        om.add_face(f[0], f[1], f[2]);
    }
    OpenMesh::Subdivider::Uniform::ModifiedButterflyT<OM> butterfly;
    butterfly.attach(om);
    butterfly(1);
    butterfly.detach();
    ASSERT_EQ(static_cast<int>(om.n_faces()), liveCounts(h.m).polygons);
    ASSERT_EQ(static_cast<int>(om.n_vertices()), liveCounts(h.m).vertices);
    int matched = 0;
    for (auto v : om.vertices()) {
        const auto p = om.point(v);
        double best = 1e100;
        for (int i = 0; i < h.m.numvx; ++i) {
            const MeshVrtx& x = h.m.vxlist[i];
            best = std::min(best, std::fabs(x.x - p[0]) + std::fabs(x.y - p[1]) + std::fabs(x.z - p[2]));
        }
        EXPECT_LT(best, 1e-12);
        matched += best < 1e-12;
    }
    EXPECT_EQ(matched, static_cast<int>(om.n_vertices()));
}

TEST(MeshPrepPeer, VertexCurvaturesAgreeWithJetFitting) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Fitting = CGAL::Monge_via_jet_fitting<K>;
    const double R = 2.0;
    Holder h;
    std::vector<double> tri = sphere(R, 64, 32);
    ASSERT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), &h.m), 0);
    std::vector<std::uint8_t> flags(h.m.numed, 0), vflag(h.m.numvx);
    std::vector<float> kpair(2 * h.m.numvx), d1(3 * h.m.numvx), d2(3 * h.m.numvx);
    double lo = 0, hi = 0, mean = 0;
    polyCalcEdgeLength(h.m, &lo, &hi, &mean);
    ASSERT_EQ(poly2CalcCurvatureVrtxProp(h.m, flags.data(), 2.5 * mean, vflag.data(), kpair.data(), d1.data(),
                                         d2.data()),
              0);
    std::vector<std::int32_t> ring(h.m.numvx);
    int compared = 0;
    for (int v = 0; v < h.m.numvx; v += 37) {
        if (std::fabs(h.m.vxlist[v].z) > 0.8 * R || !vflag[v]) {
            continue;
        }
        std::int32_t count = 0;
        ASSERT_EQ(polyGetNeighVrtx(h.m, v, 2, h.m.numvx, &count, ring.data()), 0);
        std::vector<K::Point_3> pts;
        for (int k = 0; k < count; ++k) {
            const MeshVrtx& x = h.m.vxlist[ring[k]];
            pts.emplace_back(x.x, x.y, x.z);
        }
        Fitting fit;
        const Fitting::Monge_form monge = fit(pts.begin(), pts.end(), 2, 2);
        const double jet1 = std::fabs(monge.principal_curvatures(0));
        const double jet2 = std::fabs(monge.principal_curvatures(1));
        EXPECT_NEAR(jet1, 1 / R, 0.02 / R) << v;  // the jet fit itself is within 2 %
        // the edge-angle tensor of single vertices scatters a few per cent around it
        EXPECT_NEAR(std::fabs(kpair[2 * v + 1]), jet1, 0.08 * jet1) << v;
        EXPECT_NEAR(std::fabs(kpair[2 * v]), jet2, 0.08 * jet2) << v;
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

TEST(MeshPrepPeer, SmoothedStlReadsBackInAssimp) {
    const auto dir = std::filesystem::temp_directory_path() / "loftgen-peer-smoothed";
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    Holder h;
    std::vector<double> tri = sphere(1.0, 16, 8);
    ASSERT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), &h.m), 0);
    std::vector<float> area(h.m.numlp), cen(3 * h.m.numlp), norm(3 * h.m.numlp);
    BasProp bas;
    bas.area = area.data();
    bas.cen = cen.data();
    bas.norm = norm.data();
    SmoothPara sp{};
    sp.init_smoothing = 3;
    sp.numloop = 1;
    sp.neigh = 1;
    sp.outflg = 1;
    std::vector<std::uint8_t> flags(h.m.numed, 0);
    ASSERT_EQ(srfit2CalcPolygonProp(h.m, flags.data(), 1, &sp, &bas), 0);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile((dir / "smoothed.stl").string(), aiProcess_JoinIdenticalVertices);
    std::filesystem::current_path(old);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->mNumMeshes, 1u);
    EXPECT_EQ(static_cast<int>(scene->mMeshes[0]->mNumFaces), liveCounts(h.m).polygons);
    std::filesystem::remove_all(dir);
}

} // namespace
