// Local edits of the mesh (edge split, flip and collapse, quadrangle repair,
// reversal), appending other meshes with optional welding, and comparison.
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/SubCloudS.h>

#include "mesh/PointAttributeMerge.h"

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kEps = 2.220446049250313e-16;

int positionOf(const PolygonFaceS& rec, std::int32_t v) {
    const int n = rec.getNumberOfVertex();
    for (int k = 0; k < n; ++k)
        if (rec[k] == v) return k;
    return -1;
}

// Sum of the unit normals of the faces whose normal can be formed, normalised;
// false when nothing is left to normalise.
bool averageNormal(const PolyHedronI& mesh, std::int32_t f, std::int32_t g, Point3& normal, Point3* sumOut = nullptr,
                   LoggerI* logger = nullptr) {
    Point3 sum;
    for (std::int32_t face : {f, g}) {
        Point3 n;
        const int status = mesh.getNormalOfFace(face, n, nullptr);
        if (status == 0) sum += n;
        else if (logger) logger->printLine(5, L"getNormalOfFace() was failed. niStat = %d", status);
    }
    if (sumOut) *sumOut = sum;
    normal = sum;
    return normal.normalize();
}

// Exact positions of the weld targets for welding without tolerance: an open
// addressing table of ids keyed by the bit patterns of their coordinates, with
// -0.0 taken as 0.0 since the two compare equal. Slots hold a hash tag and the
// id only (the coordinates are read back from the cloud on a tag match), so
// the table stays small next to the cloud. A position inserted twice keeps
// the first id.
class ExactPositions {
public:
    explicit ExactPositions(const PointCloudI& cloud) : m_cloud(cloud) {}

    void reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity * 2 < count * 3) capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        m_size = 0;
    }

    void insert(std::int32_t id) {
        if (m_slots.empty() || (m_size + 1) * 3 > m_slots.size() * 2) grow();
        const Key key(m_cloud.getPointerOfPoint(id));
        const std::uint64_t h = key.hash();
        Slot* slot = probe(key, h);
        if (slot->id >= 0) return;
        slot->tag = static_cast<std::uint32_t>(h >> 32);
        slot->id = id;
        ++m_size;
    }

    // The id at exactly that position, -1 when none.
    std::int32_t find(const double* p) const {
        if (m_slots.empty()) return -1;
        const Key key(p);
        return const_cast<ExactPositions*>(this)->probe(key, key.hash())->id;
    }

private:
    struct Key {
        std::uint64_t bits[3];

        explicit Key(const double* p) {
            for (int i = 0; i < 3; ++i) {
                const double c = p[i] == 0.0 ? 0.0 : p[i];
                std::memcpy(&bits[i], &c, sizeof c);
            }
        }
        bool operator==(const Key& o) const {
            return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
        }
        std::uint64_t hash() const { return mix(bits[0] ^ mix(bits[1] ^ mix(bits[2]))); }
    };
    struct Slot {
        std::uint32_t tag = 0;
        std::int32_t id = -1;
    };

    static std::uint64_t mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        x ^= x >> 31;
        return x;
    }

    // The slot holding the key, or the empty slot where it belongs.
    Slot* probe(const Key& key, std::uint64_t h) {
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        std::size_t i = static_cast<std::size_t>(h) & m_mask;
        while (m_slots[i].id >= 0) {
            if (m_slots[i].tag == tag && Key(m_cloud.getPointerOfPoint(m_slots[i].id)) == key) break;
            i = (i + 1) & m_mask;
        }
        return &m_slots[i];
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        reserve(std::max<std::size_t>(old.size(), 8));
        for (const Slot& s : old)
            if (s.id >= 0) insert(s.id);
    }

    const PointCloudI& m_cloud;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

