// Read-only topology queries of the polygon mesh: fans and rings around
// vertices, neighbours of edges and faces, edge-length statistics.
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>

#include "mesh/FaceAcrossEdges.h"
#include "mesh/WorkerThreads.h"

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <string>
#include <unordered_set>

namespace Facetta {

namespace {

bool listHas(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void sortUnique(std::vector<std::int32_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Elements of a sorted vector that are not in another sorted vector.
std::vector<std::int32_t> minus(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
    std::vector<std::int32_t> r;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
    return r;
}

void mergeInto(std::vector<std::int32_t>& sortedAll, const std::vector<std::int32_t>& sortedNew) {
    std::vector<std::int32_t> merged;
    merged.reserve(sortedAll.size() + sortedNew.size());
    std::merge(sortedAll.begin(), sortedAll.end(), sortedNew.begin(), sortedNew.end(), std::back_inserter(merged));
    sortedAll.swap(merged);
}

} // namespace

int PolyHedron::getAdjacentFacesOfVertex(std::int32_t vertexId, std::vector<std::vector<std::int32_t>>& fans,
                                         std::vector<PolyEdgeS>* singularEdges, bool iIgnoreOrientation,
                                         std::vector<bool>* closedFlags,
                                         const std::vector<std::int32_t>* targetFaces) const {
    fans.clear();
    if (singularEdges) singularEdges->clear();
    if (closedFlags) closedFlags->clear();
    if (!m_pointCloud->isEffectivePoint(vertexId)) return -1;

    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedron::getAdjacentFacesOfVertex");
    const bool filtered = targetFaces && !targetFaces->empty();
    if (trace) {
        if (filtered)
            logger.printLine(4, L"enter PolyHedron::getAdjacentFacesOfVertex. iVid=%d iIgnoreOrientation=%s,  %d tagetFaces",
                             vertexId, iIgnoreOrientation ? L"true" : L"false", static_cast<int>(targetFaces->size()));
        else
            logger.printLine(4, L"enter PolyHedron::getAdjacentFacesOfVertex. iVid=%d iIgnoreOrientation=%s", vertexId,
                             iIgnoreOrientation ? L"true" : L"false");
    }

    // Faces still to place, in incidence order; the initial set filters edges
    // when target faces are given.
    std::vector<std::int32_t> remaining;
    for (std::int32_t f : facesOfVertex(vertexId))
        if (!filtered || std::binary_search(targetFaces->begin(), targetFaces->end(), f)) remaining.push_back(f);
    const std::vector<std::int32_t> initial = remaining;
    std::vector<char> placed(remaining.size(), 0);
    auto indexOf = [&](std::int32_t f) -> std::ptrdiff_t {
        auto it = std::find(initial.begin(), initial.end(), f);
        return it == initial.end() ? -1 : it - initial.begin();
    };
    auto take = [&](std::int32_t f) {
        const auto i = indexOf(f);
        if (i >= 0) placed[static_cast<std::size_t>(i)] = 1;
    };
    auto isRemaining = [&](std::int32_t f) {
        const auto i = indexOf(f);
        return i >= 0 && !placed[static_cast<std::size_t>(i)];
    };

    std::vector<PolyEdgeS> singular;
    std::vector<std::int32_t> edgeFaces;
    auto facesOfEdge = [&](std::int32_t other) {
        getAdjacentFacesOfEdge(vertexId, other, edgeFaces);
        if (filtered)
            edgeFaces.erase(std::remove_if(edgeFaces.begin(), edgeFaces.end(),
                                           [&](std::int32_t f) { return indexOf(f) < 0; }),
                            edgeFaces.end());
    };

    for (std::size_t seedIndex = 0; seedIndex < initial.size(); ++seedIndex) {
        if (placed[seedIndex]) continue;
        const std::int32_t seed = initial[seedIndex];
        placed[seedIndex] = 1;
        std::deque<std::int32_t> fan{seed};
        bool closed = false;

        // Forward across the edge to the vertex before a.
        std::int32_t current = seed;
        std::int32_t c = faceRecord(current).previousVertex(vertexId);
        for (;;) {
            facesOfEdge(c);
            if (trace) logger.printLine(2, L"seed= %d, current vertex= %d", seed, c);
            if (edgeFaces.size() != 2) {
                if (edgeFaces.size() >= 3 && c != vertexId) singular.emplace_back(vertexId, c);
                break;
            }
            const std::int32_t next = edgeFaces[0] == current ? edgeFaces[1] : edgeFaces[0];
            if (next == fan.front()) {
                closed = true;
                break;
            }
            if (!isRemaining(next)) break;  // already placed: never walk in circles
            const PolygonFaceS& rec = faceRecord(next);
            if (rec.previousVertex(vertexId) == c) {
                if (!iIgnoreOrientation) break;
                fan.push_back(next);
                take(next);
                current = next;
                c = rec.succeedingVertex(vertexId);
            } else {
                fan.push_back(next);
                take(next);
                current = next;
                c = rec.previousVertex(vertexId);
            }
        }

        // Backward across the edge to the vertex after a.
        if (!closed) {
            current = fan.front();
            std::int32_t d = faceRecord(current).succeedingVertex(vertexId);
            for (;;) {
                facesOfEdge(d);
                if (edgeFaces.size() != 2) {
                    if (edgeFaces.size() >= 3 && d != vertexId) singular.emplace_back(vertexId, d);
                    break;
                }
                const std::int32_t next = edgeFaces[0] == current ? edgeFaces[1] : edgeFaces[0];
                if (next == fan.back()) {
                    closed = true;
                    break;
                }
                if (!isRemaining(next)) break;
                const PolygonFaceS& rec = faceRecord(next);
                if (rec.succeedingVertex(vertexId) == d) {
                    if (!iIgnoreOrientation) break;
                    fan.push_front(next);
                    take(next);
                    current = next;
                    d = rec.previousVertex(vertexId);
                } else {
                    fan.push_front(next);
                    take(next);
                    current = next;
                    d = rec.succeedingVertex(vertexId);
                }
            }
        }
        fans.emplace_back(fan.begin(), fan.end());
        if (closedFlags) closedFlags->push_back(closed);
    }

    if (singularEdges) {
        std::sort(singular.begin(), singular.end());
        singular.erase(std::unique(singular.begin(), singular.end()), singular.end());
        singularEdges->assign(singular.begin(), singular.end());
    }
    if (trace) {
        if (singularEdges)
            logger.printLine(4, L"PolyHedron::getAdjacentFacesOfVertex number of shells= %d, number of singular edges= %d",
                             static_cast<int>(fans.size()), static_cast<int>(singular.size()));
        else
            logger.printLine(4, L"PolyHedron::getAdjacentFacesOfVertex number of shells= %d", static_cast<int>(fans.size()));
        for (std::size_t i = 0; i < fans.size(); ++i) {
            std::wstring ids;
            for (std::int32_t f : fans[i]) ids += (ids.empty() ? L"" : L" ") + std::to_wstring(f);
            if (closedFlags)
                logger.printLine(4, L"  shell[%d] = (%s) %s", static_cast<int>(i), ids.c_str(),
                                 (*closedFlags)[i] ? L"closed" : L"open");
            else
                logger.printLine(4, L"  shell[%d] = (%s)", static_cast<int>(i), ids.c_str());
        }
        for (std::size_t k = 0; k < singular.size(); ++k)
            logger.printLine(4, L" singular edge[%d] = (%d %d)", static_cast<int>(k), singular[k][0], singular[k][1]);
    }
    return 0;
}

const FaceIdList* PolyHedron::getPointerOfAdjacentFaces(std::int32_t vertexId) const {
    return &m_vertexFaces[static_cast<std::size_t>(vertexId)];
}

int PolyHedron::getAdjacentFacesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (!m_pointCloud->isEffectivePoint(vertexId)) return -1;
    const FaceIdList& list = facesOfVertex(vertexId);
    faceIds.assign(list.begin(), list.end());
    return 0;
}

namespace {

// Rings of faces and vertices around a start set of vertices.
void growRings(const PolyHedron& mesh, const std::vector<std::int32_t>& startVertices, int rings,
               std::vector<std::int32_t>& faceIds, std::vector<std::int32_t>* vertexIds, LoggerI* trace = nullptr) {
    std::vector<std::int32_t> ringVertices = startVertices;
    std::vector<std::int32_t> allVertices = startVertices;
    sortUnique(allVertices);
    std::vector<std::int32_t> ringFaces;
    for (std::int32_t v : startVertices) {
        const FaceIdList& list = mesh.facesOfVertex(v);
        ringFaces.insert(ringFaces.end(), list.begin(), list.end());
    }
    sortUnique(ringFaces);
    std::vector<std::int32_t> allFaces = ringFaces;
    faceIds = ringFaces;
    if (vertexIds) *vertexIds = ringVertices;
    if (trace)
        trace->printLine(3, L"%d_th neighbor: %d vertices, %d faces", 0, static_cast<int>(ringVertices.size()),
                         static_cast<int>(ringFaces.size()));

    for (int i = 1; i < rings; ++i) {
        std::vector<std::int32_t> candidates;
        for (std::int32_t f : ringFaces) {
            const PolygonFaceS& rec = mesh.faceRecord(f);
            const int n = rec.getNumberOfVertex();
            for (int k = 0; k < n; ++k) candidates.push_back(rec[k]);
        }
        sortUnique(candidates);
        ringVertices = minus(candidates, allVertices);
        if (ringVertices.empty()) break;
        mergeInto(allVertices, ringVertices);
        if (vertexIds) vertexIds->insert(vertexIds->end(), ringVertices.begin(), ringVertices.end());

        candidates.clear();
        for (std::int32_t v : ringVertices) {
            const FaceIdList& list = mesh.facesOfVertex(v);
            candidates.insert(candidates.end(), list.begin(), list.end());
        }
        sortUnique(candidates);
        ringFaces = minus(candidates, allFaces);
        if (ringFaces.empty()) break;
        mergeInto(allFaces, ringFaces);
        faceIds.insert(faceIds.end(), ringFaces.begin(), ringFaces.end());
        if (trace)
            trace->printLine(3, L"%d_th neighbor: %d vertices, %d faces", i, static_cast<int>(ringVertices.size()),
                             static_cast<int>(ringFaces.size()));
    }
}

} // namespace

int PolyHedron::getNthAdjacentVerticesOfVertex(std::int32_t vertexId, int rings, std::vector<std::int32_t>& faceIds,
                                               std::vector<std::int32_t>* vertexIds) const {
    faceIds.clear();
    if (vertexIds) vertexIds->clear();
    if (rings < 1 || !m_pointCloud->isEffectivePoint(vertexId)) return -1;
    growRings(*this, {vertexId}, rings, faceIds, vertexIds);
    return 0;
}

int PolyHedron::getNthAdjacentFacesOfVertices(const std::vector<std::int32_t>& vertexIds, int rings,
                                              std::vector<std::int32_t>& faceIds,
                                              std::vector<std::int32_t>* ringVertexIds) const {
    faceIds.clear();
    if (ringVertexIds) ringVertexIds->clear();
    if (rings < 1) return -1;
    for (std::int32_t v : vertexIds)
        if (!m_pointCloud->isEffectivePoint(v)) return -1;
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedron::getNthAdjacentFacesOfVertices");
    if (trace)
        logger.printLine(4, L"enter PolyHedron::getNthAdjacentFacesOfVertices. %d vertices, %d neighbor",
                         static_cast<int>(vertexIds.size()), rings);
    growRings(*this, vertexIds, rings, faceIds, ringVertexIds, trace ? &logger : nullptr);
    if (trace) {
        if (ringVertexIds)
            logger.printLine(4, L"exit PolyHedron::getNthAdjacentFacesOfVertices. %d adjFaces, %d adjVertices",
                             static_cast<int>(faceIds.size()), static_cast<int>(ringVertexIds->size()));
        else
            logger.printLine(4, L"exit PolyHedron::getNthAdjacentFacesOfVertices. %d adjFaces",
                             static_cast<int>(faceIds.size()));
    }
    return 0;
}

int PolyHedron::getAdjacentVerticesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& vertexIds) const {
    vertexIds.clear();
    if (!m_pointCloud->isEffectivePoint(vertexId)) return -1;
    for (std::int32_t f : facesOfVertex(vertexId)) {
        if (!isEffectiveFaceSlot(f)) continue;
        const PolygonFaceS& rec = faceRecord(f);
        for (int k = 0; k < 4; ++k)
            if (rec[k] != vertexId && !listHas(vertexIds, rec[k])) vertexIds.push_back(rec[k]);
    }
    return 0;
}

int PolyHedron::getFacesAroundVertex(std::int32_t vertexId, std::int32_t faceId, int direction,
                                     std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (direction != 1 && direction != -1) return -1;
    if (!isEffectiveFace(faceId)) return -1;
    std::int32_t ids[4];
    int count = 0;
    if (getVerticesOfFace(faceId, count, ids, true) != 0) return -9;
    int pos = -1;
    for (int k = 0; k < count; ++k)
        if (ids[k] == vertexId) {
            pos = k;
            break;
        }
    if (pos < 0) return -1;
    const std::int32_t side = direction == 1 ? ids[(pos + count - 1) % count] : ids[(pos + 1) % count];
    for (std::int32_t g : facesOfVertex(vertexId)) {
        if (g == faceId) continue;
        const PolygonFaceS& rec = faceRecord(g);
        const int n = rec.getNumberOfVertex();
        for (int k = 0; k < n; ++k)
            if (rec[k] == side) {
                faceIds.push_back(g);
                break;
            }
    }
    return 0;
}

int PolyHedron::getAdjacentFacesOfEdge(const PolyEdgeS& edge, std::vector<std::int32_t>& faceIds) const {
    return getAdjacentFacesOfEdge(edge[0], edge[1], faceIds);
}

int PolyHedron::getAdjacentFacesOfEdge(std::int32_t vertexP, std::int32_t vertexQ,
                                       std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    const FaceIdList& q = facesOfVertex(vertexQ);
    for (std::int32_t f : facesOfVertex(vertexP)) {
        if (!m_deletedFaces.empty() && m_deletedFaces.contains(f)) continue;
        if (q.contains(f)) faceIds.push_back(f);
    }
    return 0;
}

int PolyHedron::getAdjacentFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (!isFaceSlot(faceId)) return 0;
    // Faces met so far around the corners; a face met again shares an edge.
    // The common case fits on the stack, so a flood over the mesh allocates
    // nothing per face.
    constexpr std::size_t kLocal = 64;
    std::int32_t local[kLocal];
    std::size_t count = 0;
    std::vector<std::int32_t> spill;
    const PolygonFaceS& rec = faceRecord(faceId);
    const int n = rec.getNumberOfVertex();
    for (int k = 0; k < n; ++k) {
        for (std::int32_t g : facesOfVertex(rec[k])) {
            if (g == faceId) continue;
            const std::int32_t* seenEnd = local + std::min(count, kLocal);
            if (std::find(static_cast<const std::int32_t*>(local), seenEnd, g) != seenEnd || listHas(spill, g)) {
                faceIds.push_back(g);
            } else if (count < kLocal) {
                local[count++] = g;
            } else {
                spill.push_back(g);
                ++count;
            }
        }
    }
    return 0;
}

