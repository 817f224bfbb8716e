// Self-crossing remover: settings, the detection of the crossing lines and
// the selection of the regions around them.
#include "cleaner/SelfCrossingRemover.h"

#include "cleaner/PolySelfIntersectionCleaner.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace Facetta {

namespace {

// Statuses of the remover beyond EPolyReturn.
constexpr int kNothingFound = 2;
constexpr int kNoMesh = -14;

// The ids of a face (three for a triangle, whose fourth id repeats the third).
int faceCorners(const PolyHedronI& mesh, std::int32_t face, std::int32_t (&ids)[4]) {
    const PolygonFaceS* rec = mesh.getPointerOfFace(face);
    if (!rec) return 0;
    for (int k = 0; k < 4; ++k) ids[k] = (*rec)[k];
    return ids[3] == ids[2] ? 3 : 4;
}

bool hasAnyFace(const std::vector<std::vector<std::int32_t>>& lineFaces) {
    return std::any_of(lineFaces.begin(), lineFaces.end(), [](const auto& faces) { return !faces.empty(); });
}

} // namespace

SelfCrossingRemoverI* createSelfCrossingRemover() { return new SelfCrossingRemover(); }

double SelfCrossingRemover::setPolyHedron(PolyHedronI* mesh) {
    m_mesh = mesh;
    m_tolerance = mesh ? PolyHedronOperator::getModelTolerance(*mesh) : 0.0;
    m_regionSelected = false;
    return m_tolerance;
}

void SelfCrossingRemover::setParameters(int threshold, bool multi, int neighbor) {
    m_threshold = threshold;
    m_multi = multi;
    m_neighbor = neighbor;
}

void SelfCrossingRemover::setProgressRange(double start, double end) {
    m_progressStart = start;
    m_progressEnd = end;
}

std::vector<SelfCrossingRemoverI::Point3> SelfCrossingRemover::getCrossLinePoints(int index) {
    std::vector<Point3> points;
    if (index < 0 || index >= static_cast<int>(m_crossLines.size())) return points;
    for (std::int32_t p : m_crossLines[static_cast<std::size_t>(index)])
        if (p >= 0 && static_cast<std::size_t>(p) < m_crossPoints.size())
            points.push_back(m_crossPoints[static_cast<std::size_t>(p)]);
    return points;
}

const SelfCrossingRegion& SelfCrossingRemover::getRegion(int index) {
    if (index < 0 || index >= static_cast<int>(m_regions.size())) return m_emptyRegion;
    return m_regions[static_cast<std::size_t>(index)];
}

bool SelfCrossingRemover::isRemovable(const SelfCrossingRegion& region) {
    const bool bounded = !region.shell || !region.shell->isClosed();
    if (bounded && (region.loops.empty() || region.openCount > 0)) return false;
    if (!m_multi && region.loops.size() > 1) return false;
    if (region.loops.empty()) return true;
    return region.loops.front()->getNumberOfVertices() < m_threshold;
}

bool SelfCrossingRemover::isRemovable(int index) {
    if (index < 0 || index >= static_cast<int>(m_regions.size())) return false;
    return isRemovable(m_regions[static_cast<std::size_t>(index)]);
}

int SelfCrossingRemover::detectIntersecton(int* regionCount, int option) {
    if (!m_mesh) return kNoMesh;
    const double range[2] = {5.0, 95.0};
    return detect(m_mesh, regionCount, option, range);
}

int SelfCrossingRemover::selectRegion(int option, int* regionCount) {
    if (!m_mesh) return kNoMesh;
    return select(m_mesh, option, regionCount);
}

int SelfCrossingRemover::detect(PolyHedronI* mesh, int* regionCount, int option, const double* progressRange) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::SelfCrossingRemover::detectIntersecton");
    if (regionCount) *regionCount = 0;
    {
        auto cleaner = std::make_unique<PolySelfIntersectionCleaner>();
        cleaner->setPolyHedron(mesh);
        cleaner->setEpsilon(m_tolerance);
        cleaner->setFaceNumber(0);
        cleaner->detect(progressRange);
        const int status = cleaner->getStatus();
        if (status != 0) {
            logAlways(eLogLevelError,
                      L"SelfCrossingRemover::detectIntersecton->PolySelfIntersectionCleanerI::detect. status= %d",
                      status);
            return status;
        }
        m_crossPoints = cleaner->getIntersectPoints();
        m_crossLines = cleaner->getIntersectLines();
        m_lineFaces = cleaner->getFacesOfIntersectLines();
    }
    if (trace)
        logger.printLine(eLogLevelInfo, L"SelfCrossingRemover::detectIntersecton. opt=%d, %d cross lines", option,
                         static_cast<int>(m_crossLines.size()));
    if (m_crossLines.empty() || !hasAnyFace(m_lineFaces)) {
        // The regions of an earlier detection no longer describe the mesh.
        m_regions.clear();
        m_regionSelected = false;
        return kNothingFound;
    }
    return select(mesh, option, regionCount);
}

