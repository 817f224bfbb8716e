#include "mesh/TraceScope.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Facetta::TraceScope;
using Numerix::LogCapture;
using Lines = std::vector<std::wstring>;

namespace {

int tracedOperation(int status) {
    TraceScope trace("Facetta::PolyHedron::flipTriangleEdge");
    if (status < 0) {
        trace.stepFailed(L"getAdjacentFacesOfEdge", status);
        return trace.result(status);
    }
    trace.info(L"vid1/2= %d/%d", 3, 4);
    return trace.result(status);
}

} // namespace

TEST(TraceScope, BeginEndFrameWithTheStatus) {
    struct Case {
        const char* patterns;
        int status;
        Lines expected;
    };
    const Case cases[] = {
        {"", 0, {}},
        {"Facetta::PolyHedron::*", 0,
         {L"--- begin Facetta::PolyHedron::flipTriangleEdge ---", L"vid1/2= 3/4", L"niStat = 0",
          L"--- end Facetta::PolyHedron::flipTriangleEdge ---"}},
        {"Facetta::PolyHedron::flipTriangleEdge", -9,
         {L"--- begin Facetta::PolyHedron::flipTriangleEdge ---", L"getAdjacentFacesOfEdge() was failed. niStat = -9",
          L"niStat = -9", L"--- end Facetta::PolyHedron::flipTriangleEdge ---"}},
    };
    for (const Case& c : cases) {
        LogCapture capture(c.patterns, 0);
        EXPECT_EQ(tracedOperation(c.status), c.status);
        EXPECT_EQ(capture.texts(), c.expected) << c.patterns;
    }
}

TEST(TraceScope, EnterExitForm) {
    LogCapture capture("Facetta::*", 0);
    {
        TraceScope trace("Facetta::PolyHedron::flipTriangleEdge", TraceScope::EnterExit);
        trace.enter(L"vid1/2= %d/%d", 1, 2);
        trace.exit(L"status= %d, oModifiedFaces.size= %d", 0, 2);
        TraceScope bare("Facetta::getLoopsToFill", TraceScope::EnterExit);
        bare.enter();
    }
    EXPECT_EQ(capture.texts(), (Lines{L"enter PolyHedron::flipTriangleEdge. vid1/2= 1/2",
                                      L"exit PolyHedron::flipTriangleEdge. status= 0, oModifiedFaces.size= 2",
                                      L"enter getLoopsToFill."}));
}

TEST(TraceScope, UnwindingWritesOnlyTheEndFrame) {
    LogCapture capture("Facetta::*", 0);
    EXPECT_THROW(
        {
            TraceScope trace("Facetta::PolyRemesher::execute");
            trace.result(0);
            throw std::runtime_error("cancel");
        },
        std::runtime_error);
    EXPECT_EQ(capture.texts(), (Lines{L"--- begin Facetta::PolyRemesher::execute ---",
                                      L"--- end Facetta::PolyRemesher::execute ---"}));
}

TEST(TraceScope, FailuresThatMustBeRecordedIgnoreTracing) {
    LogCapture capture("", 0);
    TraceScope trace("Facetta::PolyHedron::mergePolyHedron");
    EXPECT_FALSE(trace.on());
    trace.error(L"Invarid VertexID specified.");
    Facetta::logAlways(5, L"PolyHedron::mergePolyHedron->BVHPoint::create. status= %d", -10);
    EXPECT_EQ(capture.texts(), (Lines{L"PolyHedron::mergePolyHedron->BVHPoint::create. status= -10"}));
}
