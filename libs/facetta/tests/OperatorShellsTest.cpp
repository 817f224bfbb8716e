#include "QueryShapes.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyHedronOperator;
using Facetta::PolyShellI;
using Facetta::SubPolyS;
using Ids = std::vector<std::int32_t>;
using Partition = std::set<Ids>;

struct Shells {
    std::vector<PolyShellI*> list;
    ~Shells() {
        for (auto* s : list) delete s;
    }
};

SubPolyS wholeOf(Facetta::PolyHedronI& mesh) {
    SubPolyS sub;
    sub.mMasterSP = &mesh;
    mesh.getAllIdOfFace(sub.mFaceIds);
    return sub;
}

Partition partitionOf(const std::vector<PolyShellI*>& shells) {
    Partition p;
    for (const PolyShellI* s : shells) {
        Ids faces;
        s->getAllFace(faces);
        std::sort(faces.begin(), faces.end());
        p.insert(faces);
    }
    return p;
}

// The same faces as a CGAL surface mesh, split by its edge-connected components.
Partition cgalPartition(const Facetta::PolyHedronI& mesh) {
    using Kernel = CGAL::Simple_cartesian<double>;
    using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
    Mesh sm;
    std::map<std::int32_t, Mesh::Vertex_index> vertexOf;
    std::map<Mesh::Face_index, std::int32_t> faceIdOf;
    Ids faces;
    mesh.getAllIdOfFace(faces);
    for (std::int32_t f : faces) {
        Ids ids;
        mesh.getVerticesOfFace(f, ids, true);
        std::vector<Mesh::Vertex_index> corners;
        for (std::int32_t v : ids) {
            auto it = vertexOf.find(v);
            if (it == vertexOf.end()) {
                const double* p = mesh.getPointerOfPoint(v);
                it = vertexOf.emplace(v, sm.add_vertex(Kernel::Point_3(p[0], p[1], p[2]))).first;
            }
            corners.push_back(it->second);
        }
        const Mesh::Face_index face = sm.add_face(corners);
        EXPECT_NE(face, Mesh::null_face());
        faceIdOf[face] = f;
    }
    auto component = sm.add_property_map<Mesh::Face_index, std::size_t>("f:cc", 0).first;
    const std::size_t count = CGAL::Polygon_mesh_processing::connected_components(sm, component);
    std::vector<Ids> groups(count);
    for (Mesh::Face_index face : sm.faces()) groups[component[face]].push_back(faceIdOf[face]);
    Partition p;
    for (Ids& g : groups) {
        std::sort(g.begin(), g.end());
        p.insert(g);
    }
    return p;
}

// Several pieces in one mesh: two spheres, a grid with a face removed, a tetrahedron.
MeshPtr makePieces() {
    auto mesh = makeSphere(2);
    std::vector<MeshPtr> pieces;
    pieces.push_back(makeSphere(1, 0.5));
    pieces.push_back(makeGrid(4, 3, Point3(5, 0, 0)));
    pieces.push_back(makeTetrahedron(Point3(-5, 0, 0)));
    for (const MeshPtr& piece : pieces) EXPECT_EQ(mesh->mergePolyHedron(piece.get(), false, nullptr, 0.0), 0);
    return mesh;
}

TEST(OperatorShells, PartitionMatchesCgalComponents) {
    auto pieces = makePieces();
    pieces->deleteFace(pieces->getNumberOfFaceSlots() - 1, false, nullptr, true);
    // A strip cut in two by removing its middle faces.
    auto strip = FacettaMeshTest::makeStrip(6);
    strip->deleteFace(6, false, nullptr, true);
    strip->deleteFace(7, false, nullptr, true);
    for (Facetta::PolyHedronI* mesh : {pieces.get(), strip.get()}) {
        Shells shells;
        ASSERT_EQ(PolyHedronOperator::getShells(shells.list, wholeOf(*mesh), false), 0);
        EXPECT_EQ(partitionOf(shells.list), cgalPartition(*mesh));
    }
    Shells pieceShells;
    ASSERT_EQ(PolyHedronOperator::getShells(pieceShells.list, wholeOf(*pieces), false), 0);
    ASSERT_EQ(pieceShells.list.size(), 4u);
    int closed = 0;
    for (const PolyShellI* s : pieceShells.list) closed += s->isClosed() ? 1 : 0;
    EXPECT_EQ(closed, 2);  // the two spheres; the grid is open, the tetrahedron lost a face
}

TEST(OperatorShells, ConnectivityClosureAndFailures) {
    // Two triangles sharing only vertex 0.
    auto bowTie = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {{0, 1, 2}, {0, 3, 4}});
    Shells byEdge, byVertex;
    ASSERT_EQ(PolyHedronOperator::getShells(byEdge.list, wholeOf(*bowTie), false), 0);
    ASSERT_EQ(PolyHedronOperator::getShells(byVertex.list, wholeOf(*bowTie), true), 0);
    EXPECT_EQ(byEdge.list.size(), 2u);
    ASSERT_EQ(byVertex.list.size(), 1u);
    EXPECT_FALSE(byVertex.list[0]->isClosed());
    for (auto* s : byEdge.list) EXPECT_FALSE(s->isClosed());

    auto tetra = makeTetrahedron();
    SubPolyS sub = wholeOf(*tetra);
    Shells whole;
    ASSERT_EQ(PolyHedronOperator::getShells(whole.list, sub, false), 0);
    ASSERT_EQ(whole.list.size(), 1u);
    EXPECT_TRUE(whole.list[0]->isClosed());
    sub.mFaceIds = {0, 1, 2, 1};  // three faces, one listed twice
    Shells part;
    ASSERT_EQ(PolyHedronOperator::getShells(part.list, sub, false), 0);
    ASSERT_EQ(part.list.size(), 1u);
    EXPECT_FALSE(part.list[0]->isClosed());
    EXPECT_EQ(part.list[0]->getNumberOfFaces(), 3);

    Shells failed;
    sub.mFaceIds.clear();
    EXPECT_EQ(PolyHedronOperator::getShells(failed.list, sub, false), -1);
    sub.mFaceIds = {0, 77};
    EXPECT_EQ(PolyHedronOperator::getShells(failed.list, sub, false), -9);
}

} // namespace