void SelfCrossingRemover::initialFaces(const PolyHedronI& mesh, const std::vector<std::int32_t>& lineFaces, int option,
                                       std::vector<std::int32_t>& faces) const {
    faces.clear();
    if (option == 0) {
        faces = lineFaces;
        return;
    }
    if (option < 1 || option > 4) return;
    const bool byEdge = option == 1 || option == 2;
    const bool twice = option == 1 || option == 3;
    std::unordered_map<std::int32_t, int> counts;
    std::vector<std::int32_t> around;
    std::int32_t ids[4];
    for (std::int32_t f : lineFaces) {
        const int n = faceCorners(mesh, f, ids);
        for (int k = 0; k < n; ++k) {
            around.clear();
            if (byEdge)
                mesh.getAdjacentFacesOfEdge(ids[k], ids[(k + 1) % n], around);
            else
                mesh.getAdjacentFacesOfVertex(ids[k], around);
            for (std::int32_t g : around) ++counts[g];
        }
    }
    for (const auto& [face, count] : counts)
        if (!twice || count >= 2) faces.push_back(face);
}

int SelfCrossingRemover::fillLoops(SelfCrossingRegion& region) {
    region.loops.clear();
    region.openCount = 0;
    if (!region.shell) return ePolyBadArgument;
    const int status = region.shell->getOutLoops(region.loops, &region.openCount);
    std::stable_sort(region.loops.begin(), region.loops.end(), [](const PolyLoopI* a, const PolyLoopI* b) {
        return a->getNumberOfVertices() > b->getNumberOfVertices();
    });
    return status;
}

int SelfCrossingRemover::select(PolyHedronI* mesh, int option, int* regionCount) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::SelfCrossingRemover::selectRegion");
    if (trace)
        logger.printLine(eLogLevelInfo, L"enter SelfCrossingRemover::selectRegion, opt= %d, threshold %d, multi %s, neighbor %d",
                         option, m_threshold, m_multi ? L"true" : L"false", m_neighbor);
    if (regionCount) *regionCount = 0;
    m_regions.clear();
    m_regionSelected = false;
    if (m_crossLines.empty() || !hasAnyFace(m_lineFaces)) return kNothingFound;

    SubPolyS all;
    all.mMasterSP = mesh;
    std::vector<std::int32_t> faces;
    for (const std::vector<std::int32_t>& lineFaces : m_lineFaces) {
        initialFaces(*mesh, lineFaces, option, faces);
        all.mFaceIds.insert(all.mFaceIds.end(), faces.begin(), faces.end());
    }
    std::sort(all.mFaceIds.begin(), all.mFaceIds.end());
    all.mFaceIds.erase(std::unique(all.mFaceIds.begin(), all.mFaceIds.end()), all.mFaceIds.end());

    std::vector<PolyShellI*> shells;
    if (!all.mFaceIds.empty()) {
        const int status = PolyHedronOperator::getShells(shells, all, false);
        if (status != 0) {
            for (PolyShellI* s : shells) delete s;
            logAlways(eLogLevelError, L"SelfCrossingRemover::selectRegion->PolyHedronOperator::getShells. status= %d",
                      status);
            return status;
        }
    }
    std::vector<std::int32_t> sorted;
    for (PolyShellI* raw : shells) {
        std::unique_ptr<PolyShellI> shell(raw);
        shell->getAllFace(sorted);
        std::sort(sorted.begin(), sorted.end());
        SelfCrossingRegion region;
        for (std::size_t l = 0; l < m_lineFaces.size(); ++l) {
            const std::vector<std::int32_t>& lineFaces = m_lineFaces[l];
            const bool meets = std::any_of(lineFaces.begin(), lineFaces.end(), [&](std::int32_t f) {
                return std::binary_search(sorted.begin(), sorted.end(), f);
            });
            if (meets) region.lines.push_back(getCrossLinePoints(static_cast<int>(l)));
        }
        if (region.lines.empty()) continue;
        region.shell = std::move(shell);
        fillLoops(region);
        m_regions.push_back(std::move(region));
    }
    if (trace)
        logger.printLine(eLogLevelInfo, L"SelfCrossingRemover::selectRegion, %d Initial regions found.",
                         static_cast<int>(m_regions.size()));

    if (m_neighbor > 0) mergeTouchingRegions(*mesh);

    m_regionSelected = true;
    if (regionCount) *regionCount = static_cast<int>(m_regions.size());
    traceRegions(trace);
    return ePolySuccess;
}

