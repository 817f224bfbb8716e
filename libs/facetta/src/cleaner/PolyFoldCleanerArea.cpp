// Fold cleaner: the area analysis that ends a detection. The mesh is cut
// into regions at the fold boundaries, the smaller region beside each
// boundary becomes a folded area, and each area's boundaries are split into
// the two sides that the correction zips together.
#include "cleaner/PolyFoldCleaner.h"

#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <exception>
#include <optional>
#include <unordered_set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kPinAngleAtEnd = 2.356194490192345; // 3/4 pi
constexpr double kPinAngle = 0.5235987755982988;     // pi/6

} // namespace

bool FoldRegionS::holds(std::int32_t face) const { return std::binary_search(faces.begin(), faces.end(), face); }

int PolyFoldCleaner::connectedFaces(std::int32_t seed, std::vector<std::int32_t>& faces, std::set<PolyEdgeS>& wallsMet,
                                    std::vector<PolyEdgeS>& bordersMet) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::connectedFaces");
    wallsMet.clear();
    bordersMet.clear();
    std::deque<std::int32_t> queue{seed};
    std::set<std::int32_t> visited;
    std::vector<std::int32_t> adjacent;
    std::int32_t ids[4];
    while (!queue.empty()) {
        const std::int32_t f = queue.front();
        queue.pop_front();
        if (!visited.insert(f).second) continue;
        int count = 0;
        if (m_mesh->getVerticesOfFace(f, count, ids, true) != 0 || (count != 3 && count != 4)) {
            faces.clear();
            return ePolyStepFailed;
        }
        PolyEdgeS edges[4];
        edges[0] = PolyEdgeS(ids[0], ids[1]);
        edges[1] = PolyEdgeS(ids[1], ids[2]);
        if (count == 3) {
            edges[2] = PolyEdgeS(ids[2], ids[0]);
        } else {
            edges[2] = PolyEdgeS(ids[2], ids[3]);
            edges[3] = PolyEdgeS(ids[3], ids[0]);
        }
        for (int i = 0; i < count; ++i) {
            const PolyEdgeS& e = edges[i];
            if (m_wallEdges.count(e)) {
                wallsMet.insert(e);
            } else if (m_borderEdges.count(e)) {
                bordersMet.push_back(e);
            } else if (m_mesh->getAdjacentFacesOfEdge(e, adjacent) == 0) {
                for (std::int32_t g : adjacent)
                    if (g != f && !visited.count(g)) queue.push_back(g);
            }
        }
    }
    faces.assign(visited.begin(), visited.end());
    std::sort(bordersMet.begin(), bordersMet.end());
    bordersMet.erase(std::unique(bordersMet.begin(), bordersMet.end()), bordersMet.end());
    if (trace) {
#pragma omp critical(foldCleanerLog)
        logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::connectedFaces: seed= %d, number of connected faces= %d",
                         static_cast<int>(seed), static_cast<int>(faces.size()));
    }
    return 0;
}

bool PolyFoldCleaner::detectPin(std::int32_t vertex, bool atEnd) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::detectPin");
    Point3 n, p;
    if (m_mesh->getNormalOfVertex(vertex, 1, n) != 0) return false;
    if (m_mesh->getCoordinatesOfPoint(vertex, p) < 0) return false;
    std::vector<std::int32_t> faces;
    if (m_mesh->getAdjacentFacesOfVertex(vertex, faces) < 0) return false;

    double sum = 0.0;
    PolygonFaceS record;
    for (std::int32_t f : faces) {
        if (m_mesh->getPolygonFace(f, record) < 0) return false;
        int i = 0;
        while (i < 4 && record.mVtxId[i] != vertex) ++i;
        if (i == 4) continue;
        const std::int32_t previous = i == 0 ? record.mVtxId[3] : record.mVtxId[i - 1];
        std::int32_t next;
        if (i < 2)
            next = record.mVtxId[i + 1];
        else if (i == 2)
            next = record.mVtxId[3] == record.mVtxId[2] ? record.mVtxId[0] : record.mVtxId[3];
        else
            next = record.mVtxId[0];
        Point3 a, b;
        if (m_mesh->getCoordinatesOfPoint(next, a) < 0 || m_mesh->getCoordinatesOfPoint(previous, b) < 0) return false;
        Point3 u = a - p, w = b - p;
        u.normalize();
        w.normalize();
        const double angle = std::acos(std::clamp(u.dot(w), -1.0, 1.0));
        const double dir = u.cross(w).dot(n);
        sum += dir >= 0.0 ? angle : -angle;
        if (trace) {
#pragma omp critical(foldCleanerLog)
            logger.printLine(eLogLevelDetail1, L"PolyFoldCleaner::detectPin: face f%d dir= %g, angle= %g",
                             static_cast<int>(f), dir, angle);
        }
    }
    const bool pin = std::abs(sum) >= (atEnd ? kPinAngleAtEnd : kPinAngle);
    if (pin && trace) {
#pragma omp critical(foldCleanerLog)
        logger.printLine(eLogLevelDetail2, L"PolyFoldCleaner::detectPin: vtx= %d, boundary= %s, ang_sum= %g",
                         static_cast<int>(vertex), atEnd ? L"T" : L"F", sum);
    }
    return pin;
}

