// Whole-mesh normals, the split into shells, connected faces, attribute search
// and the principal curvatures of a vertex.
#include <facetta/PointCloud.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyShellI.h>

#include "mesh/FaceAcrossEdges.h"
#include "mesh/PolyShell.h"
#include "mesh/WorkerThreads.h"

#include <numerix/UsableThreads.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kEps = 2.220446049250313e-16;

// Normal (and area) of one face record over the cloud's point array; see
// getNormalOfFaces.
inline void faceNormal(const Point3* points, const PolygonFaceS& rec, Point3& normal, double* area) {
    const Point3& a = points[rec[0]];
    const Point3 ca = points[rec[2]] - a;
    const Point3 n = (points[rec[1]] - a).cross(ca);
    const double l = n.length();
    if (area) {
        if (l < 1e-14) {
            normal.setZero();
            *area = 0.0;
        } else {
            normal = n / l;
            *area = l / 2.0;
        }
        if (rec.isTetragon()) *area += ca.cross(points[rec[3]] - a).length() / 2.0;
    } else {
        if (l < kEps) normal.setZero();
        else normal = n / l;
    }
}

// The normal of the form with areas without the area: zero below 1e-14.
inline void unitNormalOrZero(const Point3* points, const PolygonFaceS& rec, Point3& normal) {
    const Point3& a = points[rec[0]];
    const Point3 n = (points[rec[1]] - a).cross(points[rec[2]] - a);
    const double l = n.length();
    if (l < 1e-14) normal.setZero();
    else normal = n / l;
}

// How far ahead in a breadth-first queue the table entries are fetched.
constexpr std::size_t kAhead = 16;

// One bit per face slot.
class FaceBits {
public:
    explicit FaceBits(std::size_t slots) : m_words((slots + 63) / 64, 0) {}
    bool test(std::size_t f) const { return (m_words[f >> 6] >> (f & 63)) & 1u; }
    void set(std::size_t f) { m_words[f >> 6] |= std::uint64_t(1) << (f & 63); }

private:
    std::vector<std::uint64_t> m_words;
};

// Tells effective vertex slots apart without a virtual call per id when the
// cloud is the library's own (or has no deleted point at all).
class PointSlots {
public:
    explicit PointSlots(const PointCloudI& cloud)
        : m_cloud(cloud), m_all(cloud.getNumberOfEffectivePoints() == cloud.getNumberOfPointSlots()) {
        if (!m_all)
            if (const auto* own = dynamic_cast<const PointCloud*>(&cloud)) m_deleted = &own->getDeletedPoints();
    }
    // For ids in [0, number of slots).
    bool effective(std::int32_t v) const {
        if (m_all) return true;
        return m_deleted ? !m_deleted->contains(v) : m_cloud.isEffectivePoint(v);
    }

private:
    const PointCloudI& m_cloud;
    bool m_all;
    const FifoIdSet* m_deleted = nullptr;
};

} // namespace

namespace {

// Runs run(first, last) over the face slots: above 100 effective faces, with
// h usable threads and h - 1 > 1, on h - 1 threads over consecutive runs of
// slots holding about the same number of effective faces (the last run
// reaching the last slot), else on the calling thread. Every thread is joined
// before returning.
template <typename Run>
void overFaceSlots(std::size_t slots, const FifoIdSet& deleted, const Run& run) {
    const std::size_t effective = slots - deleted.size();
    const unsigned usable = Numerix::usableThreadCount();
    if (effective <= 100 || usable - 1 <= 1) {
        run(0, slots);
        return;
    }
    const std::size_t runs = usable - 1;
    const std::size_t share = effective / runs;
    std::vector<std::size_t> bounds{0};
    if (deleted.empty()) {
        for (std::size_t r = 1; r < runs; ++r) bounds.push_back(r * share);
    } else {
        std::size_t counted = 0;
        for (std::size_t f = 0; f < slots && bounds.size() < runs; ++f) {
            if (deleted.contains(static_cast<std::int32_t>(f))) continue;
            if (++counted == share) {
                bounds.push_back(f + 1);
                counted = 0;
            }
        }
    }
    bounds.push_back(slots);
    std::vector<std::thread> workers;
    workers.reserve(bounds.size() - 1);
    try {
        for (std::size_t r = 0; r + 1 < bounds.size(); ++r) workers.emplace_back(run, bounds[r], bounds[r + 1]);
    } catch (...) {
        // A thread that cannot start: its runs are computed here.
        for (std::size_t r = workers.size(); r + 1 < bounds.size(); ++r) run(bounds[r], bounds[r + 1]);
    }
    for (std::thread& t : workers) t.join();
}

} // namespace