int PolyHedron::getAdjacentVerticesAndFacesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& faceIds,
                                                    std::vector<std::int32_t>& vertexIds) const {
    faceIds.clear();
    vertexIds.clear();
    if (!m_pointCloud->isEffectivePoint(vertexId)) return -1;
    const FaceIdList& list = facesOfVertex(vertexId);
    if (list.empty()) return 1;
    faceIds.assign(list.begin(), list.end());
    std::int32_t ids[4];
    for (std::int32_t f : faceIds) {
        int count = 0;
        if (getVerticesOfFace(f, count, ids, true) != 0) return -9;
        for (int k = 0; k < count; ++k)
            if (ids[k] != vertexId && !listHas(vertexIds, ids[k])) vertexIds.push_back(ids[k]);
    }
    return 0;
}

int PolyHedron::getNeighborFacesOfFace(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (!isEffectiveFace(faceId)) return -1;
    faceIds.push_back(faceId);
    std::int32_t ids[4];
    int count = 0;
    if (getVerticesOfFace(faceId, count, ids, true) != 0) return -9;
    std::unordered_set<std::int32_t> present{faceId};
    for (int k = 0; k < count; ++k) {
        if (!m_pointCloud->isEffectivePoint(ids[k])) return -9;
        for (std::int32_t g : facesOfVertex(ids[k]))
            if (present.insert(g).second) faceIds.push_back(g);
    }
    return 0;
}