bool PolyFoldCleaner::analyseAreas(const std::vector<FoldBoundaryS>& kept, std::vector<FoldedAreaS>& isolated) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::detect");

    // Regions: the faces split at the wall and border edges.
    std::vector<FoldRegionS> regions;
    {
        std::vector<std::int32_t> all;
        m_mesh->getAllIdOfFace(all);
        std::unordered_set<std::int32_t> pending(all.begin(), all.end());
        // Seeds are taken in ascending id order so that the regions come out
        // alike in every run.
        for (std::int32_t seed : all) {
            if (!pending.count(seed)) continue;
            FoldRegionS region;
            const int st = connectedFaces(seed, region.faces, region.wallEdges, region.borderEdges);
            // A face whose corners cannot be read leaves the search; the
            // boundary beside it then finds no region and fails.
            pending.erase(seed);
            if (st != 0) continue;
            for (std::int32_t f : region.faces) {
                pending.erase(f);
                double a = 0.0;
                if (m_mesh->getAreaOfFace(f, a)) region.area += a;
            }
            regions.push_back(std::move(region));
        }
    }
    if (trace) {
        std::wstring text = L"(";
        for (std::size_t i = 0; i < regions.size(); ++i) {
            if (i) text += L' ';
            wchar_t buffer[32];
            std::swprintf(buffer, 32, L"%g", regions[i].area);
            text += buffer;
        }
        logger.printLine(eLogLevelDetail2, L"warea %s", (text + L')').c_str());
    }

    if (!formAreas(kept, regions)) return false;

    int rejected = rejectException();
    if (!splitAreas(rejected)) return false;

    if (trace) {
        if (rejected > 0) logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::detect: %d part rejected.", rejected);
        for (const FoldedAreaS& area : m_areas) {
            int edges = 0;
            for (const FoldBoundaryS& b : area.m_bnds) edges += static_cast<int>(b.m_fEdges.size());
            logger.printLine(eLogLevelDetail2, L" %d boundaries, %d folded edges, %d folded faces, %d pinned.",
                             static_cast<int>(area.m_bnds.size()), edges, static_cast<int>(area.m_fFaces.size()),
                             static_cast<int>(area.m_pins.size()));
            logger.printLine(eLogLevelDetail2, L" folded faces %s", foldIdText(area.m_fFaces).c_str());
        }
    }

    // Duplicates: two boundaries around one region give equal face lists;
    // the later area stays.
    {
        std::vector<FoldedAreaS> survivors;
        int dropped = 0;
        for (std::size_t i = 0; i < m_areas.size(); ++i) {
            std::size_t later = i + 1;
            while (later < m_areas.size() && m_areas[later].m_fFaces != m_areas[i].m_fFaces) ++later;
            if (later < m_areas.size()) {
                if (trace)
                    logger.printLine(eLogLevelDetail2, L"area %d and %d are duplicated.", static_cast<int>(i),
                                     static_cast<int>(later));
                ++dropped;
            } else {
                survivors.push_back(std::move(m_areas[i]));
            }
        }
        m_areas.swap(survivors);
        if (dropped > 0 && trace)
            logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::detect: %d duplicated part rejected.", dropped);
    }

    for (FoldedAreaS& area : isolated) m_areas.push_back(std::move(area));
    isolated.clear();

    // The next detection looks only around what was found here.
    m_redetectVertices.clear();
    std::vector<std::int32_t> ring;
    for (const FoldedAreaS& area : m_areas) {
        for (const FoldBoundaryS& b : area.m_bnds)
            for (std::int32_t v : b.m_fVertices)
                if (m_mesh->getAdjacentVerticesOfVertex(v, ring) == 0)
                    m_redetectVertices.insert(ring.begin(), ring.end());
        if (stopRequested()) return false;
    }

    if (trace) {
        for (std::size_t i = 0; i < m_areas.size(); ++i) {
            logger.printLine(eLogLevelDetail3, L"folded area[ %d ]", static_cast<int>(i));
            logArea(logger, eLogLevelDetail3, m_areas[i]);
        }
        logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::detect: %d folded area found.",
                         static_cast<int>(m_areas.size()));
    }
    m_state |= kDetected;
    return true;
}

