// Repair of the neighbourhood of a boolean's seam: tiny elements, open
// T-junctions, non-manifold spots and stray shells the cutting left behind.
#include "boolean/PolyBoolean.h"
#include "mesh/TraceScope.h"
#include "repair/SmallElementRules.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyNonManifoldCleanerI.h>
#include <facetta/PolyTjunctionCleanerI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace Facetta {

namespace {

// How far, relative to the clean-up's threshold, an edit may move a face out
// of its plane: rounding of the crossing points, no more.
constexpr double kShapeRounding = 1e-6;

void sortUnique(std::vector<std::int32_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Owns the two-vertex loops handed to the T-junction cleaner.
struct LoopList {
    std::vector<PolyLoopI*> loops;
    ~LoopList() {
        for (PolyLoopI* loop : loops) delete loop;
    }
};

} // namespace

int PolyBoolean::CleanPolygon(PolyHedronI* mesh, const std::set<PolyEdgeS>& sectionEdges) {
    if (!mesh) return ePolyBadArgument;
    const double tol = m_booleanTolerance;
    LoggerI& logger = GetLogger(nullptr);

    // 1. Seam vertices, the faces around them and the vertices of those faces.
    std::vector<std::int32_t> seam;
    for (const PolyEdgeS& e : sectionEdges) {
        seam.push_back(e[0]);
        seam.push_back(e[1]);
    }
    sortUnique(seam);
    std::vector<std::int32_t> faces, around;
    for (std::int32_t v : seam) {
        around.clear();
        if (mesh->getAdjacentFacesOfVertex(v, around) != 0) continue;
        faces.insert(faces.end(), around.begin(), around.end());
    }
    sortUnique(faces);
    std::vector<std::int32_t> near = seam;
    {
        std::vector<std::int32_t> corners;
        for (std::int32_t f : faces) {
            corners.clear();
            if (mesh->getVerticesOfFace(f, corners, true) != 0) continue;
            near.insert(near.end(), corners.begin(), corners.end());
        }
    }
    sortUnique(near);

    // 2. Tiny edges and faces at the seam.
    {
        // Only edits that keep each reshaped face in its plane: a collapse
        // that pulls a vertex off the seam or a crease would change the solid.
        int removed = 0;
        const ShapeGuard guard{tol * 0.5 * kShapeRounding};
        const int status = removeSmallEdgeAndFaceGuarded(*mesh, tol * 0.5, removed, nullptr, &faces, nullptr, &guard);
        if (status < 0) {
            logAlways(eLogLevelError, L"PolyBoolean::CleanPolygon->PolyHedronOperator::removeSmallEdgeAndFace. status= %d",
                      status);
            return ePolyStepFailed;
        }
        if (status == ePolyStopped) return ePolyStopped;
        if (logger.isEnabled("Facetta::PolyBoolean::CleanPolygon"))
            logger.printLine(eLogLevelInfo,
                             L"PolyBoolean::CleanPolygon->PolyHedronOperator::removeSmallEdgeAndFace. %d small face(s) "
                             L"removed.",
                             removed);
    }

    // 3. Boundary edges that touch the seam neighbourhood.
    std::vector<PolyEdgeS> boundary;
    {
        std::vector<PolyEdgeS> candidates;
        std::vector<std::int32_t> ring;
        for (std::int32_t u : near) {
            ring.clear();
            if (mesh->getAdjacentVerticesOfVertex(u, ring) != 0) continue;
            for (std::int32_t w : ring) candidates.emplace_back(u, w);
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        std::vector<std::int32_t> edgeFaces;
        for (const PolyEdgeS& e : candidates) {
            edgeFaces.clear();
            if (mesh->getAdjacentFacesOfEdge(e, edgeFaces) == 0 && edgeFaces.size() == 1) boundary.push_back(e);
        }
    }

    // 4.-5. Open T-junctions along those edges; without any, nothing is
    // searched (an empty loop list would mean the whole mesh).
    if (!boundary.empty()) {
        LoopList owned;
        owned.loops.reserve(boundary.size());
        for (const PolyEdgeS& e : boundary) {
            const std::int32_t ids[2] = {e[0], e[1]};
            PolyLoopI* loop = nullptr;
            try {
                loop = PolyLineFactory::createPolyLoop(mesh, 2, ids);
            } catch (const std::bad_alloc&) {
                loop = nullptr;
            }
            if (!loop) {
                logAlways(eLogLevelError, L"PolyBoolean::CleanPolygon->createPolyLoop. result is nullptr!!");
                return ePolyAllocationFailed;
            }
            owned.loops.push_back(loop);
        }
        std::unique_ptr<PolyTjunctionCleanerI> cleaner;
        try {
            cleaner.reset(createTjunctionCleaner());
        } catch (const std::bad_alloc&) {
            return ePolyAllocationFailed;
        }
        if (!cleaner) return ePolyAllocationFailed;
        cleaner->setPolyHedron(mesh);
        cleaner->setTolerance(tol * 0.5);
        cleaner->setLoops(owned.loops);
        cleaner->detect(true, false, false);
        if (const int status = cleaner->getStatus(); status != 0) {
            if (status == ePolyStopped) return ePolyStopped;
            logAlways(eLogLevelError, L"PolyBoolean::CleanPolygon->PolyTjunctionCleaner::detect. status= %d", status);
            return ePolyStepFailed;
        }
        if (cleaner->getNumberOfTJVertices() >= 1) {
            std::int32_t corrected = 0;
            cleaner->correct(&corrected);
            if (const int status = cleaner->getStatus(); status != 0) {
                if (status == ePolyStopped) return ePolyStopped;
                logAlways(eLogLevelError, L"PolyBoolean::CleanPolygon->PolyTjunctionCleaner::correct. status= %d",
                          status);
                return ePolyStepFailed;
            }
        }
    }

    // 6. Non-manifold spots among the neighbourhood vertices.
    {
        std::unique_ptr<PolyNonManifoldCleanerI> cleaner;
        try {
            cleaner.reset(createNonManifoldCleaner());
        } catch (const std::bad_alloc&) {
            return ePolyAllocationFailed;
        }
        if (!cleaner) return ePolyAllocationFailed;
        cleaner->setPolyHedron(mesh);
        cleaner->setTargetVertices(&near);
        cleaner->setEpsilon(tol * 0.5);
        cleaner->detect(true);
        int status = cleaner->getStatus();
        if (status < 0) {
            logAlways(eLogLevelError, L"PolyBoolean::CleanPolygon->PolyNonManifoldCleaner::detect. status= %d", status);
            return ePolyStepFailed;
        }
        if (status == ePolyStopped) return ePolyStopped;
        int singularEdges = 0, singularVertices = 0;
        cleaner->getNumberOfSingularities(singularEdges, singularVertices);
        if (singularEdges > 0 || singularVertices > 0) {
            cleaner->setRepairIsolatedEdges(false);
            cleaner->correct(true);
            status = cleaner->getStatus();
            if (status < 0) {
                logAlways(eLogLevelError, L"PolyBoolean::CleanPolygon->PolyNonManifoldCleaner::correct. status= %d",
                          status);
                return ePolyStepFailed;
            }
            if (status == ePolyStopped) return ePolyStopped;
        }
    }

    // 7. Stray shells.
    if (const int status = PolyHedronOperator::removeOrphanedShell(*mesh); status < 0) {
        logAlways(eLogLevelError, L"PolyBoolean::CleanPolygon->PolyHedronOperator::removeOrphanedShell. status= %d",
                  status);
        return ePolyStepFailed;
    }
    return ePolySuccess;
}

} // namespace Facetta