// The geometric part of the collapse test for the faces rewired from the
// removed vertex to the kept one: 0 passes, 2 fails, -9 a face has fewer than
// two other vertices.
int collapseGeometry(const PolyHedronI& mesh, const std::vector<std::int32_t>& modified, std::int32_t removed,
                     const Point3& r, const Point3& k, double minimumArea, int& readStatus) {
    readStatus = 0;
    std::int32_t ids[4];
    for (std::int32_t f : modified) {
        int count = 0;
        if (mesh.getVerticesOfFace(f, count, ids, false) != 0) return -9;
        std::int32_t others[2];
        int found = 0;
        for (int i = 0; i < count && found < 2; ++i)
            if (ids[i] != removed) others[found++] = ids[i];
        if (found < 2) return -9;
        Point3 x, y;
        if ((readStatus = mesh.getCoordinatesOfPoint(others[0], x)) != 0) return -9;
        if ((readStatus = mesh.getCoordinatesOfPoint(others[1], y)) != 0) return -9;
        Point3 oldNormal = (x - r).cross(r - y);
        if (oldNormal.length() >= kEps) oldNormal.normalize();
        Point3 newNormal = (x - k).cross(k - y);
        const double len = newNormal.length();
        if (len < kEps || minimumArea > len / 2.0) return 2;
        newNormal /= len;
        if (!(oldNormal.dot(newNormal) > 0.0)) return 2;
    }
    return 0;
}

void copyFaceAttributes(std::vector<std::vector<FaceAttributeU>>& tables, std::int32_t from, std::int32_t to) {
    for (auto& table : tables) table[static_cast<std::size_t>(to)] = table[static_cast<std::size_t>(from)];
}

} // namespace

int PolyHedron::splitTriangle(std::int32_t vertexA, std::int32_t vertexB, std::int32_t newVertex,
                              std::vector<std::int32_t>& modifiedFaces, std::vector<std::int32_t>& newFaces,
                              bool copyAttributes) {
    dropFaceAcrossEdges();
    modifiedFaces.clear();
    newFaces.clear();
    if (getAdjacentFacesOfEdge(vertexA, vertexB, modifiedFaces) != 0 || modifiedFaces.empty()) return -1;
    if (!m_pointCloud->isEffectivePoint(newVertex)) return -1;
    for (std::int32_t f : modifiedFaces)
        if (!faceRecord(f).isTriangle()) return -1;
    newFaces.assign(modifiedFaces.size(), -1);
    for (std::size_t i = 0; i < modifiedFaces.size(); ++i) {
        const std::int32_t f = modifiedFaces[i];
        PolygonFaceS half = faceRecord(f);
        const int pa = positionOf(half, vertexA);
        const int pb = positionOf(half, vertexB);
        if (pa < 0 || pb < 0) return -9;
        half[pa] = newVertex;
        if (pa == 2) half[3] = newVertex;
        if (setVertexOfFace(f, pb, newVertex) != 0) return -9;
        std::int32_t created = -1;
        if (createFace(3, half.mVtxId, created, -1) != 0) return -9;
        newFaces[i] = created;
        if (copyAttributes) copyFaceAttributes(m_attributes.values, f, created);
    }
    return 0;
}