bool PolyFoldCleaner::formAreas(const std::vector<FoldBoundaryS>& kept, const std::vector<FoldRegionS>& regions) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::detect");
    const int count = static_cast<int>(kept.size());
    // Results by boundary, gathered in boundary order after the loop, so that
    // the areas and NG boundaries do not depend on the thread schedule.
    std::vector<std::optional<FoldedAreaS>> made(static_cast<std::size_t>(count));
    std::vector<char> unresolved(static_cast<std::size_t>(count), 0);
    std::atomic<int> status{0};
    std::exception_ptr failure;
    PolyProgressManagerI* const progress = m_progress ? m_progress : getPolyProgressManager();

#pragma omp parallel for schedule(static)
    for (int i = 0; i < count; ++i) {
        const int seen = status.load();
        if (seen == ePolyStopped || seen == ePolyStepFailed) continue;
        try {
            const FoldBoundaryS& b = kept[static_cast<std::size_t>(i)];
            const PolyEdgeS& first = *b.m_fEdges.begin();
            if (trace) {
#pragma omp critical(foldCleanerLog)
                logger.printLine(eLogLevelDetail3, L"current boundary including edge<%d %d> %d edges.",
                                 static_cast<int>(first[0]), static_cast<int>(first[1]),
                                 static_cast<int>(b.m_fEdges.size()));
            }
            std::vector<std::int32_t> faces;
            m_mesh->getAdjacentFacesOfEdge(first, faces);
            int left = -1, right = -1;
            for (std::size_t r = 0; r < regions.size() && faces.size() >= 2 && (left < 0 || right < 0); ++r) {
                if (left < 0 && regions[r].holds(faces[0])) left = static_cast<int>(r);
                if (right < 0 && regions[r].holds(faces[1])) right = static_cast<int>(r);
            }
            if (left < 0 || right < 0) {
#pragma omp critical(foldCleanerLog)
                logger.printLine(eLogLevelError, L"PolyFoldCleaner::detect: fatal error. wlidx= %d, wridx=%d", left,
                                 right);
                status.store(ePolyStepFailed);
                continue;
            }
            if (left == right) {
                // The mesh stays connected around this boundary.
                if (trace) {
#pragma omp critical(foldCleanerLog)
                    logger.printLine(eLogLevelDetail3, L"Reject boundary starting with edge<%d %d>.",
                                     static_cast<int>(first[0]), static_cast<int>(first[1]));
                }
                unresolved[static_cast<std::size_t>(i)] = 1;
                continue;
            }
            const FoldRegionS& l = regions[static_cast<std::size_t>(left)];
            const FoldRegionS& r = regions[static_cast<std::size_t>(right)];
            const bool leftFolded = r.area >= l.area;
            const FoldRegionS& folded = leftFolded ? l : r;
            const FoldRegionS& other = leftFolded ? r : l;
            if (trace) {
#pragma omp critical(foldCleanerLog)
                logger.printLine(eLogLevelDetail3, L" area[folded]/[other]= %g (%d faces)/ %g (%d faces)", folded.area,
                                 static_cast<int>(folded.faces.size()), other.area,
                                 static_cast<int>(other.faces.size()));
            }

            FoldedAreaS area;
            area.m_bnds.push_back(b);
            area.m_fFaces = folded.faces;
            area.m_otherEdges = other.borderEdges;
            area.m_isolated = 0;

            // Further boundaries around the folded region.
            std::set<PolyEdgeS> rest = folded.wallEdges;
            for (const PolyEdgeS& e : b.m_fEdges) rest.erase(e);
            for (std::size_t j = 0; j < kept.size() && !rest.empty(); ++j) {
                const FoldBoundaryS& c = kept[j];
                if (!c.m_fEdges.count(*rest.begin())) continue;
                area.m_bnds.push_back(c);
                for (const PolyEdgeS& e : c.m_fEdges) rest.erase(e);
            }

            for (std::size_t j = 0; j < area.m_bnds.size(); ++j) {
                const FoldBoundaryS& c = area.m_bnds[j];
                const std::size_t last = c.m_fVertices.size() - 1;
                for (std::size_t k = 0; k < c.m_fVertices.size(); ++k) {
                    const bool atEnd = (k == 0 && c.m_etype[0] == FoldBoundaryS::kBorder) ||
                                       (k == last && c.m_etype[1] == FoldBoundaryS::kBorder);
                    if (detectPin(c.m_fVertices[k], atEnd))
                        area.m_pins.push_back({static_cast<int>(j), static_cast<int>(k)});
                }
            }
            made[static_cast<std::size_t>(i)] = std::move(area);
            if (progress->checkStopRequest()) status.store(ePolyStopped);
        } catch (...) {
#pragma omp critical(foldCleanerFailure)
            if (!failure) failure = std::current_exception();
            status.store(ePolyStepFailed);
        }
    }
    if (failure) std::rethrow_exception(failure);

    for (int i = 0; i < count; ++i) {
        if (unresolved[static_cast<std::size_t>(i)])
            m_ngBoundaries.push_back(kept[static_cast<std::size_t>(i)].ngList());
        if (made[static_cast<std::size_t>(i)]) m_areas.push_back(std::move(*made[static_cast<std::size_t>(i)]));
    }
    const int seen = status.load();
    if (seen == ePolyStopped || seen == ePolyStepFailed) {
        m_status = seen;
        return false;
    }
    return true;
}

