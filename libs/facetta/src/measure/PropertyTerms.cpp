#include "measure/PropertyTerms.h"
#include "mesh/WorkerThreads.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <numerix/LoggerI.h>

#include <omp.h>

#include <string>

namespace Facetta::PropertyTerms {

namespace {

// Below this many faces a pass runs on the calling thread: small shells of
// the per-shell loop would otherwise each start a nested team.
constexpr std::int64_t kParallelFaces = 2048;

} // namespace

FaceList::FaceList(const PolyHedronI& mesh_, const std::vector<std::int32_t>* ids_, bool effectiveOnly_)
    : mesh(mesh_), ids(ids_), effectiveOnly(effectiveOnly_), slots(mesh_.getNumberOfFaceSlots()) {
    if (const auto* own = dynamic_cast<const PolyHedron*>(&mesh)) {
        records = own->faceTable().data();
        if (!own->deletedFaces().empty()) deleted = &own->deletedFaces();
        direct = true;
    }
    if (const PointCloudI* cloud = mesh.getPointCloudI()) points = cloud->getPointArray().data();
}

bool FaceList::effective(std::int32_t f) const {
    if (direct) return !deleted || !deleted->contains(f);
    return mesh.isEffectiveFace(f);
}

namespace {

// One gravity term per axis, divided by s.
inline void addGravity(const Point3 (&p)[3], const Point3& c, double s, double area, const Point3& n, Point3& sum) {
    const Point3 a = p[0] - c, b = p[1] - p[0], d = p[2] - p[0];
    for (int k = 0; k < 3; ++k) {
        const double integral = area * (a[k] * a[k] / 2.0 + b[k] * b[k] / 12.0 + d[k] * d[k] / 12.0 +
                                        b[k] * d[k] / 12.0 + a[k] * b[k] / 3.0 + a[k] * d[k] / 3.0);
        sum[k] += n[k] * integral / s;
    }
}

} // namespace

// Every pass keeps its thread's sums in locals and stores them in the
// thread's slot at the end: the slots lie side by side, and writing them on
// every face would pass their cache line between the threads. The sums, and
// their order, are those of adding into the slots directly.

FaceSums facePass(const FaceList& faces, const Point3& c, double scale) {
    const std::int64_t count = faces.size();
    const int threads = openMpThreads();
    std::vector<FaceSums> slots(static_cast<std::size_t>(threads));
    const bool gravity = scale != 0.0;
#pragma omp parallel num_threads(threads) if (count >= kParallelFaces)
    {
        FaceSums own;
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < count; ++i) {
            Point3 p[3];
            if (!faces.corners(i, p)) continue;
            Point3 n;
            double a = 0.0;
            normalAndArea(p, n, a);
            own.volume += (p[0] - c).dot(n) * a;
            own.area += a;
            own.surface += (p[0] + p[1] + p[2]) * a;
            if (gravity) addGravity(p, c, scale, a, n, own.gravity);
        }
        slots[static_cast<std::size_t>(omp_get_thread_num())] = own;
    }
    FaceSums sums;
    for (const FaceSums& slot : slots) {
        sums.volume += slot.volume;
        sums.area += slot.area;
        sums.surface += slot.surface;
        sums.gravity += slot.gravity;
    }
    return sums;
}

FaceSums volumePass(const FaceList& faces, const Point3& c, bool surface, std::vector<double>& areas,
                    std::vector<Point3>& normals) {
    const std::int64_t count = faces.size();
    areas.assign(static_cast<std::size_t>(count), 0.0);
    normals.assign(static_cast<std::size_t>(count), Point3());
    const int threads = openMpThreads();
    std::vector<FaceSums> slots(static_cast<std::size_t>(threads));
#pragma omp parallel num_threads(threads) if (count >= kParallelFaces)
    {
        FaceSums own;
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < count; ++i) {
            Point3 p[3];
            if (!faces.corners(i, p)) continue;
            Point3 n;
            double a = 0.0;
            normalAndArea(p, n, a);
            areas[static_cast<std::size_t>(i)] = a;
            normals[static_cast<std::size_t>(i)] = n;
            own.volume += (p[0] - c).dot(n) * a;
            if (surface) {
                own.area += a;
                own.surface += (p[0] + p[1] + p[2]) * a;
            }
        }
        slots[static_cast<std::size_t>(omp_get_thread_num())] = own;
    }
    FaceSums sums;
    for (const FaceSums& slot : slots) {
        sums.volume += slot.volume;
        sums.area += slot.area;
        sums.surface += slot.surface;
    }
    return sums;
}

FaceSums surfacePass(const FaceList& faces, const std::vector<double>& areas) {
    const std::int64_t count = faces.size();
    const int threads = openMpThreads();
    std::vector<FaceSums> slots(static_cast<std::size_t>(threads));
#pragma omp parallel num_threads(threads) if (count >= kParallelFaces)
    {
        FaceSums own;
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < count; ++i) {
            Point3 p[3];
            if (!faces.corners(i, p)) continue;
            const double a = areas[static_cast<std::size_t>(i)];
            own.area += a;
            own.surface += (p[0] + p[1] + p[2]) * a;
        }
        slots[static_cast<std::size_t>(omp_get_thread_num())] = own;
    }
    FaceSums sums;
    for (const FaceSums& slot : slots) {
        sums.area += slot.area;
        sums.surface += slot.surface;
    }
    return sums;
}