int PolyHedron::flipTriangleEdge(std::int32_t vertexA, std::int32_t vertexB, std::vector<std::int32_t>& modifiedFaces,
                                 bool checkGeometry) {
    dropFaceAcrossEdges();
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedron::flipTriangleEdge");
    if (trace) logger.printLine(4, L"enter PolyHedron::flipTriangleEdge. vid1/2= %d/%d", vertexA, vertexB);
    modifiedFaces.clear();
    auto finish = [&](int status) {
        if (status != 0) modifiedFaces.clear();
        if (trace)
            logger.printLine(4, L"exit PolyHedron::flipTriangleEdge. status= %d, oModifiedFaces.size= %d", status,
                             static_cast<int>(modifiedFaces.size()));
        return status;
    };
    if (!m_pointCloud->isEffectivePoint(vertexA) || !m_pointCloud->isEffectivePoint(vertexB)) {
        if (trace) logger.printLine(6, L"Invarid VertexID specified.");
        return finish(-1);
    }
    // The faces on the edge as getAdjacentFacesOfEdge lists them, counted
    // without a vector: flips run in tight loops.
    std::int32_t faces[2] = {-1, -1};
    std::size_t faceCount = 0;
    {
        const FaceIdList& q = facesOfVertex(vertexB);
        for (std::int32_t f : facesOfVertex(vertexA)) {
            if (!m_deletedFaces.empty() && m_deletedFaces.contains(f)) continue;
            if (!q.contains(f)) continue;
            if (faceCount < 2) faces[faceCount] = f;
            ++faceCount;
        }
    }
    if (faceCount == 0) {
        if (trace) logger.printLine(6, L"v%d - v%d has no adjacent faces.", vertexA, vertexB);
        return finish(-1);
    }
    if (faceCount == 1) return finish(-1);
    if (faceCount >= 3) {
        if (trace) logger.printLine(6, L"v%d - v%d has 3 or more adjacent faces.", vertexA, vertexB);
        return finish(-1);
    }
    if (!faceRecord(faces[0]).isTriangle() || !faceRecord(faces[1]).isTriangle()) {
        if (trace) logger.printLine(6, L"v%d - v%d has quadrangular adjacent face.", vertexA, vertexB);
        return finish(-1);
    }
    const bool firstHoldsAB = faceRecord(faces[0]).succeedingVertex(vertexA) == vertexB;
    const std::int32_t faceF = firstHoldsAB ? faces[0] : faces[1];
    const std::int32_t faceG = firstHoldsAB ? faces[1] : faces[0];
    const std::int32_t p = faceRecord(faceF).succeedingVertex(vertexB);
    const std::int32_t q = faceRecord(faceG).succeedingVertex(vertexA);
    const int posB = positionOf(faceRecord(faceF), vertexB);
    const int posA = positionOf(faceRecord(faceG), vertexA);
    if (p < 0 || q < 0 || posA < 0 || posB < 0) return finish(-9);

    if (checkGeometry) {
        Point3 normal;
        if (!averageNormal(*this, faceF, faceG, normal)) return finish(-9);
        const double* pa = getPointerOfPoint(vertexA);
        const double* pb = getPointerOfPoint(vertexB);
        if (!m_pointCloud->isEffectivePoint(p) || !m_pointCloud->isEffectivePoint(q)) return finish(-9);
        bool crossing = false;
        if (Numerix::MathematicalOperator::checkCrossTwoLineOnPlane(normal.data(), pa, pb, getPointerOfPoint(q),
                                                                    getPointerOfPoint(p), true, crossing) != 0)
            return finish(-9);
        if (!crossing) return finish(-13);
    }
    if (setVertexOfFace(faceF, posB, q) != 0) return finish(-9);
    if (setVertexOfFace(faceG, posA, p) != 0) return finish(-9);
    modifiedFaces.push_back(faceF);
    modifiedFaces.push_back(faceG);
    return finish(0);
}