int PolyHedron::getNormalOfFaces(std::vector<Point3>& normals, std::vector<double>* areas) const {
    const std::size_t slots = m_faceTable.size();
    normals.resize(slots);
    if (areas) areas->resize(slots);
    // Each run reads the records and points directly and writes only its own
    // slots of the outputs.
    const Point3* points = m_pointCloud->getPointArray().data();
    const PolygonFaceS* records = m_faceTable.data();
    Point3* normalOut = normals.data();
    double* areaOut = areas ? areas->data() : nullptr;
    const FifoIdSet& deleted = m_deletedFaces;
    const bool anyDeleted = !deleted.empty();
    overFaceSlots(slots, deleted, [=, &deleted](std::size_t first, std::size_t last) {
        for (std::size_t f = first; f < last; ++f) {
            if (anyDeleted && deleted.contains(static_cast<std::int32_t>(f))) continue;
            faceNormal(points, records[f], normalOut[f], areaOut ? areaOut + f : nullptr);
        }
    });
    return 0;
}

int PolyHedron::getNormalOfVertices(int mode, std::vector<Point3>& normals) const {
    if (mode < 0 || mode > 1) return -1;
    // The face normals of the form with areas (its zero test), multiplied by
    // the face area in mode 1, in one pass; the areas themselves are only
    // computed when they weigh.
    const std::size_t faceSlots = m_faceTable.size();
    std::vector<Point3> faceNormals(faceSlots);
    {
        const Point3* points = m_pointCloud->getPointArray().data();
        const PolygonFaceS* records = m_faceTable.data();
        Point3* normalOut = faceNormals.data();
        const FifoIdSet& deleted = m_deletedFaces;
        const bool anyDeleted = !deleted.empty();
        const bool byArea = mode == 1;
        overFaceSlots(faceSlots, deleted, [=, &deleted](std::size_t first, std::size_t last) {
            for (std::size_t f = first; f < last; ++f) {
                if (anyDeleted && deleted.contains(static_cast<std::int32_t>(f))) continue;
                if (byArea) {
                    double area = 0.0;
                    faceNormal(points, records[f], normalOut[f], &area);
                    normalOut[f] *= area;
                } else {
                    unitNormalOrZero(points, records[f], normalOut[f]);
                }
            }
        });
    }
    const auto points = static_cast<std::int64_t>(m_pointCloud->getNumberOfPointSlots());
    normals.resize(static_cast<std::size_t>(points));
    const PointSlots slotsOfCloud(*m_pointCloud);
    const auto listed = static_cast<std::int64_t>(m_vertexFaces.size());
    const FaceIdList* lists = m_vertexFaces.data();
    const Point3* faceNormal = faceNormals.data();
    Point3* out = normals.data();
#pragma omp parallel for schedule(static) num_threads(openMpThreads())
    for (std::int64_t v = 0; v < points; ++v) {
        Point3 sum;
        if (v < listed && slotsOfCloud.effective(static_cast<std::int32_t>(v)))
            for (std::int32_t f : lists[v]) sum += faceNormal[f];
        const double len = sum.length();
        if (len > 1e-14) out[v] = sum / len;
        else out[v].setZero();
    }
    return 0;
}