int PolyFoldCleaner::rejectException() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::rejectException");
    int count = 0;
    for (std::size_t i = 0; i < m_areas.size();) {
        const FoldedAreaS& area = m_areas[i];
        const std::size_t pins = area.m_pins.size();
        bool keep;
        if (area.m_bnds.size() == 1) {
            keep = area.m_bnds[0].isClosed() ? pins == 2 : pins < 3;
        } else {
            keep = pins == 2 ||
                   (pins == 0 && area.m_bnds.size() == 2 && !area.m_bnds[0].isClosed() && !area.m_bnds[1].isClosed());
        }
        if (keep) {
            ++i;
        } else {
            rejectArea(i);
            ++count;
        }
    }
    if (trace && count > 0)
        logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::rejectException: %d part%s rejected.", count,
                         count > 1 ? L"s" : L"");
    return count;
}

void PolyFoldCleaner::rejectArea(std::size_t index) {
    for (const FoldBoundaryS& b : m_areas[index].m_bnds) m_ngBoundaries.push_back(b.ngList());
    m_areas.erase(m_areas.begin() + static_cast<std::ptrdiff_t>(index));
}

bool PolyFoldCleaner::splitAreas(int& rejected) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::detect");
    for (std::size_t i = 0; i < m_areas.size();) {
        FoldedAreaS& area = m_areas[i];
        const std::size_t pins = area.m_pins.size();
        const std::size_t bnds = area.m_bnds.size();
        bool reject = false;
        // One open boundary without pins: the correction only deletes the faces.
        if (!(bnds == 1 && !area.m_bnds[0].isClosed() && pins == 0)) {
            if (trace) {
                int edges = 0;
                for (const FoldBoundaryS& b : area.m_bnds) edges += static_cast<int>(b.m_fEdges.size());
                logger.printLine(eLogLevelDetail2,
                                 L" %d boundaries, %d folded edges, %d folded faces, %d pinned, bnd0_etype= %d %d.",
                                 static_cast<int>(bnds), edges, static_cast<int>(area.m_fFaces.size()),
                                 static_cast<int>(pins), area.m_bnds[0].m_etype[0], area.m_bnds[0].m_etype[1]);
            }
            int st = ePolyStepFailed;
            if (bnds == 1 && area.m_bnds[0].isClosed() && pins == 2)
                st = splitBoundary1(area);
            else if (bnds == 1 && pins == 2)
                st = splitBoundary2(area);
            else if (bnds == 1 && pins == 1)
                st = splitBoundary3(area);
            else if (bnds > 1 && pins == 2)
                st = splitBoundary2(area);
            else if (pins == 0 && bnds == 2)
                st = splitBoundary4(area);
            reject = st != 0 || area.m_oBnd[0].size() < 2 || area.m_oBnd[1].size() < 2;
            if (!reject && m_oneRing) {
                computeArcLength(area.m_oBnd[0]);
                computeArcLength(area.m_oBnd[1]);
                bool failed = false;
                reject = oneRingRejects(area, failed);
                if (failed) {
                    m_status = ePolyStepFailed;
                    return false;
                }
            }
        }
        if (reject) {
            rejectArea(i);
            ++rejected;
        } else {
            ++i;
        }
        if (stopRequested()) return false;
    }
    return true;
}

