// Fold cleaner: settings, results, the folded-edge test, the chaining of
// folded edges into fold boundaries and the isolated sliver areas.
#include "cleaner/PolyFoldCleaner.h"

#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <cmath>
#include <deque>
#include <new>
#include <numbers>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Fold angles from this one on act as this one, so that exactly opposite
// normals still count as folded despite rounding.
constexpr double kMaxAngleDegrees = 179.985;
constexpr double kMaxAngleRadians = 3.141330854201994;
constexpr double kSliverRatio = 0.05;

bool isOpenEnd(int type) { return type == FoldBoundaryS::kInside || type == FoldBoundaryS::kBorder; }

} // namespace

std::wstring foldIdText(const std::vector<std::int32_t>& ids) {
    std::wstring text = L"(";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) text += L' ';
        text += std::to_wstring(ids[i]);
    }
    return text + L')';
}

namespace {

template <class Edges>
std::wstring edgesText(const Edges& edges, wchar_t open, wchar_t close) {
    std::wstring text(1, open);
    bool first = true;
    for (const PolyEdgeS& e : edges) {
        if (!first) text += L' ';
        first = false;
        text += L'<' + std::to_wstring(e[0]) + L' ' + std::to_wstring(e[1]) + L'>';
    }
    return text + close;
}

} // namespace

std::wstring foldEdgeText(const std::vector<PolyEdgeS>& edges) { return edgesText(edges, L'(', L')'); }
std::wstring foldEdgeSetText(const std::set<PolyEdgeS>& edges) { return edgesText(edges, L'{', L'}'); }

std::wstring foldSideText(const std::vector<SplitVertexS>& side) {
    std::wstring text = L"(";
    for (std::size_t i = 0; i < side.size(); ++i) {
        if (i) text += L' ';
        text += side[i].text();
    }
    return text + L')';
}

std::wstring SplitVertexS::text() const {
    wchar_t buffer[96];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"<%d %ls %g>", static_cast<int>(m_vid),
                  m_onBorder ? L"B" : L"F", m_arcLength);
    return buffer;
}

PolyFoldCleanerI* createFoldCleaner() { return new (std::nothrow) PolyFoldCleaner(); }

PolyFoldCleaner::PolyFoldCleaner() = default;
PolyFoldCleaner::~PolyFoldCleaner() = default;

void PolyFoldCleaner::setPolyHedron(PolyHedronI* mesh) {
    // What was found on another mesh names its ids, not this mesh's: neither
    // a correction nor a restricted re-detection may rely on it.
    if (mesh != m_mesh) {
        m_state &= ~kDetected;
        m_redetectVertices.clear();
        m_areas.clear();
    }
    m_mesh = mesh;
}

void PolyFoldCleaner::setParameter(double angle, bool oneRing) {
    m_angle = angle;
    m_oneRing = oneRing;
}

void PolyFoldCleaner::setTargetEdges(const std::vector<PolyEdgeS>& edges) { m_targetEdges = edges; }

int PolyFoldCleaner::getNumberOfFoldedFaces() {
    int count = 0;
    for (const FoldedAreaS& area : m_areas) count += static_cast<int>(area.m_fFaces.size());
    return count;
}

std::vector<std::vector<std::int32_t>> PolyFoldCleaner::getFoldedFaces() {
    std::vector<std::vector<std::int32_t>> faces;
    faces.reserve(m_areas.size());
    for (const FoldedAreaS& area : m_areas) faces.push_back(area.m_fFaces);
    return faces;
}

bool PolyFoldCleaner::stopRequested() {
    if (!m_progress) m_progress = getPolyProgressManager();
    if (!m_progress->checkStopRequest()) return false;
    m_status = ePolyStopped;
    return true;
}