int PolyHedron::getShells(std::vector<PolyShellI*>& shells, std::int32_t attributeId,
                          FaceAttributePredicate predicate, bool vertexConnected) const {
    const std::size_t slots = m_faceTable.size();
    if (slots == 0) return -1;
    const std::vector<FaceAttributeU>* values = nullptr;
    if (attributeId >= 0) {
        int index = 0;
        if (!isEnabledAttribute(attributeId, &index) || !predicate) return -1;
        values = &m_attributes.values[static_cast<std::size_t>(index)];
    }

    // Faces met so far, one bit per slot (deleted slots count as met): the
    // check that every neighbour costs stays in cache on large meshes.
    FaceBits met(slots);
    for (std::int32_t f : m_deletedFaces) met.set(static_cast<std::size_t>(f));

    // Breadth-first growth from seeds in ascending id: a face joins the shell
    // of a neighbour that reaches it (edge- or vertex-connected, and with an
    // attribute only when the predicate of the neighbour's value and its own
    // holds). The set a seed reaches does not depend on the visiting order,
    // so one queue gives what parallel frontier passes would. The queue keeps
    // every shell's faces, shell after shell.
    // Edge-connected mode walks the table of faces across the edges, which
    // also tells the open edges; an edge of three or more faces is read from
    // the incidence lists.
    const FaceAcrossEdges* across = vertexConnected ? nullptr : &faceAcrossEdges();
    const PolygonFaceS* records = m_faceTable.data();
    std::vector<std::int32_t> queue;
    queue.reserve(slots - m_deletedFaces.size());
    std::vector<std::size_t> shellStart{0};
    std::vector<char> open;
    for (std::size_t seed = 0; seed < slots; ++seed) {
        if (met.test(seed)) continue;
        bool isOpen = vertexConnected;
        met.set(seed);
        queue.push_back(static_cast<std::int32_t>(seed));
        auto consider = [&](std::int32_t f, std::int32_t g) {
            if (met.test(static_cast<std::size_t>(g))) return;
            if (values &&
                !predicate((*values)[static_cast<std::size_t>(f)], (*values)[static_cast<std::size_t>(g)]))
                return;
            met.set(static_cast<std::size_t>(g));
            queue.push_back(g);
        };
        for (std::size_t head = shellStart.back(); head < queue.size(); ++head) {
            const std::int32_t f = queue[head];
            // The entries of the faces next in the queue are loaded ahead:
            // they lie anywhere in the table.
            if (across && head + kAhead < queue.size()) __builtin_prefetch(across->across(queue[head + kAhead]));
            if (vertexConnected) {
                const PolygonFaceS& rec = records[f];
                const int n = rec.getNumberOfVertex();
                for (int j = 0; j < n; ++j)
                    for (std::int32_t g : facesOfVertex(rec[j])) consider(f, g);
                continue;
            }
            const std::int32_t* next = across->across(f);
            for (int j = 0; j < 4; ++j) {
                const std::int32_t g = next[j];
                if (g >= 0) {
                    // The common case, without a call.
                    if (!values) {
                        if (!met.test(static_cast<std::size_t>(g))) {
                            met.set(static_cast<std::size_t>(g));
                            queue.push_back(g);
                        }
                    } else {
                        consider(f, g);
                    }
                } else if (g == FaceAcrossEdges::kNone) {
                    isOpen = true;
                } else if (g == FaceAcrossEdges::kSeveral) {
                    const PolygonFaceS& rec = records[f];
                    const int n = rec.getNumberOfVertex();
                    const FaceIdList& other = facesOfVertex(rec[(j + 1) % n]);
                    for (std::int32_t h : facesOfVertex(rec[j]))
                        if (h != f && other.contains(h)) consider(f, h);
                }
            }
        }
        shellStart.push_back(queue.size());
        open.push_back(isOpen);
    }

    // Faces of every shell in ascending id: one shell takes the met faces in
    // slot order; several are filled by a scan over their shell numbers. The
    // lists are handed to the shells, not copied.
    const std::size_t shellCount = open.size();
    std::vector<std::vector<std::int32_t>> faces(shellCount);
    if (shellCount == 1) {
        // Every effective face, in place of the queue.
        faces[0].swap(queue);
        const bool anyDeleted = !m_deletedFaces.empty();
        std::int32_t* out = faces[0].data();
        for (std::size_t f = 0; f < slots; ++f)
            if (!anyDeleted || !m_deletedFaces.contains(static_cast<std::int32_t>(f))) *out++ = static_cast<std::int32_t>(f);
    } else {
        std::vector<std::int32_t> label(slots, -1);
        for (std::size_t k = 0; k < shellCount; ++k) {
            faces[k].reserve(shellStart[k + 1] - shellStart[k]);
            for (std::size_t i = shellStart[k]; i < shellStart[k + 1]; ++i)
                label[static_cast<std::size_t>(queue[i])] = static_cast<std::int32_t>(k);
        }
        std::vector<std::int32_t>().swap(queue);
        for (std::size_t f = 0; f < slots; ++f) {
            const std::int32_t l = label[f];
            if (l >= 0) faces[static_cast<std::size_t>(l)].push_back(static_cast<std::int32_t>(f));
        }
    }

    auto* self = const_cast<PolyHedron*>(this);
    for (std::size_t k = 0; k < shellCount; ++k) {
        PolyShellI* shell = nullptr;
        try {
            shell = new PolyShell(self, std::move(faces[k]), !open[k]);
        } catch (...) {
            return -10;  // the shells made so far stay in the output
        }
        shells.push_back(shell);
    }
    return 0;
}