int PolyHedron::isFlippable(std::int32_t vertexA, std::int32_t vertexB, bool checkGeometry) const {
    LoggerI& logger = GetLogger(nullptr);
    const wchar_t* name = L"Facetta::PolyHedron::isFlippable";
    const bool trace = logger.isEnabled(name);
    LoggerI* log = trace ? &logger : nullptr;
    if (trace) logger.printLine(4, L"--- begin %s ---", name);
    auto finish = [&](int status) {
        if (trace) {
            logger.printLine(4, L"niStat = %d", status);
            logger.printLine(4, L"--- end %s ---", name);
        }
        return status;
    };
    std::vector<std::int32_t> faces;
    const int edgeStatus = getAdjacentFacesOfEdge(vertexA, vertexB, faces);
    if (edgeStatus != 0) {
        if (log) log->printLine(5, L"getAdjacentFacesOfEdge() was failed. niStat = %d", edgeStatus);
        return finish(edgeStatus);
    }
    if (faces.empty()) {
        if (log) log->printLine(5, L"no edge between vertex %d and %d.", vertexA, vertexB);
        return finish(-1);
    }
    if (faces.size() != 2) {
        if (log) log->printLine(5, L"edge between vertex %d and %d was non-manifold.", vertexA, vertexB);
        return finish(-1);
    }
    bool quad = false;
    for (std::int32_t f : faces)
        if (!faceRecord(f).isTriangle()) {
            if (log) log->printLine(5, L"not triangle face existed. face id = %d ", f);
            quad = true;
        }
    if (quad) return finish(-1);
    std::int32_t opposite[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        const PolygonFaceS& rec = faceRecord(faces[static_cast<std::size_t>(i)]);
        for (int k = 0; k < 3; ++k)
            if (rec[k] != vertexA && rec[k] != vertexB) {
                opposite[i] = rec[k];
                break;
            }
        if (opposite[i] < 0) {
            if (log) log->printLine(5, L"not found opposit vertex.");
            return finish(-9);
        }
    }
    if (!checkGeometry) return finish(0);
    Point3 normal, sum;
    if (!averageNormal(*this, faces[0], faces[1], normal, &sum, log)) {
        if (log) log->printLine(5, L"can't normalize stAveNrmlVctr: (%g %g %g)", sum[0], sum[1], sum[2]);
        return finish(-9);
    }
    Point3 pts[4];
    const std::int32_t ids[4] = {vertexA, vertexB, opposite[0], opposite[1]};
    for (int i = 0; i < 4; ++i) {
        const int status = getCoordinatesOfPoint(ids[i], pts[i]);
        if (status != 0) {
            if (log) log->printLine(5, L"getCoordinatesOfPoint() was failed. niStat = %d", status);
            return finish(status);
        }
    }
    bool crossing = false;
    if (Numerix::MathematicalOperator::checkCrossTwoLineOnPlane(normal.data(), pts[0].data(), pts[1].data(),
                                                                pts[2].data(), pts[3].data(), true, crossing) != 0) {
        if (log) log->printLine(5, L"checkCrossTwoLineOnPlane() was failed.");
        return finish(-9);
    }
    return finish(crossing ? 0 : 1);
}

int PolyHedron::collapseTriangleEdge(std::int32_t keptVertex, std::int32_t removedVertex,
                                     std::vector<std::int32_t>& modifiedFaces, std::vector<std::int32_t>& removedFaces,
                                     bool checkTopology, bool checkGeometry, double minimumArea) {
    dropFaceAcrossEdges();
    modifiedFaces.clear();
    removedFaces.clear();
    auto fail = [&](int status) {
        modifiedFaces.clear();
        removedFaces.clear();
        return status;
    };
    if (!m_pointCloud->isEffectivePoint(keptVertex) || !m_pointCloud->isEffectivePoint(removedVertex)) return -1;
    if (getAdjacentFacesOfEdge(keptVertex, removedVertex, removedFaces) != 0) return fail(-9);
    if (removedFaces.empty()) return -17;
    std::vector<std::int32_t> around;
    if (getAdjacentFacesOfVertex(removedVertex, around) != 0) return fail(-9);

    if (checkTopology) {
        std::vector<std::int32_t> ringKept, ringRemoved;
        getAdjacentVerticesOfVertex(keptVertex, ringKept);
        getAdjacentVerticesOfVertex(removedVertex, ringRemoved);
        int common = 0;
        for (std::int32_t v : ringKept)
            if (std::find(ringRemoved.begin(), ringRemoved.end(), v) != ringRemoved.end()) ++common;
        if (common > 2) return fail(1);
    }
    for (std::int32_t f : around)
        if (std::find(removedFaces.begin(), removedFaces.end(), f) == removedFaces.end()) modifiedFaces.push_back(f);

    if (checkGeometry) {
        Point3 r, k;
        if (getCoordinatesOfPoint(removedVertex, r) != 0 || getCoordinatesOfPoint(keptVertex, k) != 0) return fail(-9);
        int readStatus = 0;
        const int status = collapseGeometry(*this, modifiedFaces, removedVertex, r, k, minimumArea, readStatus);
        if (status != 0) return fail(status);
    }

    std::vector<std::int32_t> deleted;
    for (std::int32_t f : removedFaces) {
        if (faceRecord(f).isTriangle()) {
            if (deleteFace(f, false, nullptr, true) != 0) return fail(-9);
            deleted.push_back(f);
            continue;
        }
        // A quadrangle on the edge loses the removed corner and becomes a triangle.
        m_vertexFaces[static_cast<std::size_t>(removedVertex)].removeFirst(f);
        PolygonFaceS& rec = m_faceTable[static_cast<std::size_t>(f)];
        const int pos = positionOf(rec, removedVertex);
        if (pos >= 0) rec[pos] = keptVertex;
        for (int turn = 0; turn < 4 && rec[2] != rec[3]; ++turn) {
            const std::int32_t first = rec[0];
            rec[0] = rec[1];
            rec[1] = rec[2];
            rec[2] = rec[3];
            rec[3] = first;
        }
    }
    removedFaces.swap(deleted);
    for (std::int32_t f : modifiedFaces)
        if (replaceVertexOfFace(f, removedVertex, keptVertex) != 0) return fail(-9);
    return 0;
}

