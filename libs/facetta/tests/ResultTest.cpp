#include "QueryShapes.h"

#include "mesh/PolyResultBoolean.h"
#include "mesh/PolyResultPolyHedron.h"
#include "mesh/PolyResultRemeshing.h"
#include "mesh/PolyResultSimplification.h"
#include "mesh/PolyResultUVMapping.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/ResultOffsetI.h>
#include <facetta/ResultPointCloudI.h>
#include <facetta/ResultPolyHedronI.h>
#include <facetta/ResultPolyLineI.h>
#include <facetta/SubCloudS.h>
#include <facetta/SubPolyS.h>

namespace {

using namespace FacettaQueryTest;
using namespace Facetta;


TEST(ResultHolders, MeshHolderOwnsUntilTaken) {
    ResultPolyHedronI* holder = createResultPolyHedron();
    EXPECT_EQ(holder->getStatus(), -12);
    PolyHedronI* mesh = reinterpret_cast<PolyHedronI*>(0x1);
    EXPECT_FALSE(holder->takePolyHedron(mesh));
    EXPECT_EQ(mesh, reinterpret_cast<PolyHedronI*>(0x1));
    auto made = makeTetrahedron();
    PolyHedronI* raw = made.release();
    holder->setPolyHedron(raw);
    holder->setPolyHedron(nullptr);  // ignored
    ASSERT_TRUE(holder->takePolyHedron(mesh));
    EXPECT_EQ(mesh, raw);
    EXPECT_FALSE(holder->takePolyHedron(mesh));
    delete mesh;

    // Held products are deleted with the holder (checked under the sanitizers).
    holder->setPolyHedron(makeTetrahedron().release());
    auto* sub = new SubPolyS;
    sub->mSubCloudP = new SubCloudS;
    holder->setSubPoly(sub);
    deleteResultPolyHedron(holder);
    deleteResultPolyHedron(nullptr);
}

TEST(ResultHolders, MeshHolderBuildsSubMesh) {
    PolyResultPolyHedron holder;
    EXPECT_FALSE(holder.appendFace(3));
    EXPECT_FALSE(holder.markSubPolyHeld());
    auto mesh = makeTetrahedron();
    ASSERT_TRUE(holder.beginSubPoly(mesh.get()));
    EXPECT_FALSE(holder.beginSubPoly(mesh.get()));
    EXPECT_TRUE(holder.appendFace(2));
    SubPolyS* sub = nullptr;
    EXPECT_FALSE(holder.takeSubPoly(sub));
    ASSERT_TRUE(holder.markSubPolyHeld());
    EXPECT_EQ(holder.getStatus(), 0);
    ASSERT_TRUE(holder.takeSubPoly(sub));
    EXPECT_EQ(sub->mFaceIds, std::vector<std::int32_t>{2});
    EXPECT_EQ(sub->mMasterSP, mesh.get());
    delete sub;
}

TEST(ResultHolders, CloudHolderKeepsEarlierCloudOnNull) {
    ResultPointCloudI* holder = createResultPointCloud();
    EXPECT_EQ(holder->getStatus(), -12);
    PointCloudI* cloud = PointCloudFactory::createPointCloud(3, 0);
    holder->setPointCloud(cloud);
    holder->setPointCloud(nullptr);
    PointCloudI* taken = nullptr;
    ASSERT_TRUE(holder->takePointCloud(taken));
    EXPECT_EQ(taken, cloud);
    delete taken;
    SubCloudS* subTaken = nullptr;
    EXPECT_FALSE(holder->takeSubCloud(subTaken));
    holder->setSubCloud(new SubCloudS);
    deleteResultPointCloud(holder);
}

TEST(ResultHolders, OffsetLineAndBooleanHolders) {
    std::unique_ptr<ResultOffsetI> offset(createResultOffset());
    EXPECT_EQ(offset->getStatus(), 0);
    EXPECT_FALSE(offset->hasSourcePolyHedron());
    PolyHedronI* mesh = nullptr;
    EXPECT_FALSE(offset->getPolyHedron(mesh));
    auto tetra = makeTetrahedron();
    PolyHedronI* raw = tetra.get();
    EXPECT_TRUE(offset->setPolyHedron(raw));
    EXPECT_TRUE(offset->getPolyHedron(mesh));
    EXPECT_EQ(mesh, raw);
    offset->setOffsetValue(0.25);
    EXPECT_EQ(offset->getOffsetValue(), 0.25);
    EXPECT_TRUE(offset->setSourcePolyHedron(raw));
    EXPECT_TRUE(offset->hasSourcePolyHedron());

    ResultPolyLineI* line = createResultPolyLine();
    PolyLineI* out = nullptr;
    EXPECT_FALSE(line->takePolyLine(out));
    deleteResultPolyLine(line);
    deleteResultPolyLine(nullptr);

    PolyResultBoolean boolean;
    EXPECT_EQ(boolean.getStatus(), -12);
    EXPECT_EQ(boolean.getOutputMode(), 1);
    std::unique_ptr<PolyHedronI> result;
    EXPECT_FALSE(boolean.takePolyHedron(result));
    boolean.setPolyHedron(makeTetrahedron());
    EXPECT_TRUE(boolean.takePolyHedron(result));
    EXPECT_TRUE(result);
    EXPECT_FALSE(boolean.takePolyHedron(result));
}

TEST(ResultHolders, FeatureEdgesAndStorageForwarders) {
    auto mesh = FacettaMeshTest::makeStrip(2);
    std::unique_ptr<EdgeStorageI> storage(createEdgeStorage());
    mesh->getEdges(*storage);
    EdgeAttributeU zero;
    zero.intValue = 0;
    storage->enableAttribute(2, &zero);
    std::int32_t id = -1;
    storage->getIdOfEdge(PolyEdgeS(0, 2), id);
    EdgeAttributeU flag;
    flag.intValue = 2;
    storage->setAttribute(id, 2, flag, true);
    storage->getIdOfEdge(PolyEdgeS(2, 3), id);
    flag.intValue = 4;
    storage->setAttribute(id, 2, flag, true);
    storage->getIdOfEdge(PolyEdgeS(3, 0), id);
    flag.intValue = 3;
    storage->setAttribute(id, 2, flag, true);

    PolyResultRemeshing remeshing;
    EXPECT_EQ(remeshing.getStatus(), 0);
    std::vector<PolyEdgeS> edges;
    std::vector<std::int32_t> ids;
    EXPECT_FALSE(remeshing.getFeatureEdges(edges));
    EXPECT_FALSE(remeshing.getVerticesOfEdges(ids));
    remeshing.setPolyHedron(mesh.get());
    remeshing.setEdgeStorage(std::move(storage));
    ASSERT_TRUE(remeshing.getFeatureEdges(edges));
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(edges, (std::vector<PolyEdgeS>{PolyEdgeS(2, 0), PolyEdgeS(3, 2)}));
    ASSERT_TRUE(remeshing.getVerticesOfEdges(ids));
    EXPECT_EQ(ids.size(), 6u);
    ASSERT_TRUE(remeshing.getFacesAroundEdges(ids));
    EXPECT_EQ(static_cast<int>(ids.size()), mesh->getNumberOfFaces());

    PolyResultSimplification simplification;
    EXPECT_FALSE(simplification.getFeatureEdges(edges));
    std::unique_ptr<EdgeStorageI> plain(createEdgeStorage({PolyEdgeS(1, 0)}));
    simplification.setEdgeStorage(std::move(plain));
    EXPECT_FALSE(simplification.getFeatureEdges(edges));  // attribute 2 not enabled
}

TEST(ResultHolders, UVMappingDefaults) {
    PolyResultUVMapping holder;
    EXPECT_EQ(holder.getStatus(), -12);
    EXPECT_EQ(holder.getScale(), 1.0);
    std::unique_ptr<Vectora::GeometricI> surface;
    EXPECT_FALSE(holder.takeSurface(surface));
    holder.vertexMap()[4] = 0;
    holder.vertexIds() = {4};
    IdMap map;
    holder.getVertexMap(map);
    EXPECT_EQ(map.at(4), 0);
    std::vector<std::int32_t> ids;
    holder.getVertexIds(ids);
    EXPECT_EQ(ids, std::vector<std::int32_t>{4});
}

} // namespace