namespace {

struct EdgeStatistics {
    int count = 0;
    double sum = 0.0;
    double maximum = 0.0;
    double minimum = 0.0;
    PolyEdgeS longest;
    PolyEdgeS shortest;

    void add(const PolyEdgeS& e, double length) {
        if (count == 0 || length > maximum) {
            maximum = length;
            longest = e;
        }
        if (count == 0 || length < minimum) {
            minimum = length;
            shortest = e;
        }
        ++count;
        sum += length;
    }
    // The edges of a later part of the walk.
    void add(const EdgeStatistics& later) {
        if (later.count == 0) return;
        if (count == 0 || later.maximum > maximum) {
            maximum = later.maximum;
            longest = later.longest;
        }
        if (count == 0 || later.minimum < minimum) {
            minimum = later.minimum;
            shortest = later.shortest;
        }
        count += later.count;
        sum += later.sum;
    }
};

bool hasSide(const PolygonFaceS& rec, const PolyEdgeS& key) {
    const int n = rec.getNumberOfVertex();
    for (int k = 0; k < n; ++k)
        if (PolyEdgeS(rec[k], rec[(k + 1) % n]) == key) return true;
    return false;
}

// Whether side k of effective face f is the first use of its edge among the
// sides of the effective faces taken in face order, read from the faces at
// its first corner.
bool firstUseOfSide(const PolyHedron& mesh, std::int32_t f, int k) {
    const PolygonFaceS& rec = mesh.faceRecord(f);
    const int n = rec.getNumberOfVertex();
    const PolyEdgeS key(rec[k], rec[(k + 1) % n]);
    for (int j = 0; j < k; ++j)
        if (PolyEdgeS(rec[j], rec[(j + 1) % n]) == key) return false;
    const bool anyDeleted = !mesh.deletedFaces().empty();
    for (std::int32_t g : mesh.facesOfVertex(rec[k])) {
        if (g >= f || !mesh.isFaceSlot(g) || (anyDeleted && mesh.deletedFaces().contains(g))) continue;
        if (hasSide(mesh.faceRecord(g), key)) return false;
    }
    return true;
}

// Every distinct edge of the effective faces once, at its first use in face
// order: a plain triangle settles its edges from the faces across them, any
// other face from the incidence lists. The walk runs in blocks of faces whose
// statistics are joined in block order, so the result does not depend on the
// number of threads.
int collectEdgeStatistics(const PolyHedron& mesh, const FaceAcrossEdges& across, EdgeStatistics& stats) {
    const std::vector<PolygonFaceS>& table = mesh.faceTable();
    const auto slots = static_cast<std::int64_t>(table.size());
    const FifoIdSet& deleted = mesh.deletedFaces();
    const bool anyDeleted = !deleted.empty();
    const std::vector<PointCloudI::Point3>& points = mesh.getPointCloudI()->getPointArray();
    constexpr std::int64_t kBlock = 16384;
    const std::int64_t blocks = (slots + kBlock - 1) / kBlock;
    std::vector<EdgeStatistics> parts(static_cast<std::size_t>(blocks));
#pragma omp parallel for schedule(dynamic, 1) num_threads(openMpThreads()) if (blocks > 1)
    for (std::int64_t b = 0; b < blocks; ++b) {
        EdgeStatistics& part = parts[static_cast<std::size_t>(b)];
        const std::int64_t end = std::min(slots, (b + 1) * kBlock);
        for (std::int64_t i = b * kBlock; i < end; ++i) {
            const auto f = static_cast<std::int32_t>(i);
            if (anyDeleted && deleted.contains(f)) continue;
            const PolygonFaceS& rec = table[static_cast<std::size_t>(i)];
            const int n = rec.getNumberOfVertex();
            const bool plain = across.isPlainTriangle(f);
            const std::int32_t* next = across.across(f);
            for (int k = 0; k < n; ++k) {
                bool first = false;
                if (plain) {
                    // The only other face at both corners, if any, is next[k];
                    // a plain triangle there has this edge as a side.
                    const std::int32_t g = next[k];
                    if (g == FaceAcrossEdges::kNone || g > f) first = true;
                    else if (g >= 0 && across.isPlainTriangle(g)) first = false;
                    else first = firstUseOfSide(mesh, f, k);
                } else {
                    first = firstUseOfSide(mesh, f, k);
                }
                if (!first) continue;
                const PolyEdgeS e(rec[k], rec[(k + 1) % n]);
                const double* p = points[static_cast<std::size_t>(e[0])].data();
                const double* q = points[static_cast<std::size_t>(e[1])].data();
                const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
                part.add(e, std::sqrt(dx * dx + dy * dy + dz * dz));
            }
        }
    }
    for (const EdgeStatistics& part : parts) stats.add(part);
    return stats.count == 0 ? 1 : 0;
}

} // namespace

