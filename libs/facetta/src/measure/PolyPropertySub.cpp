#include "measure/PolyProperty.h"
#include "measure/PropertyTerms.h"
#include "mesh/TraceScope.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>
#include <numerix/LoggerI.h>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_set>

namespace Facetta {

using namespace PropertyTerms;

namespace {

constexpr const char* kKey = "Facetta::PolyProperty::calculate";

// Whether some edge of the loop, the closing edge included, satisfies test.
template <typename EdgeTest>
bool anyEdge(const std::vector<std::int32_t>& ids, EdgeTest test) {
    for (std::size_t j = 0; j < ids.size(); ++j)
        if (test(ids[j], ids[(j + 1) % ids.size()])) return true;
    return false;
}

} // namespace

int PolyProperty::calculate(const SubPolyS& subPoly, PolyPropertyS& out, PolyProgressManagerI* progress) {
    {
        LoggerI& log = GetLogger(nullptr);
        if (log.isEnabled(kKey)) log.printLine(eLogLevelInfo, L"enter calculateProperty for SubPolyS.");
    }
    out.reset();
    if (subPoly.mMasterSP && subPoly.mMasterSP != &mesh) return -1;
    PolyHedronI* master = const_cast<PolyHedronI*>(&mesh);

    // The effective selected faces, each once: deleted or repeated ids add
    // nothing, and the loop and shell queries need effective faces.
    SubPolyS selection;
    selection.mMasterSP = master;
    std::unordered_set<std::int32_t> chosen;
    for (std::int32_t f : subPoly.mFaceIds)
        if (f >= 0 && f < mesh.getNumberOfFaceSlots() && mesh.isEffectiveFace(f) && chosen.insert(f).second)
            selection.mFaceIds.push_back(f);
    if (selection.mFaceIds.empty()) return -9;
    out.numberOfFaces = static_cast<std::int32_t>(selection.mFaceIds.size());

    std::vector<std::int32_t> vertices;
    PolyHedronOperator::getVerticesIncludedInFaces(selection, vertices);
    Point3 sum;
    for (std::int32_t v : vertices) sum += Point3(mesh.getPointerOfPoint(v));
    if (!vertices.empty()) out.referencePoint = sum / static_cast<double>(vertices.size());
    Box3 box = Box3::emptyBox();
    PolyHedronOperator::getBoundaryBox(selection, box);
    const double s = setBox(out, box);
    if (stopAt(progress, 10)) return 256;

    std::vector<PolyShellI*> pieces;
    const int shellStatus = PolyHedronOperator::getShells(pieces, selection, false);
    out.numberOfShells = static_cast<std::int32_t>(pieces.size());
    for (PolyShellI* piece : pieces) delete piece;
    if (shellStatus < 0) {
        logAlways(eLogLevelError, L"calculateProperty: ERROR at PolyHedronOperator::getShells. status= %d", shellStatus);
        return -9;
    }
    if (stopAt(progress, 20)) return 256;

    // Loops of the mesh's own border that the selection reaches. They come
    // from the whole-mesh result when there is one, else from the mesh now.
    std::vector<std::vector<std::int32_t>> meshLoops = property.boundaryLoops;
    if (meshLoops.empty()) {
        std::vector<PolyLoopI*> loops;
        if (mesh.getOutLoops(loops, nullptr, nullptr, false) >= 0)
            for (const PolyLoopI* loop : loops) {
                meshLoops.emplace_back();
                loop->getVertexIds(meshLoops.back());
            }
        for (PolyLoopI* loop : loops) delete loop;
    }
    std::vector<std::int32_t> adjacent;
    bool touchingOpen = false;
    for (const std::vector<std::int32_t>& ids : meshLoops) {
        const bool touching = anyEdge(ids, [&](std::int32_t a, std::int32_t b) {
            mesh.getAdjacentFacesOfEdge(a, b, adjacent);
            return std::any_of(adjacent.begin(), adjacent.end(), [&](std::int32_t f) { return chosen.count(f) != 0; });
        });
        if (!touching) continue;
        std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(master, ids));
        if (!loop || !loop->isZeroArea()) touchingOpen = true;
    }

    // The selection's own loops; those crossing an edge inside the mesh cut it.
    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    int openCount = 0;
    PolyHedronOperator::getOutLoops(loops, selection, &openCount, &lines, false);
    addBoundaries(out, loops, lines);
    for (PolyLoopI* loop : loops) delete loop;
    for (PolyLineI* line : lines) delete line;
    bool cut = false;
    for (const std::vector<std::int32_t>& ids : out.boundaryLoops)
        if (anyEdge(ids, [&](std::int32_t a, std::int32_t b) {
                mesh.getAdjacentFacesOfEdge(a, b, adjacent);
                return adjacent.size() >= 2;
            })) {
            cut = true;
            break;
        }
    out.pointCloud = const_cast<PointCloudI*>(mesh.getPointCloudI());
    out.isSolid = !cut && !touchingOpen;
    if (!out.boundaryLoops.empty()) out.lidVolume();
    if (stopAt(progress, 30)) return 256;

    const FaceList faces{mesh, &selection.mFaceIds, true};
    std::vector<double> areas;
    std::vector<Point3> normals;
    out.volume = volumePass(faces, out.referencePoint, false, areas, normals).volume / 3.0;
    if (stopAt(progress, 45)) return 256;
    setSurface(out, surfacePass(faces, areas));
    if (stopAt(progress, 60)) return 256;
    setGravity(out, faces, s, areas, normals);
    if (stopAt(progress, 80)) return 256;

    std::set<PolyEdgeS> edges;
    PolyHedronOperator::getEdges(selection, edges);
    double total = 0.0, longest = -kHuge, shortest = kHuge;
    for (const PolyEdgeS& e : edges) {
        const double length = (Point3(mesh.getPointerOfPoint(e[0])) - Point3(mesh.getPointerOfPoint(e[1]))).length();
        total += length;
        longest = std::max(longest, length);
        shortest = std::min(shortest, length);
    }
    out.numberOfEdges = static_cast<std::int32_t>(edges.size());
    if (!edges.empty()) {
        out.meanEdgeLength = total / static_cast<double>(edges.size());
        out.maxEdgeLength = longest;
        out.minEdgeLength = shortest;
    }
    if (stopAt(progress, 90)) return 256;
    clean(out);
    logResult(kKey, L"\t", out);
    return out.isSolid ? 0 : 1;
}

} // namespace Facetta