namespace {

// Faces reachable from a start face over the neighbours of
// getAdjacentFacesOfFace (faces met at two or more corners) that pass the test,
// in ascending id. A plain triangle finds them in the table of faces across
// its edges; any other face (a quadrangle also meets faces at its diagonal
// corners) finds them in place: a face met at a corner is stamped with the
// face being expanded, and meeting it again makes it a neighbour.
template <typename Accept>
void connectedFaces(const PolyHedron& mesh, const FaceAcrossEdges& across, std::int32_t start, Accept accept,
                    std::vector<std::int32_t>& faceIds) {
    const std::vector<PolygonFaceS>& table = mesh.faceTable();
    FaceBits found(table.size());
    std::vector<std::int32_t> stamp;
    std::vector<std::int32_t> queue{start};
    found.set(static_cast<std::size_t>(start));
    auto reach = [&](std::int32_t g) {
        if (found.test(static_cast<std::size_t>(g)) || !accept(g)) return;
        found.set(static_cast<std::size_t>(g));
        queue.push_back(g);
    };
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t f = queue[head];
        if (head + kAhead < queue.size()) __builtin_prefetch(across.across(queue[head + kAhead]));
        if (across.isPlainTriangle(f)) {
            const std::int32_t* next = across.across(f);
            for (int j = 0; j < 3; ++j)
                if (next[j] >= 0) reach(next[j]);
            continue;
        }
        if (stamp.empty()) stamp.assign(table.size(), -1);
        const PolygonFaceS& rec = table[static_cast<std::size_t>(f)];
        const int n = rec.getNumberOfVertex();
        for (int k = 0; k < n; ++k) {
            for (std::int32_t g : mesh.facesOfVertex(rec[k])) {
                if (g == f) continue;
                std::int32_t& met = stamp[static_cast<std::size_t>(g)];
                if (met != f) {
                    met = f;
                    continue;
                }
                reach(g);
            }
        }
    }
    // Ascending ids: a scan of the marks costs less than sorting a large part
    // of the mesh.
    if (queue.size() > table.size() / 16) {
        std::size_t i = 0;
        for (std::size_t f = 0; f < table.size(); ++f)
            if (found.test(f)) queue[i++] = static_cast<std::int32_t>(f);
    } else {
        std::sort(queue.begin(), queue.end());
    }
    faceIds.swap(queue);
}

} // namespace

int PolyHedron::getConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (!isFaceSlot(faceId)) return -1;
    connectedFaces(*this, faceAcrossEdges(), faceId, [](std::int32_t) { return true; }, faceIds);
    return 0;
}

int PolyHedron::getConnectedFaces(std::int32_t faceId, std::int32_t attributeId, FaceAttributePredicate predicate,
                                  std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    int index = 0;
    if (!isEnabledAttribute(attributeId, &index) || !predicate) return -1;
    if (!isFaceSlot(faceId)) return -1;
    const auto& values = m_attributes.values[static_cast<std::size_t>(index)];
    const FaceAttributeU reference = values[static_cast<std::size_t>(faceId)];
    connectedFaces(
        *this, faceAcrossEdges(), faceId, [&](std::int32_t g) { return predicate(values[static_cast<std::size_t>(g)], reference); },
        faceIds);
    return 0;
}

