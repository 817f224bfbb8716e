// The registrator's packets, curvature sampling, first search radius and its
// correspondence searches.
#include "registration/PolyRegistrator.h"

#include "registration/CorrespondenceSearch.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <set>
#include <unordered_set>

namespace Facetta {

namespace {

// The registrator's boundary mark.
constexpr std::int32_t kBoundaryAttribute = 0;
constexpr std::size_t kMinThreaded = 101;
// Fewer than 3 source points or samples.
constexpr int kTooFewPoints = -14;

PointAttributeU intValue(std::int32_t v) {
    PointAttributeU value{};
    value.iValue = v;
    return value;
}

} // namespace

int PolyRegistrator::getTargetDataPaket(const SubPolyS& target, bool useFaces, TargetDataPaketS& out) {
    TraceScope trace("Facetta::PolyRegistrator::getTargetDataPaket");
    PolyHedronI* mesh = target.mMasterSP;
    if (!mesh || (useFaces && target.mFaceIds.empty()) || !mesh->getPointCloudI()) {
        trace.failure(L"argument error.");
        return ePolyBadArgument;
    }
    out.mesh = mesh;
    out.cloud = mesh->getPointCloudI();
    delete out.faceTree;
    out.faceTree = nullptr;
    const PointAttributeU one = intValue(1), eight = intValue(Registration::kBoundaryMark);
    int status = out.cloud->enableAttribute(kBoundaryAttribute, &one);
    // Enabling keeps the values of an earlier run, whose boundary may have
    // been another one: start every point unmarked.
    if (status == 0) status = out.cloud->setAttributeToAllPoints(kBoundaryAttribute, one);
    if (status != 0) {
        trace.failure(L"[line:%d] enableAttribute() was failed. niStat = %d", __LINE__, status);
        return status;
    }
    out.faceNormals.assign(static_cast<std::size_t>(std::max(0, mesh->getNumberOfFaceSlots())),
                           Numerix::PointT<double, 3>(0.0, 0.0, 0.0));
    std::unordered_set<std::int32_t> boundary;
    status = useFaces ? PolyHedronOperator::getExteriorVertices(target, boundary) : mesh->getExteriorVertices(boundary);
    if (status != 0) return status;
    for (const std::int32_t v : boundary)
        if ((status = out.cloud->setAttribute(v, kBoundaryAttribute, eight, true)) != 0) return status;
    SubPolyS withNormal;
    withNormal.mMasterSP = mesh;
    auto take = [&](std::int32_t f) {
        if (f < 0 || static_cast<std::size_t>(f) >= out.faceNormals.size()) return;
        if (mesh->getNormalOfFace(f, out.faceNormals[static_cast<std::size_t>(f)], nullptr) == 0)
            withNormal.mFaceIds.push_back(f);
    };
    if (useFaces) {
        for (const std::int32_t f : target.mFaceIds) take(f);
    } else {
        for (std::int32_t f = -1; mesh->getNextFace(f) == 0;) take(f);
    }
    try {
        out.faceTree = BVHFactory::createBVHFace(withNormal);
    } catch (const std::bad_alloc&) {
        out.faceTree = nullptr;
    }
    if (!out.faceTree) {
        trace.failure(L"[line:%d] memory allocation for o_stTgtDatPkt.m_cTgtBVHFacP was failed.", __LINE__);
        return ePolyAllocationFailed;
    }
    return out.faceTree->create(10, INT_MAX, 1);
}

int PolyRegistrator::getSourceDataPaket(const SubPolyS& source, bool useFaces, SourceDataPaketS& out) {
    TraceScope trace("Facetta::PolyRegistrator::getSourceDataPaket");
    PolyHedronI* mesh = source.mMasterSP;
    if (!mesh || (useFaces && source.mFaceIds.empty()) || !mesh->getPointCloudI()) {
        trace.failure(L"argument error.");
        return ePolyBadArgument;
    }
    std::vector<std::int32_t> vertices;
    int status = useFaces ? PolyHedronOperator::getVerticesIncludedInFaces(source, vertices)
                          : PolyHedronOperator::getVerticesIncludedInFaces(*mesh, vertices);
    if (status != 0) {
        trace.failure(L"[line:%d] getVerticesIncludedInFaces() was failed. niIst = %d", __LINE__, status);
        return status;
    }
    std::set<PolyEdgeS> edges;
    status = useFaces ? PolyHedronOperator::getExteriorEdges(source, edges) : mesh->getExteriorEdges(edges);
    if (status != 0) {
        trace.failure(L"[line:%d] getExteriorEdges() was failed. niIst = %d", __LINE__, status);
        return status;
    }
    std::unordered_set<std::int32_t> boundary;
    for (const PolyEdgeS& e : edges) {
        boundary.insert(e.mVtxIdA[0]);
        boundary.insert(e.mVtxIdA[1]);
    }
    out.mesh = mesh;
    out.cloud = mesh->getPointCloudI();
    out.points.clear();
    out.curvatures.clear();
    const PointAttributeU one = intValue(1), eight = intValue(Registration::kBoundaryMark);
    if ((status = out.cloud->enableAttribute(kBoundaryAttribute, &one)) != 0) {
        trace.failure(L"[line:%d] initAttributes() was failed. niIst = %d", __LINE__, status);
        return status;
    }
    trace.info(L"--- begin get point curverture ---");
    trace.info(L"number of vertex : %d", static_cast<int>(vertices.size()));
    out.points.reserve(vertices.size());
    out.curvatures.reserve(vertices.size());
    for (const std::int32_t v : vertices) {
        Numerix::PointT<double, 3> p;
        if ((status = out.cloud->getCoordinatesOfPoint(v, p.data(), true)) != 0) {
            trace.failure(L"[line:%d] getCoordinatesOfPoint() was failed. niIst = %d", __LINE__, status);
            continue;
        }
        if (boundary.count(v)) {
            if ((status = out.cloud->setAttribute(v, kBoundaryAttribute, eight, true)) != 0) {
                trace.failure(L"[line:%d] initAttributes() was failed. niIst = %d", __LINE__, status);
                return status;
            }
            out.points.push_back(p);
            out.curvatures.push_back(0.0);
            continue;
        }
        double k[2] = {0.0, 0.0};
        Numerix::PointT<double, 3> directions[2];
        if ((status = mesh->getCurvatureOfVertex(v, k, directions)) != 0) {
            trace.failure(L"[line:%d] getCurvatureOfVertex() was failed. niIst = %d", __LINE__, status);
            continue;
        }
        out.points.push_back(p);
        out.curvatures.push_back(std::max(std::fabs(k[0]), std::fabs(k[1])));
    }
    trace.info(L"--- end get point curverture ---");
    if (out.points.size() < 3) {
        trace.failure(L"too few points.");
        return kTooFewPoints;
    }
    return 0;
}

int PolyRegistrator::samplingByPointFeature(const SourceDataPaketS& source, const RegistratorSettingS& settings,
                                            std::vector<int>& samples) {
    samples.clear();
    const std::size_t n = source.points.size();
    const std::size_t quota = static_cast<std::size_t>(std::max(0, settings.samplingNumber));
    if (n <= quota) {
        for (std::size_t i = 0; i < n; ++i) samples.push_back(static_cast<int>(i));
        return samples.size() < 3 ? kTooFewPoints : 0;
    }
    double lo = 0.0, hi = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = source.curvatures[i];
        if (i == 0 || c < lo) lo = c;
        hi = std::max(hi, c);
    }
    const double t = std::min(settings.featureCurvature, lo + 2.0 * (hi - lo) / 3.0);
    std::size_t high = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (source.curvatures[i] > t) ++high;
    const std::size_t low = n - high;
    std::size_t qH = static_cast<std::size_t>(0.7 * settings.samplingNumber);
    std::size_t qL = static_cast<std::size_t>(0.3 * settings.samplingNumber);
    // Step per class; 0 means the class takes no sample (its quota is 0).
    std::size_t sH = 1, sL = 1;
    if (high > qH) {
        sH = qH ? high / qH : 0;
    } else {
        qL += qH - high;
    }
    if (low > qL) sL = qL ? low / qL : 0;
    std::size_t countH = 0, countL = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool feature = source.curvatures[i] > t;
        std::size_t& counter = feature ? countH : countL;
        const std::size_t step = feature ? sH : sL;
        if (step == 0) continue;
        if (++counter % step == 0) {
            counter = 0;
            samples.push_back(static_cast<int>(i));
        }
    }
    return samples.size() < 3 ? kTooFewPoints : 0;
}