int PolyHedron::getLengthOfEdges(int& count, double& mean, double& maximum, std::int32_t& faceOfMaximum,
                                 double& minimum, std::int32_t& faceOfMinimum) const {
    count = 0;
    mean = maximum = minimum = 0.0;
    faceOfMaximum = faceOfMinimum = -1;
    EdgeStatistics stats;
    int status = collectEdgeStatistics(*this, faceAcrossEdges(), stats);
    if (status == 0) {
        count = stats.count;
        mean = stats.sum / stats.count;
        maximum = stats.maximum;
        minimum = stats.minimum;
        std::vector<std::int32_t> faces;
        getAdjacentFacesOfEdge(stats.longest, faces);
        if (faces.empty()) status = -9;
        else faceOfMaximum = faces.front();
        getAdjacentFacesOfEdge(stats.shortest, faces);
        if (faces.empty()) status = -9;
        else faceOfMinimum = faces.front();
    }
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyHedron::getLengthOfEdges"))
        logger.printLine(4, L"PolyHedron::getLengthOfEdges. status= %d, numEdges= %d, mean= %.8g, max= %.8g (f %d), min= %.8g (f %d)",
                         status, count, mean, maximum, faceOfMaximum, minimum, faceOfMinimum);
    return status;
}

int PolyHedron::getLengthOfEdges(int& count, double& mean, double& maximum, double& minimum) const {
    count = 0;
    mean = maximum = minimum = 0.0;
    EdgeStatistics stats;
    const int status = collectEdgeStatistics(*this, faceAcrossEdges(), stats);
    if (status == 0) {
        count = stats.count;
        mean = stats.sum / stats.count;
        maximum = stats.maximum;
        minimum = stats.minimum;
    }
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyHedron::getLengthOfEdges"))
        logger.printLine(4, L"PolyHedron::getLengthOfEdges. status= %d, numEdges= %d, mean= %.8g, max= %.8g, min= %.8g",
                         status, count, mean, maximum, minimum);
    return status;
}

