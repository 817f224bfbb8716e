#include "measure/PolyProperty.h"
#include "measure/PropertyTerms.h"
#include "mesh/TraceScope.h"
#include "mesh/WorkerThreads.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>
#include <numerix/LoggerI.h>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

namespace Facetta {

using namespace PropertyTerms;

namespace {

constexpr const char* kKey = "Facetta::PolyProperty::calculate";
constexpr const char* kShellKey = "Facetta::PolyProperty::calculateShellProperty";

void enter(const char* key, const wchar_t* text) {
    LoggerI& log = GetLogger(nullptr);
    if (log.isEnabled(key)) log.printLine(eLogLevelInfo, L"%s", text);
}

} // namespace

PolyPropertyI* createPolyProperty(const PolyHedronI& mesh) { return new PolyProperty(mesh); }

PolyProperty::PolyProperty(const PolyHedronI& mesh_) : mesh(mesh_), emptyBox(Box3::emptyBox()) {}

PolyProperty::~PolyProperty() {
    for (PolyShellI* shell : shells) delete shell;
}

void PolyProperty::forget() {
    for (PolyShellI* shell : shells) delete shell;
    shells.clear();
    property = PolyPropertyS();
    shellProperties.clear();
}

int PolyProperty::gatherShells(std::vector<PolyShellI*>* given) {
    forget();
    if (given) {
        for (const PolyShellI* shell : *given) {
            if (!shell || shell->referPolyHedron() != &mesh) return -1;
            PolyShellI* copy = PolyShellI::createPolyShell(*shell);
            if (!copy) return -9;
            shells.push_back(copy);
        }
        return 0;
    }
    const int status = mesh.getShells(shells, -1, nullptr, false);
    if (status < 0) {
        logAlways(eLogLevelError, L"PolyProperty::calculate: ERROR at PolyHedron::getShells. status= %d", status);
        return -9;
    }
    return 0;
}

int PolyProperty::calculate(PolyPropertyS& out, PolyProgressManagerI* progress, std::vector<PolyShellI*>* given) {
    enter(kKey, L"enter calculateProperty for PolyHedron.");
    if (!shells.empty() && property.box != emptyBox) {
        out = property;
        return out.isSolid ? 0 : 1;
    }
    out.reset();
    int status = gatherShells(given);
    if (status == 0 && stopAt(progress, 10)) status = 256;
    // A mesh without faces has nothing to measure.
    if (status == 0 && shells.empty()) status = -9;
    if (status == 0) {
        // One shell is the mesh itself, unless the caller handed in a shell
        // that covers only part of it.
        const bool wholeMesh =
            shells.size() == 1 && (!given || shells.front()->getNumberOfFaces() == mesh.getNumberOfFaces());
        status = wholeMesh ? calculateMesh(progress) : calculateShells(progress);
    }
    if (status != 0) {
        forget();
        return status;
    }
    out = property;
    logResult(kKey, L"\t", out);
    return out.isSolid ? 0 : 1;
}

int PolyProperty::calculate(std::vector<PolyPropertyS>& out, PolyProgressManagerI* progress,
                            std::vector<PolyShellI*>* given) {
    enter(kKey, L"enter calculateProperty for Shells.");
    if (!shells.empty() && !shellProperties.empty() &&
        std::none_of(shellProperties.begin(), shellProperties.end(),
                     [&](const PolyPropertyS& r) { return r.box == emptyBox; })) {
        if (&out != &shellProperties) out = shellProperties;
        return 0;
    }
    out.clear();
    int status = gatherShells(given);
    if (status == 0 && stopAt(progress, 10)) status = 256;
    if (status == 0 && shells.empty()) status = -9;
    if (status == 0) status = calculateShells(progress);
    if (status != 0) {
        forget();
        return status;
    }
    out = shellProperties;
    return 0;
}

int PolyProperty::calculateShells(PolyProgressManagerI* progress) {
    const int n = static_cast<int>(shells.size());
    shellProperties.assign(static_cast<std::size_t>(n), PolyPropertyS());
    const int mask = n < 8 ? 0 : (1 << (static_cast<int>(std::floor(std::log2(n))) - 2)) - 1;
    // 0 while running; the first of a stop (256) or a failed shell (-9) wins
    // and keeps the remaining shells from starting.
    std::atomic<int> shared{0};
    auto raise = [&](int value) {
        int expected = 0;
        shared.compare_exchange_strong(expected, value);
    };
    // Each shell's own face passes may run in parallel inside the shell loop.
    const bool outermost = !omp_in_parallel();
    const int nesting = omp_get_max_active_levels();
    if (outermost) omp_set_max_active_levels(2);
#pragma omp parallel for schedule(dynamic, 8) num_threads(openMpThreads())
    for (int i = 0; i < n; ++i) {
        if (shared.load() != 0) continue;
        if (calculateShellProperty(*shells[static_cast<std::size_t>(i)], shellProperties[static_cast<std::size_t>(i)]) !=
            0)
            raise(-9);
        if (progress && omp_get_thread_num() == 0 && (i & (mask >> 1)) == 0) {
            if (progress->checkStopRequest()) raise(256);
            progress->updateProgress(10 + 80 * (i + 1) / n);
        }
    }
    if (outermost) omp_set_max_active_levels(nesting);
    if (shared.load() != 0) return shared.load();
    return combineProperty(shellProperties, property) < 0 ? -9 : 0;
}

int PolyProperty::calculateMesh(PolyProgressManagerI* progress) {
    PolyPropertyS& r = property;
    r.reset();
    Point3 c;
    if (mesh.getGravityPoint(c) < 0) return -9;
    r.referencePoint = c;
    Box3 box = emptyBox;
    PolyHedronOperator::getBoundaryBox(mesh, box);
    const double s = setBox(r, box);
    r.numberOfShells = static_cast<std::int32_t>(shells.size());
    if (stopAt(progress, 20)) return 256;
    r.numberOfFaces = static_cast<std::int32_t>(shells.front()->getSubPoly().mFaceIds.size());

    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    int openCount = 0;
    const int loopStatus = mesh.getOutLoops(loops, &openCount, &lines, false);
    if (loopStatus >= 0) r.isSolid = addBoundaries(r, loops, lines);
    for (PolyLoopI* loop : loops) delete loop;
    for (PolyLineI* line : lines) delete line;
    if (loopStatus < 0) {
        logAlways(eLogLevelError, L"calculateProperty: ERROR at PolyHedron::getOutLoops. status= %d", loopStatus);
        return -9;
    }
    r.pointCloud = const_cast<PointCloudI*>(mesh.getPointCloudI());
    if (!r.boundaryLoops.empty()) r.lidVolume();
    if (stopAt(progress, 30)) return 256;

    // The gravity terms need nothing the volume pass does not have, so an
    // open surface aside they are summed in the same pass.
    const FaceList faces{mesh, nullptr, true};
    const FaceSums sums = facePass(faces, c, r.isSolid ? gravityScale(s) : 0.0);
    r.volume = sums.volume / 3.0;
    setSurface(r, sums);
    if (stopAt(progress, 50)) return 256;
    setGravity(r, sums.gravity, s);
    if (stopAt(progress, 80)) return 256;

    int count = 0;
    double mean = 0.0, longest = 0.0, shortest = 0.0;
    const int edgeStatus = mesh.getLengthOfEdges(count, mean, longest, shortest);
    if (edgeStatus < 0) {
        logAlways(eLogLevelError, L"calculateProperty: ERROR at PolyHedron::getLengthOfEdges. status= %d", edgeStatus);
        return -9;
    }
    r.numberOfEdges = count;
    r.meanEdgeLength = mean;
    r.maxEdgeLength = longest;
    r.minEdgeLength = shortest;
    if (stopAt(progress, 90)) return 256;
    clean(r);
    shellProperties.push_back(r);
    return 0;
}

int PolyProperty::calculateShellProperty(PolyShellI& shell, PolyPropertyS& r) {
    enter(kShellKey, L"enter calculateShellProperty.");
    r.reset();
    const PolyHedronI* owner = shell.referPolyHedron();
    std::vector<std::int32_t> vertices;
    if (!owner || !shell.getAllVertices(vertices)) return -9;
    Box3 box = Box3::emptyBox();
    Point3 sum;
    for (std::int32_t v : vertices) {
        Point3 p;
        if (owner->getCoordinatesOfPoint(v, p) != 0) return -9;
        sum += p;
        box.add(p);
    }
    r.referencePoint = sum / static_cast<double>(vertices.size());
    const double s = setBox(r, box);
    r.numberOfShells = 1;

    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    int openCount = 0;
    const int loopStatus = shell.getOutLoops(loops, &openCount, &lines, false);
    if (loopStatus < 0) {
        logAlways(eLogLevelError, L"calculateProperty: ERROR at PolyHedron::getOutLoops. status= %d", loopStatus);
        return -9;
    }
    // The shell keeps its loops and polylines.
    r.isSolid = addBoundaries(r, loops, lines);
    r.pointCloud = const_cast<PointCloudI*>(owner->getPointCloudI());
    if (!r.boundaryLoops.empty()) r.lidVolume();
    const std::vector<std::int32_t>& faceIds = shell.getSubPoly().mFaceIds;
    r.numberOfFaces = static_cast<std::int32_t>(faceIds.size());

    const FaceList faces{*owner, &faceIds, true};
    const FaceSums sums = facePass(faces, r.referencePoint, r.isSolid ? gravityScale(s) : 0.0);
    r.volume = sums.volume / 3.0;
    setSurface(r, sums);
    setGravity(r, sums.gravity, s);

    std::set<PolyEdgeS> edges;
    for (std::int64_t i = 0; i < faces.size(); ++i) {
        const std::int32_t f = faces.at(i);
        if (f < 0) continue;
        const PolygonFaceS& face = faces.record(f);
        edges.emplace(face[0], face[1]);
        edges.emplace(face[1], face[2]);
        edges.emplace(face[2], face[0]);
    }
    double total = 0.0, longest = -kHuge, shortest = kHuge;
    for (const PolyEdgeS& e : edges) {
        const double length = (Point3(faces.point(e[0])) - Point3(faces.point(e[1]))).length();
        total += length;
        longest = std::max(longest, length);
        shortest = std::min(shortest, length);
    }
    r.numberOfEdges = static_cast<std::int32_t>(edges.size());
    if (!edges.empty()) {
        r.meanEdgeLength = total / static_cast<double>(edges.size());
        r.maxEdgeLength = longest;
        r.minEdgeLength = shortest;
    }
    clean(r);
    logResult(kShellKey, L"\t", r);
    return 0;
}

} // namespace Facetta
