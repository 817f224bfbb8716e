// The remesher's defaults, option checks and target-length normalisation,
// and the small records the simplifier and the remesher share.
#include "BVHTestMeshes.h"
#include "remesh/MeshToolCountS.h"
#include "remesh/MeshToolPointS.h"
#include "remesh/MeshToolQuadS.h"
#include "remesh/PolyRemesher.h"
#include "remesh/RemeshLengthRangeS.h"

#include <facetta/PolyHedronI.h>
#include <facetta/ResultRemeshingI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Facetta::PolyRemesher;
using Facetta::RemeshLengthRangeS;

TEST(RemesherSetup, Defaults) {
    const PolyRemesher r;
    EXPECT_DOUBLE_EQ(r.getFeatureAngle(), 0.7853981633974483);
    const RemeshLengthRangeS& range = r.getLengthRange();
    EXPECT_FALSE(range.adaptive);
    EXPECT_EQ(range.fraction, 1.0);
    EXPECT_TRUE(std::isnan(range.shortest));
    EXPECT_EQ(range.longest, 0.4);
    EXPECT_TRUE(std::isnan(r.getDiffusionThreshold()));
    EXPECT_EQ(r.getTolerances()[0], 0.01);
    EXPECT_EQ(r.getTolerances()[1], 0.01);
    EXPECT_EQ(r.getIterationCount(), 10);
    EXPECT_EQ(r.getKeepBoundaryVertices(), 0);
    EXPECT_EQ(r.getKeepBoundaryEdges(), 0);
    EXPECT_EQ(r.getCollapseOnFeature(), 0);
    EXPECT_EQ(r.getFeatureAttributeId(), -1);
    EXPECT_EQ(r.getFeatureComparator(), nullptr);
    EXPECT_EQ(r.getDataPacket().m_stInpSubPgn.mMasterSP, nullptr);
    EXPECT_FALSE(r.getDataPacket().region);
}

TEST(RemesherSetup, SettersRefuseOutOfRangeValues) {
    PolyRemesher r;
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double value;
        bool accepted;
    };
    const Case lengths[] = {{"positive", 0.3, true}, {"zero", 0.0, false}, {"negative", -1.0, false},
                            {"nan", nan, false}};
    for (const Case& c : lengths) {
        EXPECT_EQ(r.setTargetUpperEdgeLength(c.value), c.accepted) << c.name;
        EXPECT_EQ(r.setTargetLowerEdgeLength(c.value), c.accepted) << c.name;
    }
    EXPECT_EQ(r.getLengthRange().longest, 0.3);
    EXPECT_EQ(r.getLengthRange().shortest, 0.3);

    const Case weights[] = {{"zero", 0.0, true}, {"half", 0.5, true}, {"one", 1.0, false}, {"negative", -0.1, false},
                            {"nan", nan, false}};
    for (const Case& c : weights) EXPECT_EQ(r.setRelaxationWeight(c.value), c.accepted) << c.name;
    EXPECT_EQ(r.getLengthRange().fraction, 0.5);

    const Case thresholds[] = {{"one", 1.0, true}, {"small", 0.1, true}, {"zero", 0.0, false},
                               {"above one", 1.5, false}, {"nan", nan, false}};
    for (const Case& c : thresholds) EXPECT_EQ(r.setDiffusionThreshold(c.value), c.accepted) << c.name;
    EXPECT_EQ(r.getDiffusionThreshold(), 0.1);

    EXPECT_TRUE(r.setFeatureAngle(90.0, 0));
    EXPECT_DOUBLE_EQ(r.getFeatureAngle(), 3.141592653589793 / 2.0);
    EXPECT_TRUE(r.setFeatureAngle(0.25, 1));
    EXPECT_EQ(r.getFeatureAngle(), 0.25);
    EXPECT_FALSE(r.setFeatureAngle(30.0, 2));
    EXPECT_FALSE(r.setFeatureAngle(-1.0, 0));
    EXPECT_EQ(r.getFeatureAngle(), 0.25);

    const double good[2] = {0.1, 0.2}, bad[2] = {0.1, 0.0};
    EXPECT_TRUE(r.setTolerances(good));
    EXPECT_FALSE(r.setTolerances(bad));
    EXPECT_FALSE(r.setTolerances(nullptr));
    EXPECT_EQ(r.getTolerances()[1], 0.2);

    EXPECT_TRUE(r.setIterationCount(3));
    EXPECT_FALSE(r.setIterationCount(0));
    EXPECT_EQ(r.getIterationCount(), 3);

    r.setKeepBoundary(1, 0);
    r.setCollapseOnFeature(1);
    EXPECT_EQ(r.getKeepBoundaryVertices(), 1);
    EXPECT_EQ(r.getKeepBoundaryEdges(), 0);
    EXPECT_EQ(r.getCollapseOnFeature(), 1);
}