int PolyHedron::getInnerAndBorderVerticesOfFaces(const std::vector<std::int32_t>& faceIds,
                                                 std::vector<std::int32_t>& innerVertices,
                                                 std::vector<std::int32_t>& borderVertices) const {
    innerVertices.clear();
    borderVertices.clear();
    std::vector<std::int32_t> vertices;
    std::unordered_set<std::int32_t> seenVertices;
    std::int32_t ids[4];
    for (std::int32_t f : faceIds) {
        int count = 0;
        if (getVerticesOfFace(f, count, ids, true) != 0) return -9;
        for (int k = 0; k < count; ++k)
            if (seenVertices.insert(ids[k]).second) vertices.push_back(ids[k]);
    }
    const std::unordered_set<std::int32_t> faces(faceIds.begin(), faceIds.end());
    for (std::int32_t v : vertices) {
        bool border = false;
        for (std::int32_t g : facesOfVertex(v))
            if (faces.count(g) == 0) {
                border = true;
                break;
            }
        (border ? borderVertices : innerVertices).push_back(v);
    }
    return 0;
}

int PolyHedron::getOppositeVertexOfCorner(std::int32_t vertexId, std::int32_t faceId, std::int32_t& neighbourFace,
                                          std::int32_t& oppositeVertex) const {
    neighbourFace = -1;
    oppositeVertex = -1;
    if (!isEffectiveFace(faceId) || !m_pointCloud->isEffectivePoint(vertexId)) return -1;
    std::int32_t ids[4];
    int k = 0;
    if (getVerticesOfFace(faceId, k, ids, true) != 0) return -9;
    int i = -1;
    for (int p = 0; p < k; ++p)
        if (ids[p] == vertexId) {
            i = p;
            break;
        }
    if (i < 0) return 0;
    const std::int32_t s = ids[(i + 1) % k];
    const std::int32_t e = ids[(i + 2) % k];
    std::vector<std::int32_t> faces;
    if (getAdjacentFacesOfEdge(s, e, faces) != 0) return -9;
    if (faces.size() < 2) return 1;
    const std::int32_t neighbour = faces[0] != faceId ? faces[0] : faces[1];
    std::int32_t nids[4];
    int nk = 0;
    if (getVerticesOfFace(neighbour, nk, nids, true) != 0) return -9;
    for (int p = 0; p < nk; ++p) {
        if (nids[p] == e) {
            neighbourFace = neighbour;
            oppositeVertex = nids[(p + nk - 1) % nk];
            return 0;
        }
    }
    return -1;
}

} // namespace Facetta