void PolyFoldCleaner::detect() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::detect");
    // Every detection reports its own outcome, and a correction may only use
    // a detection that ran to its end.
    m_status = 0;
    m_state &= ~kDetected;
    if (!m_mesh) {
        m_status = ePolyBadArgument;
        return;
    }
    m_progress = getPolyProgressManager();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"enter PolyFoldCleaner::detect. angle= %g, oneRing=%s", m_angle,
                         m_oneRing ? L"true" : L"false");
        const PointCloudI* cloud = m_mesh->getPointCloudI();
        logger.printLine(eLogLevelInfo, L"  poly has %d faces & %d vertices & %d edges", m_mesh->getNumberOfFaces(),
                         cloud ? cloud->getNumberOfEffectivePoints() : 0, m_mesh->getNumberOfEdges());
    }
    m_areas.clear();
    m_wallEdges.clear();
    m_borderEdges.clear();
    m_borderVertices.clear();

    std::vector<FoldBoundaryS> boundaries;
    std::vector<FoldedAreaS> isolated;
    if (!findBoundaries(boundaries, isolated)) return;

    // Only boundaries running from border to border or closed can separate a
    // folded area from the rest.
    m_ngBoundaries.clear();
    std::vector<FoldBoundaryS> kept;
    for (FoldBoundaryS& b : boundaries) {
        const auto separates = [](int t) { return t == FoldBoundaryS::kClosed || t == FoldBoundaryS::kBorder; };
        if (separates(b.m_etype[0]) && separates(b.m_etype[1])) {
            m_wallEdges.insert(b.m_fEdges.begin(), b.m_fEdges.end());
            kept.push_back(std::move(b));
        } else {
            m_ngBoundaries.push_back(b.ngList());
        }
    }
    analyseAreas(kept, isolated);
}

bool PolyFoldCleaner::findBoundaries(std::vector<FoldBoundaryS>& boundaries, std::vector<FoldedAreaS>& isolated) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::detect");

    // A restricted re-detection evaluates only the faces it meets.
    const bool perFace = !m_redetectVertices.empty();
    std::vector<Point3> normals;
    if (!perFace && m_mesh->getNormalOfFaces(normals) < 0) {
        m_status = ePolyStepFailed;
        return false;
    }
    if (stopRequested()) return false;

    std::set<PolyEdgeS> edges;
    if (m_mesh->getEdges(edges) < 0) {
        m_status = ePolyStepFailed;
        return false;
    }
    std::vector<std::int32_t> faces;
    for (const PolyEdgeS& e : edges) {
        if (m_mesh->getAdjacentFacesOfEdge(e, faces) < 0) {
            m_status = ePolyStepFailed;
            return false;
        }
        if (faces.size() == 1) {
            m_borderEdges.insert(e);
            m_borderVertices.insert(e[0]);
            m_borderVertices.insert(e[1]);
        }
        if (stopRequested()) return false;
    }

    std::set<PolyEdgeS> candidates;
    if (perFace) {
        std::vector<std::int32_t> ring;
        for (std::int32_t v : m_redetectVertices) {
            if (m_mesh->getAdjacentVerticesOfVertex(v, ring) != 0) continue;
            for (std::int32_t w : ring) candidates.insert(PolyEdgeS(v, w));
        }
    } else if (!m_targetEdges.empty()) {
        candidates.insert(m_targetEdges.begin(), m_targetEdges.end());
    } else {
        candidates.swap(edges);
    }

    const double angle = m_angle >= kMaxAngleDegrees ? kMaxAngleRadians : m_angle * std::numbers::pi / 180.0;
    const double limit = std::cos(angle);
    auto normalOf = [&](std::int32_t f, Point3& n) {
        if (perFace) return m_mesh->getNormalOfFace(f, n) >= 0;
        if (f < 0 || static_cast<std::size_t>(f) >= normals.size()) return false;
        n = normals[static_cast<std::size_t>(f)];
        return true;
    };
    std::vector<PolyEdgeS> folded;
    for (const PolyEdgeS& e : candidates) {
        if (m_mesh->getAdjacentFacesOfEdge(e, faces) < 0) {
            m_status = ePolyStepFailed;
            return false;
        }
        if (faces.size() == 2) {
            Point3 n0, n1;
            if (!normalOf(faces[0], n0) || !normalOf(faces[1], n1)) {
                m_status = ePolyStepFailed;
                return false;
            }
            if (n0.dot(n1) <= limit) folded.push_back(e);
        }
        if (stopRequested()) return false;
    }
    if (trace) {
        logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::detect: %d folded edges found.",
                         static_cast<int>(folded.size()));
        logger.printLine(eLogLevelDetail2, L"folded edges %s", foldEdgeText(folded).c_str());
    }

    if (connectEdges(folded, boundaries) < 0) {
        m_status = ePolyStepFailed;
        return false;
    }
    bool stopped = false;
    findIsolated(boundaries, isolated, stopped);
    return !stopped;
}