int PolyRegistrator::getInitialRadius(const std::vector<int>& samples, const SourceDataPaketS& source,
                                      const TargetDataPaketS& target, double& radius, double& minRadius) {
    TraceScope trace("Facetta::PolyRegistrator::getInitialRadius");
    if (!target.mesh || !target.faceTree) return ePolyBadArgument;
    int count = 0;
    double mean = 0.0, maximum = 0.0, minimum = 0.0;
    int status = target.mesh->getLengthOfEdges(count, mean, maximum, minimum);
    if (status != 0) return status;
    const double floorRadius = maximum > 5.0 * mean ? mean : maximum;
    std::unique_ptr<BVHNearestTracerI> tracer;
    try {
        tracer.reset(BVHFactory::createBVHNearestTracer());
    } catch (const std::bad_alloc&) {
    }
    if (!tracer) return ePolyAllocationFailed;
    std::vector<NearestResultS> hits;
    tracer->setResultContainer(&hits);
    tracer->setMaxDistanceEnabled(false);
    const std::size_t step = std::max<std::size_t>(1, samples.size() / 10);
    auto* normals = const_cast<std::vector<Numerix::PointT<double, 3>>*>(&target.faceNormals);
    double sum = 0.0;
    std::size_t queries = 0;
    for (std::size_t k = 0; k < samples.size(); k += step + 1) {
        const int index = samples[k];
        if (index < 0 || static_cast<std::size_t>(index) >= source.points.size()) return ePolyBadArgument;
        tracer->setQueryPoint(source.points[static_cast<std::size_t>(index)]);
        hits.clear();
        if ((status = target.faceTree->search(tracer.get(), normals)) != 0) return status;
        if (hits.empty()) return ePolyDegenerate;
        sum += hits.front().distance;
        ++queries;
    }
    if (queries == 0) return ePolyDegenerate;
    radius = std::max(5.0 * sum / static_cast<double>(queries), floorRadius);
    minRadius = floorRadius;
    trace.info(L"o_dRad = %.4f", radius);
    return 0;
}