bool PolyFoldCleaner::oneRingRejects(const FoldedAreaS& area, bool& failed) const {
    failed = false;
    std::unordered_set<std::int32_t> sides[2];
    for (int s = 0; s < 2; ++s)
        for (const SplitVertexS& e : area.m_oBnd[static_cast<std::size_t>(s)])
            if (!e.m_onBorder) sides[s].insert(e.m_vid);
    // The sides are compared as they were before either was thinned.
    const std::unordered_set<std::int32_t> original[2] = {sides[0], sides[1]};
    std::vector<std::int32_t> ring;
    for (int s = 0; s < 2; ++s)
        for (std::int32_t v : original[s]) {
            if (m_mesh->getAdjacentVerticesOfVertex(v, ring) < 0) {
                failed = true;
                return true;
            }
            for (std::int32_t w : ring) sides[1 - s].erase(w);
        }
    return !sides[0].empty() || !sides[1].empty();
}

void PolyFoldCleaner::computeArcLength(std::vector<SplitVertexS>& side) const {
    Point3 previous, current;
    for (std::size_t i = 0; i < side.size(); ++i) {
        m_mesh->getCoordinatesOfPoint(side[i].m_vid, current);
        side[i].m_arcLength = i == 0 ? 0.0 : side[i - 1].m_arcLength + previous.distance(current);
        previous = current;
    }
}

int PolyFoldCleaner::splitBoundary1(FoldedAreaS& area) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::splitBoundary1");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyFoldCleaner::splitBoundary1");
    const std::vector<std::int32_t>& ids = area.m_bnds[0].m_fVertices;
    const int n = static_cast<int>(ids.size());
    const int a = area.m_pins[0].m_idx, b = area.m_pins[1].m_idx;
    int status = 0;
    // Walks forward from one pin, wrapping, up to and including the other.
    auto walk = [&](int from, int to, std::vector<SplitVertexS>& side, const wchar_t* name) {
        side.clear();
        for (int iv = from;;) {
            if (trace)
                logger.printLine(eLogLevelDetail2, L"PolyFoldCleaner::splitBoundary1 %s iv= %d, vtx= %d", name, iv,
                                 static_cast<int>(ids[static_cast<std::size_t>(iv)]));
            side.push_back({ids[static_cast<std::size_t>(iv)], false, 0.0});
            if (iv == to) return 0;
            iv = (iv + 1) % n;
            if (iv == from) return static_cast<int>(ePolyStepFailed);
        }
    };
    if (n == 0 || a < 0 || b < 0 || a >= n || b >= n || a == b) {
        status = ePolyStepFailed;
    } else {
        status = walk(a, b, area.m_oBnd[0], L"loop1");
        if (status == 0) status = walk(b, a, area.m_oBnd[1], L"loop2");
        std::reverse(area.m_oBnd[1].begin(), area.m_oBnd[1].end());
    }
    if (trace) logger.printLine(eLogLevelInfo, L"exit PolyFoldCleaner::splitBoundary1 status= %d", status);
    return status;
}