void SelfCrossingRemover::mergeTouchingRegions(PolyHedronI& mesh) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::SelfCrossingRemover::selectRegion");
    std::stable_sort(m_regions.begin(), m_regions.end(), [](const SelfCrossingRegion& a, const SelfCrossingRegion& b) {
        return a.shell->getNumberOfFaces() < b.shell->getNumberOfFaces();
    });
    const std::size_t n = m_regions.size();
    std::vector<bool> gone(n, false);
    std::vector<std::int32_t> loopVertices, ids, ringFaces, sFaces, joined;
    for (std::size_t r = 0; r < n; ++r) {
        SelfCrossingRegion& region = m_regions[r];
        if (gone[r] || region.loops.empty()) continue;
        loopVertices.clear();
        for (const PolyLoopI* loop : region.loops) {
            loop->getVertexIds(ids);
            loopVertices.insert(loopVertices.end(), ids.begin(), ids.end());
        }
        ringFaces.clear();
        mesh.getNthAdjacentFacesOfVertices(loopVertices, m_neighbor, ringFaces);
        std::vector<std::int32_t> ringSorted(ringFaces);
        std::sort(ringSorted.begin(), ringSorted.end());
        ringSorted.erase(std::unique(ringSorted.begin(), ringSorted.end()), ringSorted.end());

        std::vector<std::int32_t> united;
        region.shell->getAllFace(united);
        united.insert(united.end(), ringSorted.begin(), ringSorted.end());
        std::sort(united.begin(), united.end());
        united.erase(std::unique(united.begin(), united.end()), united.end());

        std::vector<std::size_t> taken;
        for (std::size_t s = r + 1; s < n; ++s) {
            if (gone[s]) continue;
            m_regions[s].shell->getAllFace(sFaces);
            const bool meets = std::any_of(sFaces.begin(), sFaces.end(), [&](std::int32_t f) {
                return std::binary_search(ringSorted.begin(), ringSorted.end(), f);
            });
            if (!meets) continue;
            joined = united;
            joined.insert(joined.end(), sFaces.begin(), sFaces.end());
            std::sort(joined.begin(), joined.end());
            joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
            int open = 0;
            const auto loops = mesh.getOutLoops(joined, &open);
            if (!loops.empty() && open == 0) {
                taken.push_back(s);
                united.swap(joined);
            }
        }
        if (taken.empty()) continue;
        if (trace)
            logger.printLine(eLogLevelInfo, L"region %d touched to %d region(s), %d faces merged", static_cast<int>(r),
                             static_cast<int>(taken.size()), static_cast<int>(ringSorted.size()));
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
            SelfCrossingRegion& other = m_regions[*it];
            region.lines.insert(region.lines.end(), other.lines.begin(), other.lines.end());
            gone[*it] = true;
        }
        std::unique_ptr<PolyShellI> shell(PolyShellI::createPolyShell(&mesh, united, false));
        if (!shell) continue;
        region.shell = std::move(shell);
        fillLoops(region);
        region.dilated = true;
    }
    std::vector<SelfCrossingRegion> kept;
    kept.reserve(n);
    for (std::size_t r = 0; r < n; ++r)
        if (!gone[r]) kept.push_back(std::move(m_regions[r]));
    m_regions.swap(kept);
}

void SelfCrossingRemover::traceRegions(bool trace) {
    if (!trace) return;
    LoggerI& logger = GetLogger(nullptr);
    logger.printLine(eLogLevelInfo, L"exit SelfCrossingRemover::selectRegion, %d regions found.",
                     static_cast<int>(m_regions.size()));
    for (std::size_t i = 0; i < m_regions.size(); ++i) {
        SelfCrossingRegion& region = m_regions[i];
        const bool removable = isRemovable(region);
        const int level = removable ? eLogLevelDetail2 : eLogLevelDetail3;
        const wchar_t* mark = removable ? L"" : L"unRemovable";
        const int faces = region.shell ? region.shell->getNumberOfFaces() : 0;
        const wchar_t* closed = region.shell && region.shell->isClosed() ? L"closed" : L"open";
        if (region.loops.empty())
            logger.printLine(level, L"adjacentFaces[%d]%s= {nf %d, ncross %d, nloop 0, nedge -, nOpen %d, %s}",
                             static_cast<int>(i), mark, faces, static_cast<int>(region.lines.size()),
                             region.openCount, closed);
        else
            logger.printLine(level, L"adjacentFaces[%d]%s= {nf %d, ncross %d, nloop %d, nedge %d, nOpen %d, %s%s}",
                             static_cast<int>(i), mark, faces, static_cast<int>(region.lines.size()),
                             static_cast<int>(region.loops.size()), region.loops.front()->getNumberOfVertices(),
                             region.openCount, closed, region.dilated ? L", dilated" : L"");
    }
}

} // namespace Facetta