int PolyHedron::isCollapsible(std::int32_t keptVertex, std::int32_t removedVertex, bool checkTopology,
                              bool checkGeometry, double minimumArea) const {
    LoggerI& logger = GetLogger(nullptr);
    const wchar_t* name = L"Facetta::PolyHedron::isCollapsible";
    const bool trace = logger.isEnabled(name);
    if (trace) logger.printLine(4, L"--- begin %s ---", name);
    auto finish = [&](int status) {
        if (trace) {
            logger.printLine(4, L"niStat = %d", status);
            logger.printLine(4, L"--- end %s ---", name);
        }
        return status;
    };
    std::vector<std::int32_t> edgeFaces;
    int status = getAdjacentFacesOfEdge(keptVertex, removedVertex, edgeFaces);
    if (status != 0) {
        if (trace) logger.printLine(5, L"getAdjacentFacesOfEdge() was failed. niStat = %d", status);
        return finish(-9);
    }
    if (edgeFaces.empty()) {
        if (trace) logger.printLine(5, L"no edge between vertex %d and %d.", keptVertex, removedVertex);
        return finish(-1);
    }
    std::vector<std::int32_t> around;
    status = getAdjacentFacesOfVertex(removedVertex, around);
    if (status != 0) {
        if (trace) logger.printLine(5, L"getAdjacentFacesOfVertex() was failed. niStat = %d", status);
        return finish(status);
    }
    if (checkTopology) {
        std::vector<std::int32_t> keptFaces;
        status = getAdjacentFacesOfVertex(keptVertex, keptFaces);
        if (status != 0) {
            if (trace) logger.printLine(5, L"getAdjacentFacesOfVertex() was failed. niStat = %d", status);
            return finish(status);
        }
        int common = 0;
        for (std::int32_t f : keptFaces)
            if (std::find(around.begin(), around.end(), f) != around.end()) ++common;
        if (common > 2) return finish(1);
    }
    std::vector<std::int32_t> modified;
    for (std::int32_t f : around)
        if (std::find(edgeFaces.begin(), edgeFaces.end(), f) == edgeFaces.end()) modified.push_back(f);
    if (checkGeometry) {
        Point3 r, k;
        for (std::int32_t v : {removedVertex, keptVertex}) {
            status = getCoordinatesOfPoint(v, v == removedVertex ? r : k);
            if (status != 0) {
                if (trace) logger.printLine(5, L"getCoordinatesOfPoint() was failed. vertex id = %d, niStat = %d", v, status);
                return finish(status);
            }
        }
        int readStatus = 0;
        status = collapseGeometry(*this, modified, removedVertex, r, k, minimumArea, readStatus);
        if (readStatus != 0) return finish(readStatus);
        if (status != 0) return finish(status);
    }
    return finish(0);
}