int PolyFoldCleaner::splitBoundary2(FoldedAreaS& area) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::splitBoundary2");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyFoldCleaner::splitBoundary2");
    auto finish = [&](int status) {
        if (trace) logger.printLine(eLogLevelInfo, L"exit PolyFoldCleaner::splitBoundary2 status= %d", status);
        return status;
    };

    std::vector<FoldBoundaryS> chains;
    const int st = connectEdges(area.m_otherEdges, chains);
    if (st < 0) {
        if (trace) logger.printLine(eLogLevelFailure, L"PolyFoldCleaner::splitBoundary2->ConnectEdges status= %d", st);
        return finish(ePolyStepFailed);
    }
    std::vector<FoldBoundaryS>& bnds = area.m_bnds;
    const FoldPinS pin1 = area.m_pins[0], pin2 = area.m_pins[1];
    auto valid = [&](const FoldPinS& p) {
        return p.m_bnd >= 0 && static_cast<std::size_t>(p.m_bnd) < bnds.size() && p.m_idx >= 0 &&
               static_cast<std::size_t>(p.m_idx) < bnds[static_cast<std::size_t>(p.m_bnd)].m_fVertices.size();
    };
    if (!valid(pin1) || !valid(pin2)) return finish(ePolyStepFailed);
    const std::int32_t v1 =
        bnds[static_cast<std::size_t>(pin1.m_bnd)].m_fVertices[static_cast<std::size_t>(pin1.m_idx)];
    const std::int32_t v2 =
        bnds[static_cast<std::size_t>(pin2.m_bnd)].m_fVertices[static_cast<std::size_t>(pin2.m_idx)];
    if (trace) logger.printLine(eLogLevelDetail2, L" pin1= %d, pin2= %d", static_cast<int>(v1), static_cast<int>(v2));

    // Walks forward from (ib, iv) until it appends target; past the end of a
    // boundary it follows a border chain to the next boundary.
    auto walk = [&](std::size_t ib, std::size_t iv, std::int32_t target, std::vector<SplitVertexS>& side) {
        const std::size_t startBnd = ib;
        const std::int32_t start = bnds[ib].m_fVertices[iv];
        side.clear();
        side.push_back({start, false, 0.0});
        if (trace)
            logger.printLine(eLogLevelDetail2, L" ib= %d, iv= %d, vid= %d", static_cast<int>(ib), static_cast<int>(iv),
                             static_cast<int>(start));
        for (;;) {
            ++iv;
            if (iv >= bnds[ib].m_fVertices.size()) {
                const std::int32_t last = side.back().m_vid;
                auto chain = std::find_if(chains.begin(), chains.end(), [&](const FoldBoundaryS& c) {
                    return !c.m_fVertices.empty() && (c.m_fVertices.front() == last || c.m_fVertices.back() == last);
                });
                if (chain == chains.end()) return static_cast<int>(ePolyStepFailed);
                std::vector<std::int32_t> ids = chain->m_fVertices;
                if (ids.front() != last) std::reverse(ids.begin(), ids.end());
                for (std::size_t k = 1; k + 1 < ids.size(); ++k) side.push_back({ids[k], true, 0.0});
                const std::int32_t far = ids.back();
                chains.erase(chain);
                auto next = std::find_if(bnds.begin(), bnds.end(), [&](const FoldBoundaryS& c) {
                    return !c.m_fVertices.empty() && (c.m_fVertices.front() == far || c.m_fVertices.back() == far);
                });
                if (next == bnds.end()) return static_cast<int>(ePolyStepFailed);
                if (next->m_fVertices.front() != far) {
                    std::reverse(next->m_fVertices.begin(), next->m_fVertices.end());
                    std::swap(next->m_etype[0], next->m_etype[1]);
                }
                ib = static_cast<std::size_t>(next - bnds.begin());
                iv = 0;
            }
            const std::int32_t vid = bnds[ib].m_fVertices[iv];
            if (ib == startBnd && vid == start) return static_cast<int>(ePolyStepFailed);
            side.push_back({vid, false, 0.0});
            if (trace)
                logger.printLine(eLogLevelDetail2, L" ib= %d, iv= %d, vid= %d", static_cast<int>(ib),
                                 static_cast<int>(iv), static_cast<int>(vid));
            if (vid == target) return 0;
        }
    };

    int status = walk(static_cast<std::size_t>(pin1.m_bnd), static_cast<std::size_t>(pin1.m_idx), v2, area.m_oBnd[0]);
    if (status == 0) {
        // The first side may have turned boundaries round: find the pin again.
        const std::vector<std::int32_t>& ids = bnds[static_cast<std::size_t>(pin2.m_bnd)].m_fVertices;
        auto at = std::find(ids.begin(), ids.end(), v2);
        if (at == ids.end()) {
            status = ePolyStepFailed;
        } else {
            status = walk(static_cast<std::size_t>(pin2.m_bnd), static_cast<std::size_t>(at - ids.begin()), v1,
                          area.m_oBnd[1]);
            std::reverse(area.m_oBnd[1].begin(), area.m_oBnd[1].end());
        }
    }
    if (status == 0 && (area.m_oBnd[0].size() < 2 || area.m_oBnd[1].size() < 2)) status = ePolyStepFailed;
    return finish(status);
}