int PolyFoldCleaner::connectEdges(const std::vector<PolyEdgeS>& edges, std::vector<FoldBoundaryS>& boundaries) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::connectEdges");
    boundaries.clear();

    // A repeated edge is chained once.
    std::map<std::int32_t, std::vector<PolyEdgeS>> atVertex;
    std::set<PolyEdgeS> remaining;
    for (const PolyEdgeS& e : edges)
        if (remaining.insert(e).second) {
            atVertex[e[0]].push_back(e);
            atVertex[e[1]].push_back(e);
        }

    while (!remaining.empty()) {
        const PolyEdgeS first = *remaining.begin();
        remaining.erase(remaining.begin());
        std::deque<PolyEdgeS> chain{first};
        const std::int32_t j = first[0];
        const std::int32_t k = first[1];

        // Walks from vertex start away from the edge used; the result is the
        // end type, end the vertex where it stopped.
        auto walk = [&](std::int32_t start, bool atBack, std::int32_t target, std::int32_t& end) {
            std::int32_t v = start;
            PolyEdgeS used = first;
            for (;;) {
                const std::vector<PolyEdgeS>& at = atVertex[v];
                end = v;
                if (at.size() == 1) return m_borderVertices.count(v) ? FoldBoundaryS::kBorder : FoldBoundaryS::kInside;
                if (at.size() >= 3) return FoldBoundaryS::kBranch;
                const PolyEdgeS next = at[0] == used ? at[1] : at[0];
                // Only reached through a vertex of three edges; end there.
                if (remaining.erase(next) == 0) return FoldBoundaryS::kBranch;
                if (atBack)
                    chain.push_back(next);
                else
                    chain.push_front(next);
                used = next;
                v = next[0] == v ? next[1] : next[0];
                if (v == target) {
                    end = v;
                    return FoldBoundaryS::kClosed;
                }
            }
        };

        FoldBoundaryS b;
        std::int32_t forwardEnd = -1, backwardEnd = j;
        const int forward = walk(k, true, j, forwardEnd);
        if (forward == FoldBoundaryS::kClosed) {
            b.m_etype = {FoldBoundaryS::kClosed, FoldBoundaryS::kClosed};
        } else {
            const int backward = walk(j, false, forwardEnd, backwardEnd);
            if (backward == FoldBoundaryS::kClosed)
                b.m_etype = {FoldBoundaryS::kClosed, FoldBoundaryS::kClosed};
            else
                b.m_etype = {backward, forward};
        }

        b.m_fEdges.insert(chain.begin(), chain.end());
        b.m_fVertices.push_back(backwardEnd);
        for (const PolyEdgeS& e : chain) {
            const std::int32_t last = b.m_fVertices.back();
            b.m_fVertices.push_back(e[0] == last ? e[1] : e[0]);
        }
        if (b.m_fVertices.size() > 1 && b.m_fVertices.front() == b.m_fVertices.back()) b.m_fVertices.pop_back();
        boundaries.push_back(std::move(b));
    }

    if (trace) {
        logger.printLine(eLogLevelInfo, L"PolyFoldCleaner::connectEdges: %d boundaries found.",
                         static_cast<int>(boundaries.size()));
        for (std::size_t i = 0; i < boundaries.size(); ++i) {
            const FoldBoundaryS& b = boundaries[i];
            logger.printLine(eLogLevelDetail1, L" boundary[%d].m_fEdges %s", static_cast<int>(i),
                             foldEdgeSetText(b.m_fEdges).c_str());
            logger.printLine(eLogLevelDetail2, L" boundary[%d].m_etype= %d %d, m_fVertices: %s", static_cast<int>(i),
                             b.m_etype[0], b.m_etype[1], foldIdText(b.m_fVertices).c_str());
        }
    }
    return 0;
}

