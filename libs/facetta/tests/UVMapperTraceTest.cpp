// Trace frames of the UV mappers and the flattener with tracing switched on.
#include "UVMapperTestMeshes.h"

#include <facetta/PolyABFUVMapperI.h>
#include <facetta/PolyFlattenerI.h>
#include <facetta/PolyGDUVMapperI.h>

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

using namespace FacettaUVMapperTest;

namespace {

TEST(UVMapperTrace, TracedRunsWriteTheirFrames) {
    Numerix::LogCapture capture("Facetta::PolyGDUVMapper::*;Facetta::PolyABFUVMapper::*;"
                                "Facetta::PolyFlattener_ShapeMatching::*",
                                0);
    TriMesh cap = bumpyCap(3, 10);
    MeshPtr mesh = toMesh(cap);
    std::unique_ptr<Facetta::PolyGDUVMapperI> gd(Facetta::PolyGDUVMapperI::createGDUVMapper());
    gd->setPolyHedron(*mesh);
    gd->setMaxIteration(2);
    EXPECT_EQ(std::unique_ptr<Facetta::ResultUVMappingI>(gd->execute())->getStatus(), 0);
    std::unique_ptr<Facetta::PolyABFUVMapperI> abf(Facetta::PolyABFUVMapperI::createABFUVMapper());
    abf->setPolyHedron(allFaces(*mesh));
    EXPECT_EQ(std::unique_ptr<Facetta::ResultUVMappingI>(abf->execute())->getStatus(), 0);
    std::vector<std::int32_t> ids;
    std::vector<Point2> layout;
    EXPECT_EQ(Facetta::PolyFlattenerI::create()->execute(*mesh, ids, layout), 0);

    for (const wchar_t* line :
         {L"--- begin Facetta::PolyGDUVMapper::execute ---", L"--- end snapout pre_uv_coordinate ---",
          L"--- begin Facetta::PolyGDUVMapper::estimateInverseLaplaceTransform ---", L"--- end snapout pst_uv_coordinate ---",
          L"--- end Facetta::PolyGDUVMapper::execute ---", L"begin iteration 0.", L"valF:",
          L"--- end snapout as obj file ---", L"--- end snapout neighbor info ---", L"--- end snapout Gradient F ---", L"return status = 0",
          L"--- begin Facetta::PolyFlattener_ShapeMatching::execute ---", L"max_residual:", L"status:0\ttotal_process_time:"})
        EXPECT_TRUE(capture.contains(line)) << std::wstring(line).size();
}

} // namespace