int PolyFoldCleaner::splitBoundary3(FoldedAreaS& area) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::splitBoundary3");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyFoldCleaner::splitBoundary3");
    const FoldBoundaryS& b = area.m_bnds[0];
    const FoldPinS pin = area.m_pins[0];
    const int n = static_cast<int>(b.m_fVertices.size());
    const int k = pin.m_idx;
    if (trace)
        logger.printLine(eLogLevelInfo, L" boundary has %d vertices. pin_idx= %d %d, etype[0/1]= %d %d", n, pin.m_bnd,
                         pin.m_idx, b.m_etype[0], b.m_etype[1]);
    area.m_oBnd[0].clear();
    area.m_oBnd[1].clear();
    if (k >= 0 && k < n) {
        for (int i = k; i >= 0; --i) area.m_oBnd[0].push_back({b.m_fVertices[static_cast<std::size_t>(i)], false, 0.0});
        for (int i = k; i < n; ++i) area.m_oBnd[1].push_back({b.m_fVertices[static_cast<std::size_t>(i)], false, 0.0});
    }
    if (trace) {
        logger.printLine(eLogLevelDetail2, L" boundary vertices %s", foldIdText(b.m_fVertices).c_str());
        logger.printLine(eLogLevelDetail2, L" o_bnd[0] %s", foldSideText(area.m_oBnd[0]).c_str());
        logger.printLine(eLogLevelDetail2, L" o_bnd[1] %s", foldSideText(area.m_oBnd[1]).c_str());
    }
    const int status = area.m_oBnd[0].size() < 2 || area.m_oBnd[1].size() < 2 ? ePolyStepFailed : 0;
    if (trace) logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::splitBoundary3 status= %d", status);
    return status;
}

int PolyFoldCleaner::splitBoundary4(FoldedAreaS& area) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::splitBoundary4");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyFoldCleaner::splitBoundary4");
    for (int s = 0; s < 2; ++s) {
        area.m_oBnd[static_cast<std::size_t>(s)].clear();
        for (std::int32_t v : area.m_bnds[static_cast<std::size_t>(s)].m_fVertices)
            area.m_oBnd[static_cast<std::size_t>(s)].push_back({v, false, 0.0});
    }
    int status = area.m_oBnd[0].size() < 2 || area.m_oBnd[1].size() < 2 ? ePolyStepFailed : 0;
    if (status == 0) {
        Point3 first, otherFirst, otherLast;
        m_mesh->getCoordinatesOfPoint(area.m_oBnd[0].front().m_vid, first);
        m_mesh->getCoordinatesOfPoint(area.m_oBnd[1].front().m_vid, otherFirst);
        m_mesh->getCoordinatesOfPoint(area.m_oBnd[1].back().m_vid, otherLast);
        if ((otherFirst - first).squaredLength() > (otherLast - first).squaredLength())
            std::reverse(area.m_oBnd[1].begin(), area.m_oBnd[1].end());
    }
    if (trace) logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::splitBoundary4 status= %d", status);
    return status;
}

} // namespace Facetta