int PolyHedron::mergePolyHedron(std::vector<PolyHedronI*> meshes, bool weld,
                                const std::vector<std::int32_t>* weldTargets, double tolerance) {
    return mergePolyHedron(static_cast<int>(meshes.size()), meshes.data(), weld, weldTargets, tolerance);
}

int PolyHedron::mergePolyHedron(int count, PolyHedronI* const* meshes, bool weld,
                                const std::vector<std::int32_t>* weldTargets, double tolerance) {
    if (count > 0 && !meshes) return -1;
    for (int i = 0; i < count; ++i) {
        const int status = mergePolyHedron(meshes[i], weld, weldTargets, tolerance, nullptr, nullptr);
        if (status != 0) return status;
    }
    return 0;
}

int PolyHedron::mergePolyHedron(const PolyHedronI* other, bool weld, const std::vector<std::int32_t>* weldTargets,
                                double tolerance, IdMap* faceMap, IdMap* vertexMap) {
    dropFaceAcrossEdges();
    if (faceMap) faceMap->clear();
    if (vertexMap) vertexMap->clear();
    if (!other || other->getDimension() != getDimension()) return -1;
    if (weld && !(tolerance >= 0.0)) return -1;
    LoggerI& logger = GetLogger(nullptr);
    const PointCloudI& otherCloud = *other->getPointCloudI();

    // Weld targets: vertices that exist before anything is added.
    std::unique_ptr<BVHPointI> tree;
    std::unique_ptr<BVHSphereTracerI> tracer;
    ExactPositions exact(*m_pointCloud);
    if (weld && tolerance != 0.0) {
        if (weldTargets) {
            SubCloudS targets;
            targets.mCloudP = m_pointCloud.get();
            for (std::int32_t v : *weldTargets)
                if (m_pointCloud->isEffectivePoint(v)) targets.mPointIds.push_back(v);
            tree.reset(BVHFactory::createBVHPoint(targets));
        } else {
            tree.reset(BVHFactory::createBVHPoint(m_pointCloud.get()));
        }
        if (!tree) return -10;
        const int status = tree->create(10, INT_MAX, 1);
        if (status < 0) {
            logger.printLine(6, L"PolyHedron::mergePolyHedron->BVHPoint::create. status= %d", status);
            return -9;
        }
        try {
            tracer.reset(BVHFactory::createBVHSphereTracer());
        } catch (const std::bad_alloc&) {
            return -10;
        }
        if (!tracer) return -10;
        tracer->setRadius(tolerance);
    } else if (weld) {
        // A position that occurs twice keeps the id inserted first.
        auto add = [&](std::int32_t v) {
            if (m_pointCloud->isEffectivePoint(v)) exact.insert(v);
        };
        if (weldTargets) {
            exact.reserve(weldTargets->size());
            for (std::int32_t v : *weldTargets) add(v);
        } else {
            exact.reserve(static_cast<std::size_t>(std::max(m_pointCloud->getNumberOfPointSlots(), 0)));
            for (std::int32_t v = 0; v < m_pointCloud->getNumberOfPointSlots(); ++v) add(v);
        }
    }

    // Point attributes of the other cloud that are new here.
    std::vector<std::int32_t> pointAttributes;
    if (detail::enableMissingPointAttributes(otherCloud, *m_pointCloud, pointAttributes) != 0) return -9;

    // Vertices. Everything is read from the other mesh before this one grows,
    // so a mesh may be merged into itself.
    const std::int32_t otherSlots = otherCloud.getNumberOfPointSlots();
    const bool skipIsolated = other->hasDeletedFace();
    std::vector<std::int32_t> mapping(static_cast<std::size_t>(std::max(otherSlots, 0)), -1);
    std::vector<VolumeResultS> hits;
    for (std::int32_t v = 0; v < otherSlots; ++v) {
        if (!otherCloud.isEffectivePoint(v)) continue;
        if (skipIsolated && other->isIsolatedVertex(v)) continue;
        Point3 position;
        if (other->getCoordinatesOfPoint(v, position) != 0) return -9;
        std::int32_t target = -1;
        if (weld && tolerance == 0.0) {
            target = exact.find(position.data());
        } else if (weld) {
            hits.clear();
            tracer->setResultContainer(&hits);
            tracer->setCenter(position);
            const int status = tree->search(tracer.get());
            if (status < 0) {
                logger.printLine(6, L"PolyHedron::mergePolyHedron->BVHPoint::search. status= %d", status);
                return -9;
            }
            double best = 0.0;
            for (const VolumeResultS& hit : hits) {
                const double d = Point3(m_pointCloud->getPointerOfPoint(hit.id)).squaredDistance(position);
                if (target < 0 || d < best) {
                    target = hit.id;
                    best = d;
                }
            }
        }
        if (target < 0) {
            if (createVertex(position, target, -1) != 0) return -10;
            PointAttributeU value;
            for (std::int32_t attribute : pointAttributes)
                if (otherCloud.getAttribute(v, attribute, value, true) == 0)
                    m_pointCloud->setAttribute(target, attribute, value, true);
        }
        mapping[static_cast<std::size_t>(v)] = target;
        if (vertexMap) (*vertexMap)[v] = target;
    }

    // Face attributes of the other mesh that are new here.
    std::vector<std::int32_t> faceAttributes;
    std::vector<FaceAttributeU> faceInitial;
    other->getAttributeList(faceAttributes, &faceInitial);
    for (std::size_t i = 0; i < faceAttributes.size(); ++i)
        if (!isEnabledAttribute(faceAttributes[i]) && enableAttribute(faceAttributes[i], &faceInitial[i]) != 0)
            return -9;

    std::vector<std::int32_t> faces;
    other->getAllIdOfFace(faces);
    std::int32_t ids[4];
    for (std::int32_t f : faces) {
        int count = 0;
        if (other->getVerticesOfFace(f, count, ids, true) != 0) return -9;
        for (int k = 0; k < count; ++k) {
            if (ids[k] < 0 || ids[k] >= otherSlots || mapping[static_cast<std::size_t>(ids[k])] < 0) return -9;
            ids[k] = mapping[static_cast<std::size_t>(ids[k])];
        }
        std::int32_t created = -1;
        if (createFace(count, ids, created, -1) != 0) return -10;
        FaceAttributeU value;
        for (std::size_t i = 0; i < faceAttributes.size(); ++i)
            if (other->getAttributeByIndex(f, static_cast<int>(i), value, false) == 0)
                setAttribute(created, faceAttributes[i], value, false);
        if (faceMap) (*faceMap)[f] = created;
    }
    return 0;
}