void PolyFoldCleaner::findIsolated(std::vector<FoldBoundaryS>& boundaries, std::vector<FoldedAreaS>& isolated,
                                   bool& stopped) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::detect");
    stopped = false;
    std::vector<std::int32_t> first, second;
    for (std::size_t i = 0; i < boundaries.size();) {
        const FoldBoundaryS& b = boundaries[i];
        const int index = static_cast<int>(i);
        const int count = static_cast<int>(b.m_fVertices.size());
        const bool open = isOpenEnd(b.m_etype[0]) && isOpenEnd(b.m_etype[1]);
        bool taken = false;
        if (open && b.m_fEdges.size() == 2 && b.m_fVertices.size() == 3) {
            const std::int32_t a = b.m_fVertices[0], m = b.m_fVertices[1], c = b.m_fVertices[2];
            m_mesh->getAdjacentFacesOfEdge(a, m, first);
            m_mesh->getAdjacentFacesOfEdge(m, c, second);
            std::int32_t common = -1;
            for (std::int32_t f : second)
                if (std::find(first.begin(), first.end(), f) != first.end()) {
                    common = f;
                    break;
                }
            if (common >= 0) {
                double height = 0.0, longest = 0.0;
                // A quadrangle has no height here and is never taken for a sliver.
                const bool measured = m_mesh->getAspectRatioOfFace(common, height, &longest) == 0 && longest > 0.0;
                const double ratio = measured ? height / longest : 0.0;
                if (measured && ratio < kSliverRatio) {
                    FoldedAreaS area;
                    area.m_bnds.push_back(b);
                    area.m_fFaces.push_back(common);
                    area.m_isolated = 1;
                    isolated.push_back(std::move(area));
                    boundaries.erase(boundaries.begin() + static_cast<std::ptrdiff_t>(i));
                    taken = true;
                } else if (trace) {
                    logger.printLine(eLogLevelDetail3,
                                     L" boundary[%d] has %d vertices. lmax= %g, height= %g, ratio= %g --> GiveUP!",
                                     index, count, longest, height, ratio);
                }
            } else if (trace) {
                auto at = [](const std::vector<std::int32_t>& faces, std::size_t n) {
                    return n < faces.size() ? static_cast<int>(faces[n]) : -1;
                };
                logger.printLine(
                    eLogLevelDetail3,
                    L" boundary[%d] has %d vertices. adjf[%d %d]= (%d %d), adjf[%d %d]= (%d %d) --> GiveUP!", index,
                    count, static_cast<int>(a), static_cast<int>(m), at(first, 0), at(first, 1), static_cast<int>(m),
                    static_cast<int>(c), at(second, 0), at(second, 1));
            }
        } else if (open && b.m_fEdges.size() == 1 && trace) {
            const PolyEdgeS& e = *b.m_fEdges.begin();
            Point3 p, q;
            m_mesh->getCoordinatesOfPoint(e[0], p);
            m_mesh->getCoordinatesOfPoint(e[1], q);
            m_mesh->getAdjacentFacesOfEdge(e, first);
            double l[2] = {0.0, 0.0}, h[2] = {0.0, 0.0};
            for (std::size_t n = 0; n < 2 && n < first.size(); ++n) m_mesh->getAspectRatioOfFace(first[n], h[n], &l[n]);
            logger.printLine(eLogLevelDetail3,
                             L" boundary[%d] has %d vertices. lng= %g, adj0{l= %g, h= %g, ratio= %g}, adj1{l= %g, h= "
                             L"%g, ratio= %g}",
                             index, count, p.distance(q), l[0], h[0], l[0] > 0.0 ? h[0] / l[0] : 0.0, l[1], h[1],
                             l[1] > 0.0 ? h[1] / l[1] : 0.0);
        }
        if (taken) continue;
        if (stopRequested()) {
            stopped = true;
            return;
        }
        ++i;
    }

    if (trace)
        for (std::size_t i = 0; i < isolated.size(); ++i) {
            logger.printLine(eLogLevelDetail2, L"Isolated folded area[ %d ]", static_cast<int>(i));
            logArea(logger, eLogLevelDetail2, isolated[i]);
        }
}

void PolyFoldCleaner::logArea(LoggerI& logger, int level, const FoldedAreaS& area) const {
    int edges = 0;
    for (std::size_t j = 0; j < area.m_bnds.size(); ++j) {
        const FoldBoundaryS& b = area.m_bnds[j];
        edges += static_cast<int>(b.m_fEdges.size());
        logger.printLine(level, L" boundary %d has %d vertices. etype[0]= %d, etype[1]= %d", static_cast<int>(j),
                         static_cast<int>(b.m_fVertices.size()), b.m_etype[0], b.m_etype[1]);
        if (level <= eLogLevelDetail2)
            logger.printLine(level, L" boundary vertices %s", foldIdText(b.m_fVertices).c_str());
    }
    if (level <= eLogLevelDetail2) logger.printLine(level, L" folded faces %s", foldIdText(area.m_fFaces).c_str());
    if (area.isIsolated())
        logger.printLine(level, L" %d folded edges, %d folded faces, %d pinned. face[0]= %d", edges,
                         static_cast<int>(area.m_fFaces.size()), static_cast<int>(area.m_pins.size()),
                         area.m_fFaces.empty() ? -1 : static_cast<int>(area.m_fFaces[0]));
    else
        logger.printLine(level, L" %d folded edges, %d folded faces, %d pinned.", edges,
                         static_cast<int>(area.m_fFaces.size()), static_cast<int>(area.m_pins.size()));
}

} // namespace Facetta
