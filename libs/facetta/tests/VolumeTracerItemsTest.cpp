// Items handed to the volume tracers outside a search, before a start gave
// them a container and a mesh: refused with a status, judged unpassed.

#include <facetta/BVHBoxTracerI.h>
#include <facetta/BVHConeTracerI.h>
#include <facetta/BVHCylinderTracerI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHFanTracerI.h>
#include <facetta/BVHPipeTracerI.h>
#include <facetta/BVHPlaneTracerI.h>
#include <facetta/BVHPrismTracerI.h>
#include <facetta/BVHPyramidTracerI.h>
#include <facetta/BVHSplitPlaneTracerI.h>
#include <facetta/BVHTabCylTracerI.h>
#include <facetta/VolumeResultS.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Facetta;

const std::vector<std::int32_t> kIds{0, 1};

template <class Kind, class Tracer>
void refusesUnstarted(Tracer& tracer, const char* name) {
    Kind& kind = tracer;
    std::vector<VolumeResultS> hits;
    tracer.setResultContainer(nullptr);
    EXPECT_EQ(kind.traceAll(kIds), -9) << name;
    tracer.setResultContainer(&hits);
    std::vector<bool> passed{true};
    kind.judge(kIds, passed);
    EXPECT_EQ(passed, (std::vector<bool>{false, false})) << name;
    EXPECT_TRUE(hits.empty()) << name;
}

template <class Tracer>
void facesRefused(Tracer* made, const char* name) {
    std::unique_ptr<Tracer> tracer(made);
    refusesUnstarted<BVHCompositableFaceTracerI>(*tracer, name);
    BVHFaceTracerI& faces = *tracer;
    EXPECT_EQ(faces.traceItems(kIds, nullptr), -9) << name;
    tracer->setResultContainer(nullptr);
    EXPECT_EQ(faces.traceItems(kIds, nullptr), -9) << name;
}

template <class Tracer>
void pointsRefused(Tracer* made, const char* name) {
    std::unique_ptr<Tracer> tracer(made);
    refusesUnstarted<BVHCompositablePointTracerI>(*tracer, name);
    BVHPointTracerI& points = *tracer;
    EXPECT_EQ(points.traceItems(kIds), -9) << name;
    tracer->setResultContainer(nullptr);
    EXPECT_EQ(points.traceItems(kIds), -9) << name;
}

TEST(VolumeTracers, ItemsBeforeAStartAreRefused) {
    facesRefused(BVHFactory::createBVHBoxTracer(), "box");
    facesRefused(BVHFactory::createBVHPrismTracer(), "prism");
    facesRefused(BVHFactory::createBVHPyramidTracer(), "pyramid");
    facesRefused(BVHFactory::createBVHConeTracer(), "cone");
    facesRefused(BVHFactory::createBVHCylinderTracer(), "cylinder");
    facesRefused(BVHFactory::createBVHSplitPlaneTracer(), "split plane");
    facesRefused(BVHFactory::createBVHPlaneTracer(), "plane");
    facesRefused(BVHFactory::createBVHFanTracer(), "fan");
    facesRefused(BVHFactory::createBVHTabCylTracer(), "curtain");

    pointsRefused(BVHFactory::createBVHBoxTracer(), "box");
    pointsRefused(BVHFactory::createBVHPrismTracer(), "prism");
    pointsRefused(BVHFactory::createBVHPyramidTracer(), "pyramid");
    pointsRefused(BVHFactory::createBVHConeTracer(), "cone");
    pointsRefused(BVHFactory::createBVHCylinderTracer(), "cylinder");
    pointsRefused(BVHFactory::createBVHSplitPlaneTracer(), "split plane");
    pointsRefused(BVHFactory::createBVHPlaneTracer(), "plane");
    pointsRefused(BVHFactory::createBVHPipeTracer(), "pipe");
}

} // namespace