TEST(RemesherSetup, LengthRangeNormalisation) {
    struct Case {
        double longest, shortest;
        bool adaptive;
        double wantLongest, wantShortest, bound, returned;
    };
    const Case cases[] = {
        {0.4, 0.4, false, 0.4, 0.4, 0.00016, 0.00016},
        {0.1, 0.4, true, 0.4, 0.125, 0.125 * 0.125 / 1000.0, 0.125 * 0.125 / 1000.0},
        {1.0, 0.9, false, 1.0625, 1.0625, 1.0625 * 1.0625 / 1000.0, 1.0625 * 1.0625 / 1000.0},
        {4.0, 4.0, false, 4.0, 4.0, 0.01, 0.016},
        {1.0, 0.1, true, 1.0, 0.125, 0.000015625, 0.000015625},
    };
    for (const Case& c : cases) {
        RemeshLengthRangeS range;
        range.longest = c.longest;
        range.shortest = c.shortest;
        EXPECT_DOUBLE_EQ(range.normalize(), c.returned);
        EXPECT_EQ(range.adaptive, c.adaptive) << c.longest << " " << c.shortest;
        EXPECT_DOUBLE_EQ(range.longest, c.wantLongest);
        EXPECT_DOUBLE_EQ(range.shortest, c.wantShortest);
        EXPECT_DOUBLE_EQ(range.bound, c.bound);
        EXPECT_DOUBLE_EQ(range.splitSquared, std::pow(c.wantLongest * 4.0 / 3.0, 2));
        EXPECT_DOUBLE_EQ(range.collapseSquared, std::pow(c.wantShortest * 0.8, 2));
    }
}

TEST(RemesherSetup, ExecuteRefusesMissingSettings) {
    auto mesh = bvhtest::bumpySphere(6, 12, 1u).build();
    auto run = [](PolyRemesher& r, bool wantMesh) {
        std::unique_ptr<Facetta::ResultRemeshingI> result(r.execute(nullptr));
        EXPECT_TRUE(result);
        Facetta::PolyHedronI* out = nullptr;
        const bool hasMesh = result && result->getPolyHedron(out) && out;
        EXPECT_EQ(hasMesh, wantMesh);
        std::unique_ptr<Facetta::PolyHedronI> owned(hasMesh ? out : nullptr);
        return result ? result->getStatus() : 0;
    };
    PolyRemesher r;
    EXPECT_EQ(run(r, false), -1);  // no input
    r.setTargetPolygon(mesh.get());
    EXPECT_EQ(run(r, false), -1);  // lower length and diffusion threshold unset
    ASSERT_TRUE(r.setTargetLowerEdgeLength(0.1));
    EXPECT_EQ(run(r, false), -1);  // diffusion threshold still unset
    ASSERT_TRUE(r.setDiffusionThreshold(0.8));
    EXPECT_EQ(run(r, true), 0);

    Facetta::SubPolyS region;
    region.mMasterSP = mesh.get();
    region.mFaceIds = {0, 1, 2};
    r.setTargetPolygon(region);
    EXPECT_TRUE(r.getDataPacket().region);
    EXPECT_EQ(r.getDataPacket().m_stInpSubPgn.mFaceIds.size(), 3u);
    EXPECT_EQ(r.getDataPacket().m_stInpSubPgn.mMasterSP, mesh.get());
    std::unique_ptr<Facetta::RemesherI> asInterface(Facetta::createRemesher());  // deleted through the interface
    EXPECT_TRUE(asInterface);
}

TEST(MeshToolRecords, PointQuadAndCount) {
    const double xyz[3] = {1.0, 2.0, 3.0};
    const Facetta::MeshToolPointS zero, three(4.0, 5.0, 6.0), fromArray(xyz), fromNull(static_cast<const double*>(nullptr));
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0);
    EXPECT_EQ(three.z, 6.0);
    EXPECT_EQ(fromArray.y, 2.0);
    EXPECT_EQ(fromNull.x, 0.0);
    const Facetta::MeshToolPointS copy(three);
    EXPECT_EQ(copy.x, 4.0);
    const Facetta::MeshToolQuadS quad;
    for (auto v : quad.values) EXPECT_EQ(v, 0u);
    EXPECT_EQ((Facetta::MeshToolCountS{200, 3}.percentage()), 1);
    EXPECT_EQ((Facetta::MeshToolCountS{3, 2}.percentage()), 66);
    EXPECT_EQ((Facetta::MeshToolCountS{0, 5}.percentage()), 0);
}

} // namespace