int PolyHedron::searchFacesByAttribute(std::int32_t attributeId, const FaceAttributeU& reference,
                                       FaceAttributePredicate predicate, std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    int index = 0;
    if (!isEnabledAttribute(attributeId, &index) || !predicate) return -1;
    std::vector<std::int32_t> all;
    const int status = getAllIdOfFace(all);
    if (status != 0) return status;
    const auto& values = m_attributes.values[static_cast<std::size_t>(index)];
    for (std::int32_t f : all)
        if (predicate(values[static_cast<std::size_t>(f)], reference)) faceIds.push_back(f);
    return 0;
}

int PolyHedron::getCurvatureOfVertex(std::int32_t vertexId, double* curvatures, Point3* directions) const {
    if (!curvatures || !directions) return -1;
    if (m_pointCloud->getDimension() != 3 || isIsolatedVertex(vertexId)) return -1;
    Point3 v;
    int status = getCoordinatesOfPoint(vertexId, v);
    if (status != 0) return status;
    Point3 normal;
    status = getNormalOfVertex(vertexId, 1, normal);
    if (status != 0) return status;
    std::vector<std::int32_t> ring, faces;
    status = getAdjacentVerticesOfVertex(vertexId, ring);
    if (status != 0) return status;
    status = getAdjacentFacesOfVertex(vertexId, faces);
    if (status != 0) return status;
    std::map<std::int32_t, double> areas;
    for (std::int32_t f : faces) {
        double area = 0.0;
        if (!getAreaOfFace(f, area)) return -1;
        areas[f] = area;
    }

    double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double total = 0.0;
    std::vector<std::int32_t> edgeFaces;
    for (std::int32_t q : ring) {
        Point3 p;
        status = getCoordinatesOfPoint(q, p);
        if (status != 0) return status;
        const Point3 d = p - v;
        Point3 t = d - normal * normal.dot(d);
        if (!t.normalize()) return -9;
        const double dd = d.dot(d);
        if (!(dd > 0.0)) return -9;
        const double kappa = 2.0 * normal.dot(d) / dd;
        getAdjacentFacesOfEdge(vertexId, q, edgeFaces);
        double w = 0.0;
        for (std::int32_t f : edgeFaces) {
            auto it = areas.find(f);
            if (it != areas.end()) w += it->second;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] += w * kappa * t[i] * t[j];
        total += w;
    }
    // Every edge without area around the vertex: no weighting is possible.
    if (!(total > 0.0)) return -19;
    for (auto& row : m)
        for (double& x : row) x /= total;

    Point3 w1 = normal[0] < 0.0 ? Point3(1.0 - normal[0], -normal[1], -normal[2])
                                : Point3(1.0 + normal[0], normal[1], normal[2]);
    if (!w1.normalize()) return -1;
    double q[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * w1[i] * w1[j];
    // Q is a reflection, its own inverse: F = Q M Q.
    double qm[3][3], f[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            qm[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) qm[i][j] += q[i][k] * m[k][j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            f[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) f[i][j] += qm[i][k] * q[k][j];
        }
    const double a11 = f[1][1], a12 = f[1][2], a22 = f[2][2];
    double c = 1.0, s = 0.0;
    if (std::fabs(a12) >= 1e-8) {
        const double theta = (a22 - a11) / (2.0 * a12);
        const double t = std::sqrt(theta * theta + 1.0) - theta;
        c = 1.0 / std::sqrt(t * t + 1.0);
        s = t * c;
    }
    const Point3 q1(q[0][1], q[1][1], q[2][1]);
    const Point3 q2(q[0][2], q[1][2], q[2][2]);
    directions[0] = q1 * c - q2 * s;
    directions[1] = q1 * s + q2 * c;
    const double m1 = c * c * a11 - 2.0 * s * c * a12 + s * s * a22;
    const double m2 = s * s * a11 + 2.0 * s * c * a12 + c * c * a22;
    curvatures[0] = 3.0 * m1 - m2;
    curvatures[1] = 3.0 * m2 - m1;
    return 0;
}

} // namespace Facetta
