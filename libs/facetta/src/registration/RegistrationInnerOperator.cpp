#include "registration/RegistrationInnerOperator.h"

#include "registration/CorrespondenceSearch.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

namespace Facetta {

namespace {

using Registration::BVHNearestTraceToolS;
using Registration::CorrespondS;
using Point3 = Numerix::PointT<double, 3>;

// The statics' mark of a point that must not be paired.
constexpr std::int32_t kMarkAttribute = 10002;
constexpr const char* kName = "Facetta::RegistrationInnerOperator::getCorrespondences";
constexpr std::size_t kMinThreaded = 101;

// Every tool that will run needs its tracer.
bool toolsReady(const std::vector<BVHNearestTraceToolS>& tools, std::size_t used) {
    for (std::size_t k = 0; k < used; ++k)
        if (!tools[k].tracer) return false;
    return true;
}

int markIndex(const PointCloudI* cloud, bool rejectMarked) {
    int index = -1;
    if (rejectMarked && cloud && !cloud->isEnabledAttribute(kMarkAttribute, &index)) index = -1;
    return index;
}

} // namespace

int RegistrationInnerOperator::getCorrespondences(const std::vector<Point3>& source,
                                                  const Registration::TargetPolyHedronInfoS& target, double radius,
                                                  bool rejectMarked, std::vector<BVHNearestTraceToolS>& tools,
                                                  std::vector<CorrespondS>& pairs) {
    TraceScope trace(kName);
    if (tools.empty()) return trace.result(ePolyBadArgument);
    if (!target.polyHedron || !target.faceTree) return trace.result(ePolyBadArgument);
    const PointCloudI* cloud = target.polyHedron->getPointCloudI();
    const bool threaded = source.size() >= kMinThreaded && tools.size() > 1;
    const std::size_t used = threaded ? tools.size() : 1;
    if (!toolsReady(tools, used) || !cloud) return trace.result(ePolyBadArgument);
    pairs.clear();
    pairs.resize(source.size());
    for (std::size_t k = 0; k < used; ++k) {
        tools[k].tracer->setNormalRequired(true);
        tools[k].tracer->setMaxDistanceEnabled(true);
        tools[k].tracer->setMaxDistance(radius);
    }
    auto* normals = const_cast<std::vector<Point3>*>(&target.faceNormals);
    Registration::runSplit(
        source.size(), tools, kMinThreaded, trace, L"getCorrespondences_multiThread",
        [&](std::size_t begin, std::size_t end, BVHNearestTraceToolS& tool) {
            const int mark = markIndex(cloud, rejectMarked);
            for (std::size_t i = begin; i < end; ++i) {
                CorrespondS& c = pairs[i];
                tool.tracer->setQueryPoint(source[i]);
                tool.hits.clear();
                if (target.faceTree->search(tool.tracer, normals) != 0 || tool.hits.empty()) continue;
                const NearestResultS& hit = tool.hits.front();
                if (!Registration::acceptMeshHit(*cloud, mark, hit)) continue;
                c.isValid = true;
                c.sourcePoint = &source[i];
                c.targetPoint = Point3(hit.point[0], hit.point[1], hit.point[2]);
                c.targetNormal = hit.hasNormal ? Point3(hit.normal[0], hit.normal[1], hit.normal[2])
                                               : Point3(0.0, 0.0, 0.0);
            }
        });
    return trace.result(0);
}

int RegistrationInnerOperator::getCorrespondences(const std::vector<Point3>& source,
                                                  const Registration::TargetPointCloudInfoS& target, double radius,
                                                  bool rejectMarked, std::vector<BVHNearestTraceToolS>& tools,
                                                  std::vector<CorrespondS>& pairs) {
    TraceScope trace(kName);
    if (tools.empty()) return trace.result(ePolyBadArgument);
    if (!target.pointCloud || !target.pointTree) return trace.result(ePolyBadArgument);
    const PointCloudI* cloud = target.pointCloud;
    const bool threaded = source.size() >= kMinThreaded && tools.size() > 1;
    const std::size_t used = threaded ? tools.size() : 1;
    if (!toolsReady(tools, used)) return trace.result(ePolyBadArgument);
    pairs.clear();
    pairs.resize(source.size());
    for (std::size_t k = 0; k < used; ++k) {
        tools[k].tracer->setMaxDistanceEnabled(true);
        tools[k].tracer->setMaxDistance(radius);
    }
    Registration::runSplit(
        source.size(), tools, kMinThreaded, trace, L"getCorrespondences_multiThread",
        [&](std::size_t begin, std::size_t end, BVHNearestTraceToolS& tool) {
            const int mark = markIndex(cloud, rejectMarked);
            for (std::size_t i = begin; i < end; ++i) {
                CorrespondS& c = pairs[i];
                tool.tracer->setQueryPoint(source[i]);
                tool.hits.clear();
                if (target.pointTree->search(tool.tracer) != 0 || tool.hits.empty()) continue;
                const NearestResultS& hit = tool.hits.front();
                if (mark >= 0) {
                    PointAttributeU value{};
                    if (cloud->getAttributeByIndex(hit.id1, mark, value, true) != 0) continue;
                    if (value.iValue == Registration::kBoundaryMark) continue;
                }
                c.isValid = true;
                c.sourcePoint = &source[i];
                c.targetPoint = Point3(hit.point[0], hit.point[1], hit.point[2]);
                c.targetNormal = hit.id1 >= 0 && static_cast<std::size_t>(hit.id1) < target.pointNormals.size()
                                     ? target.pointNormals[static_cast<std::size_t>(hit.id1)]
                                     : Point3(0.0, 0.0, 0.0);
            }
        });
    return trace.result(0);
}

} // namespace Facetta