int PolyHedron::compareMesh(const PolyHedronI* other, std::int32_t& differingFace) const {
    differingFace = -1;
    if (!other) return -1;
    const int vertices = m_pointCloud->getNumberOfEffectivePoints();
    const int otherVertices = other->getPointCloudI()->getNumberOfEffectivePoints();
    if (vertices == 0 || otherVertices == 0 || getNumberOfFaces() == 0 || other->getNumberOfFaces() == 0) return -1;
    if (vertices != otherVertices) return 3;
    if (getNumberOfFaces() != other->getNumberOfFaces()) return 2;
    PolygonFaceS theirs;
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(m_faceTable.size()); ++f) {
        if (!isEffectiveFaceSlot(f)) continue;
        const PolygonFaceS& mine = faceRecord(f);
        bool same = other->getPolygonFace(f, theirs) == 0 &&
                    theirs.getNumberOfVertex() == mine.getNumberOfVertex();
        if (same) {
            const int n = mine.getNumberOfVertex();
            const int start = positionOf(theirs, mine[0]);
            same = start >= 0;
            for (int k = 1; same && k < n; ++k) same = theirs[(start + k) % n] == mine[k];
        }
        if (!same) {
            differingFace = f;
            return 1;
        }
    }
    return 0;
}

bool PolyHedron::isEqual(const PolyHedronI* other) const {
    const auto* mesh = dynamic_cast<const PolyHedron*>(other);
    if (!mesh) return false;
    if (mesh->m_faceTable.size() != m_faceTable.size()) return false;
    if (!m_deletedFaces.sameMembers(mesh->m_deletedFaces)) return false;
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(m_faceTable.size()); ++f) {
        if (!isEffectiveFaceSlot(f)) continue;
        const PolygonFaceS& a = faceRecord(f);
        const PolygonFaceS& b = mesh->faceRecord(f);
        if (a.isTriangle() != b.isTriangle()) return false;
        const int n = a.getNumberOfVertex();
        const int start = positionOf(b, a[0]);
        if (start < 0) return false;
        for (int k = 1; k < n; ++k)
            if (b[(start + k) % n] != a[k]) return false;
    }
    return true;
}