Point3 gravityPass(const FaceList& faces, const Point3& c, double s, const std::vector<double>& areas,
                   const std::vector<Point3>& normals) {
    const std::int64_t count = faces.size();
    const int threads = openMpThreads();
    std::vector<Point3> slots(static_cast<std::size_t>(threads));
#pragma omp parallel num_threads(threads) if (count >= kParallelFaces)
    {
        Point3 own;
#pragma omp for schedule(static)
        for (std::int64_t i = 0; i < count; ++i) {
            Point3 p[3];
            if (!faces.corners(i, p)) continue;
            addGravity(p, c, s, areas[static_cast<std::size_t>(i)], normals[static_cast<std::size_t>(i)], own);
        }
        slots[static_cast<std::size_t>(omp_get_thread_num())] = own;
    }
    Point3 sum;
    for (const Point3& slot : slots) sum += slot;
    return sum;
}

double setBox(PolyPropertyS& record, const Box3& box) {
    record.box = box;
    record.size = box.isEmpty() ? Point3() : cleaned(box.getMax() - box.getMin());
    return record.size[0] * record.size[1] * record.size[2];
}

void setSurface(PolyPropertyS& record, const FaceSums& sums) {
    record.area = sums.area;
    record.surfaceCenter = sums.area != 0.0 ? sums.surface / (3.0 * sums.area) : record.referencePoint;
}

void setGravity(PolyPropertyS& record, const FaceList& faces, double s, const std::vector<double>& areas,
                const std::vector<Point3>& normals) {
    if (record.isSolid && (record.volume > kZero || record.volume < -kZero)) {
        // The terms are scaled by the box volume while summed; a flat box
        // leaves them unscaled, which gives the same centre.
        const double scale = gravityScale(s);
        record.gravityCenter =
            record.referencePoint + gravityPass(faces, record.referencePoint, scale, areas, normals) *
                                        (scale / record.volume);
    } else {
        record.gravityCenter = record.surfaceCenter;
    }
}

void setGravity(PolyPropertyS& record, const Point3& gravity, double s) {
    if (record.isSolid && (record.volume > kZero || record.volume < -kZero))
        record.gravityCenter = record.referencePoint + gravity * (gravityScale(s) / record.volume);
    else
        record.gravityCenter = record.surfaceCenter;
}

void clean(PolyPropertyS& record) {
    record.area = cleaned(record.area);
    record.surfaceCenter = cleaned(record.surfaceCenter);
    record.gravityCenter = cleaned(record.gravityCenter);
    record.size = cleaned(record.size);
}

bool addBoundaries(PolyPropertyS& record, const std::vector<PolyLoopI*>& loops, const std::vector<PolyLineI*>& lines) {
    bool allZero = true;
    for (const PolyLoopI* loop : loops) {
        std::vector<std::int32_t> ids;
        loop->getVertexIds(ids);
        record.boundaryLoops.push_back(std::move(ids));
        if (!loop->isZeroArea()) allZero = false;
    }
    for (const PolyLineI* line : lines) {
        std::vector<std::int32_t> ids;
        line->getIdsOfPoints(ids);
        for (std::size_t j = 1; j < ids.size(); ++j) record.openEdges.emplace_back(ids[j - 1], ids[j]);
    }
    return allZero;
}

bool stopAt(PolyProgressManagerI* progress, int percent) {
    if (!progress) return false;
    if (progress->checkStopRequest()) return true;
    progress->updateProgress(percent);
    return false;
}

void logResult(const char* key, const wchar_t* prefix, const PolyPropertyS& r) {
    LoggerI& log = GetLogger(nullptr);
    if (!log.isEnabled(key)) return;
    const std::wstring p(prefix);
    auto line = [&](const wchar_t* format, auto... args) {
        log.printLine(eLogLevelInfo, (p + format).c_str(), args...);
    };
    line(L"area= %.12g, vol= %.12g, %s", r.area, r.volume, r.isSolid ? L"solid" : L"openShell");
    line(L"plx= %.12g, ply= %.12g, plz= %.12g", r.surfaceCenter[0], r.surfaceCenter[1], r.surfaceCenter[2]);
    if (r.isSolid)
        line(L"gx= %.12g, gy= %.12g, gz= %.12g", r.gravityCenter[0], r.gravityCenter[1], r.gravityCenter[2]);
    line(L"size= %.12g, %.12g, %.12g", r.size[0], r.size[1], r.size[2]);
    line(L"face= %d, shell= %d, loop= %zd, openBnd= %zd, pcloud=%p, edge= %d", static_cast<int>(r.numberOfFaces),
         static_cast<int>(r.numberOfShells), static_cast<std::ptrdiff_t>(r.boundaryLoops.size()),
         static_cast<std::ptrdiff_t>(r.openEdges.size()), static_cast<const void*>(r.pointCloud),
         static_cast<int>(r.numberOfEdges));
    line(L"emean/emax/emin= %.12g / %.12g / %.12g", r.meanEdgeLength, r.maxEdgeLength, r.minEdgeLength);
    if (log.getLogLevel() > eLogLevelDetail2) return;
    for (std::size_t i = 0; i < r.boundaryLoops.size(); ++i) {
        std::wstring text = L"boundary[" + std::to_wstring(i) + L"] (";
        for (std::size_t j = 0; j < r.boundaryLoops[i].size(); ++j)
            text += (j ? L" " : L"") + std::to_wstring(r.boundaryLoops[i][j]);
        text += L")";
        log.printLine(eLogLevelDetail2, L"%s", text.c_str());
    }
    std::wstring text = L"openEdges{";
    for (std::size_t j = 0; j < r.openEdges.size(); ++j)
        text += L" <" + std::to_wstring(r.openEdges[j].first) + L" " + std::to_wstring(r.openEdges[j].second) + L">";
    text += L"}";
    log.printLine(eLogLevelDetail2, L"%s", text.c_str());
}

} // namespace Facetta::PropertyTerms