namespace {

// The search over query points given by index into the packet (sample
// indices) or as a list; point(i) is the i-th query point, index(i) the
// sample index written into the record (or -1 for none).
template <class PointOf, class IndexOf>
int registSearch(std::size_t n, PointOf pointOf, IndexOf indexOf, const TargetDataPaketS& target, double radius,
                 bool rejectBoundary, PolyRegistrator::Tools& tools, PolyRegistrator::Pairs& pairs,
                 const wchar_t* label) {
    TraceScope trace("Facetta::PolyRegistrator::getRegistCorrespondences");
    if (tools.empty() || !target.faceTree || !target.cloud) return ePolyBadArgument;
    const bool threaded = n >= kMinThreaded && tools.size() > 1;
    const std::size_t used = threaded ? tools.size() : 1;
    for (std::size_t k = 0; k < used; ++k)
        if (!tools[k].tracer) return ePolyBadArgument;
    pairs.clear();
    pairs.resize(n);
    for (std::size_t k = 0; k < used; ++k) {
        tools[k].tracer->setNormalRequired(true);
        tools[k].tracer->setMaxDistanceEnabled(true);
        tools[k].tracer->setMaxDistance(radius);
    }
    int mark = -1;
    if (!target.cloud->isEnabledAttribute(kBoundaryAttribute, &mark)) mark = -1;
    auto* normals = const_cast<std::vector<Numerix::PointT<double, 3>>*>(&target.faceNormals);
    Registration::runSplit(n, tools, kMinThreaded, trace, label,
                           [&](std::size_t begin, std::size_t end, Registration::BVHNearestTraceToolS& tool) {
                               for (std::size_t i = begin; i < end; ++i) {
                                   const Numerix::PointT<double, 3>* p = pointOf(i);
                                   if (!p) continue;
                                   tool.tracer->setQueryPoint(*p);
                                   tool.hits.clear();
                                   if (target.faceTree->search(tool.tracer, normals) != 0 || tool.hits.empty())
                                       continue;
                                   const NearestResultS& hit = tool.hits.front();
                                   if (rejectBoundary && !Registration::acceptMeshHit(*target.cloud, mark, hit, true))
                                       continue;
                                   Registration::CorrespondS& c = pairs[i];
                                   c.isValid = true;
                                   c.sourcePoint = p;
                                   c.targetPoint = Numerix::PointT<double, 3>(hit.point[0], hit.point[1], hit.point[2]);
                                   c.targetNormal = hit.hasNormal ? Numerix::PointT<double, 3>(
                                                                        hit.normal[0], hit.normal[1], hit.normal[2])
                                                                  : Numerix::PointT<double, 3>(0.0, 0.0, 0.0);
                                   const int index = indexOf(i);
                                   if (index >= 0) c.sampleIndex = index;
                               }
                           });
    return 0;
}

} // namespace

int PolyRegistrator::getRegistCorrespondences_Index(const std::vector<int>& samples, const SourceDataPaketS& source,
                                                    const TargetDataPaketS& target, double radius, Tools& tools,
                                                    Pairs& pairs) {
    return registSearch(
        samples.size(),
        [&](std::size_t i) -> const Numerix::PointT<double, 3>* {
            const int s = samples[i];
            return s >= 0 && static_cast<std::size_t>(s) < source.points.size() ? &source.points[static_cast<std::size_t>(s)]
                                                                                : nullptr;
        },
        [&](std::size_t i) { return samples[i]; }, target, radius, true, tools, pairs,
        L"getRegistCorrespondencesFromNearestPoint_Index");
}

int PolyRegistrator::getRegistCorrespondences_Point(const std::vector<Point3>& points, const TargetDataPaketS& target,
                                                    double radius, bool rejectBoundary, Tools& tools, Pairs& pairs) {
    return registSearch(
        points.size(), [&](std::size_t i) { return &points[i]; }, [](std::size_t) { return -1; }, target, radius,
        rejectBoundary, tools, pairs, L"getRegistCorrespondencesFromNearestPoint_Point");
}

} // namespace Facetta