void PolyHedron::reverseFace(std::int32_t faceId) {
    dropFaceAcrossEdges();
    if (isEffectiveFace(faceId)) m_faceTable[static_cast<std::size_t>(faceId)].upsideDown();
}

int PolyHedron::reverseFaces(std::vector<std::int32_t> faceIds) {
    dropFaceAcrossEdges();
    for (std::int32_t f : faceIds)
        if (!isEffectiveFace(f)) return -1;
    for (std::int32_t f : faceIds) m_faceTable[static_cast<std::size_t>(f)].upsideDown();
    return 0;
}

void PolyHedron::reverseAllFaces() {
    dropFaceAcrossEdges();
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(m_faceTable.size()); ++f)
        if (isEffectiveFaceSlot(f)) m_faceTable[static_cast<std::size_t>(f)].upsideDown();
}

int PolyHedron::splitQuad(std::int32_t faceId, std::int32_t& newFaceId, bool check, bool copyAttributes) {
    dropFaceAcrossEdges();
    if (check ? !isEffectiveFace(faceId) : !isFaceSlot(faceId)) return -1;
    if (faceRecord(faceId).isTriangle()) return -1;
    newFaceId = -1;
    const PolygonFaceS rec = faceRecord(faceId);
    Point3 c[4];
    for (int k = 0; k < 4; ++k) {
        if (check) {
            if (getCoordinatesOfPoint(rec[k], c[k]) < 0) return -1;
        } else {
            c[k] = Point3(getPointerOfPoint(rec[k]));
        }
    }
    // The shorter diagonal gives the better-shaped pair of triangles.
    const bool diagonal02 = c[0].squaredDistance(c[2]) <= c[1].squaredDistance(c[3]);
    std::int32_t triangle[3];
    PolygonFaceS& stored = m_faceTable[static_cast<std::size_t>(faceId)];
    if (diagonal02) {
        m_vertexFaces[static_cast<std::size_t>(rec[3])].removeFirst(faceId);
        stored = PolygonFaceS(rec[0], rec[1], rec[2]);
        triangle[0] = rec[0];
        triangle[1] = rec[2];
        triangle[2] = rec[3];
    } else {
        m_vertexFaces[static_cast<std::size_t>(rec[2])].removeFirst(faceId);
        stored = PolygonFaceS(rec[0], rec[1], rec[3]);
        triangle[0] = rec[1];
        triangle[1] = rec[2];
        triangle[2] = rec[3];
    }
    const int status = createFace(3, triangle, newFaceId, -1);
    if (status != 0) return status;
    if (copyAttributes) copyFaceAttributes(m_attributes.values, faceId, newFaceId);
    return 0;
}

int PolyHedron::quad2Tria(std::int32_t faceId) {
    dropFaceAcrossEdges();
    if (!isEffectiveFace(faceId) || faceRecord(faceId).isTriangle()) return -1;
    m_faceTable[static_cast<std::size_t>(faceId)].quad2Tria();
    return 0;
}

} // namespace Facetta
