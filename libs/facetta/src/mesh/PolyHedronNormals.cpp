// Whole-mesh normals, the split into shells, connected faces, attribute search
// and the principal curvatures of a vertex.
#include <facetta/PointCloud.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyShellI.h>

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
    auto run = [=, &deleted](std::size_t first, std::size_t last) {
        for (std::size_t f = first; f < last; ++f) {
            if (anyDeleted && deleted.contains(static_cast<std::int32_t>(f))) continue;
            faceNormal(points, records[f], normalOut[f], areaOut ? areaOut + f : nullptr);
        }
    };
    const std::size_t effective = slots - m_deletedFaces.size();
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    if (effective <= 100 || hardware - 1 <= 1) {
        run(0, slots);
        return 0;
    }
    // Runs of consecutive slots holding about the same number of effective faces.
    const std::size_t runs = hardware - 1;
    const std::size_t share = effective / runs;
    std::vector<std::size_t> bounds{0};
    if (!anyDeleted) {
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
    return 0;
}

int PolyHedron::getNormalOfVertices(int mode, std::vector<Point3>& normals) const {
    if (mode < 0 || mode > 1) return -1;
    std::vector<Point3> faceNormals;
    std::vector<double> areas;
    getNormalOfFaces(faceNormals, &areas);
    const auto slots = static_cast<std::int64_t>(faceNormals.size());
    if (mode == 1) {
#pragma omp parallel for schedule(static)
        for (std::int64_t f = 0; f < slots; ++f) faceNormals[f] *= areas[f];
    }
    const auto points = static_cast<std::int64_t>(m_pointCloud->getNumberOfPointSlots());
    normals.resize(static_cast<std::size_t>(points));
    const PointSlots slotsOfCloud(*m_pointCloud);
    const auto listed = static_cast<std::int64_t>(m_vertexFaces.size());
    const FaceIdList* lists = m_vertexFaces.data();
    const Point3* faceNormal = faceNormals.data();
    Point3* out = normals.data();
#pragma omp parallel for schedule(static)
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

    std::vector<std::int32_t> label(slots, 0);
    std::vector<char> boundary(slots, 0);
    for (std::int32_t f : m_deletedFaces) label[static_cast<std::size_t>(f)] = -1;

    // Breadth-first growth over the flat face table: a face joins the shell
    // of a neighbour that reaches it (edge- or vertex-connected, and with an
    // attribute only when the predicate of the neighbour's value and its own
    // holds). One queue and no shared writes: the result depends on nothing
    // but the mesh.
    // Edge-connected mode: the faces across the edges of every face, found in
    // one parallel pass (up to four per face kept; a face with more is looked
    // at again during the growth), and the boundary marks with them. What
    // remains for the growth is a walk over small flat tables.
    constexpr int kKept = 4;
    std::unique_ptr<std::int32_t[]> across;
    std::vector<signed char> acrossCount;
    if (!vertexConnected) {
        across.reset(new std::int32_t[slots * kKept]);
        acrossCount.assign(slots, -1);
        const PolygonFaceS* records = m_faceTable.data();
        const auto count = static_cast<std::int64_t>(slots);
        std::int32_t* kept = across.get();
        signed char* keptCount = acrossCount.data();
        char* marks = boundary.data();
        const std::int32_t* labels = label.data();
#pragma omp parallel for schedule(static)
        for (std::int64_t f = 0; f < count; ++f) {
            if (labels[f] < 0) continue;
            const PolygonFaceS& rec = records[f];
            const int n = rec.getNumberOfVertex();
            int c = 0;
            bool over = false;
            for (int j = 0; j < n; ++j) {
                const FaceIdList& around = facesOfVertex(rec[j]);
                const FaceIdList& other = facesOfVertex(rec[(j + 1) % n]);
                int uses = 0;
                for (std::int32_t g : around) {
                    if (!other.contains(g)) continue;
                    ++uses;
                    if (g == f) continue;
                    if (c < kKept) kept[f * kKept + c++] = g;
                    else over = true;
                }
                if (uses == 1) marks[f] = 1;
            }
            keptCount[f] = over ? static_cast<signed char>(-1) : static_cast<signed char>(c);
        }
    }

    std::vector<std::int32_t> queue;
    queue.reserve(std::min<std::size_t>(slots, 1u << 20));
    std::int32_t shellCount = 0;
    for (std::size_t seed = 0; seed < slots; ++seed) {
        if (label[seed] != 0) continue;
        const std::int32_t k = ++shellCount;
        label[seed] = k;
        queue.assign(1, static_cast<std::int32_t>(seed));
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::int32_t f = queue[head];
            const PolygonFaceS& rec = m_faceTable[static_cast<std::size_t>(f)];
            const int n = rec.getNumberOfVertex();
            auto consider = [&](std::int32_t g) {
                if (label[static_cast<std::size_t>(g)] != 0) return;
                if (values &&
                    !predicate((*values)[static_cast<std::size_t>(f)], (*values)[static_cast<std::size_t>(g)]))
                    return;
                label[static_cast<std::size_t>(g)] = k;
                queue.push_back(g);
            };
            if (!vertexConnected && acrossCount[static_cast<std::size_t>(f)] >= 0) {
                const std::int32_t* kept = across.get() + static_cast<std::size_t>(f) * kKept;
                for (int i = 0; i < acrossCount[static_cast<std::size_t>(f)]; ++i) consider(kept[i]);
                continue;
            }
            for (int j = 0; j < n; ++j) {
                const FaceIdList& around = facesOfVertex(rec[j]);
                if (vertexConnected) {
                    for (std::int32_t g : around) consider(g);
                    continue;
                }
                const FaceIdList& other = facesOfVertex(rec[(j + 1) % n]);
                int count = 0;
                for (std::int32_t g : around) {
                    if (!other.contains(g)) continue;
                    ++count;
                    consider(g);
                }
                if (count == 1) boundary[static_cast<std::size_t>(f)] = 1;
            }
        }
    }

    // Faces of every shell in ascending id, by counting.
    std::vector<std::size_t> start(static_cast<std::size_t>(shellCount) + 2, 0);
    for (std::int32_t l : label)
        if (l > 0) ++start[static_cast<std::size_t>(l) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<std::int32_t> ordered(start.back());
    std::vector<char> open(static_cast<std::size_t>(shellCount) + 1, 0);
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t f = 0; f < slots; ++f) {
            const std::int32_t l = label[f];
            if (l <= 0) continue;
            ordered[fill[static_cast<std::size_t>(l)]++] = static_cast<std::int32_t>(f);
            if (boundary[f]) open[static_cast<std::size_t>(l)] = 1;
        }
    }
    auto* self = const_cast<PolyHedron*>(this);
    for (std::int32_t k = 1; k <= shellCount; ++k) {
        const std::vector<std::int32_t> faces(ordered.begin() + static_cast<std::ptrdiff_t>(start[static_cast<std::size_t>(k)]),
                                              ordered.begin() + static_cast<std::ptrdiff_t>(start[static_cast<std::size_t>(k) + 1]));
        const bool closed = !vertexConnected && !open[static_cast<std::size_t>(k)];
        PolyShellI* shell = PolyShellI::createPolyShell(self, faces, closed);
        if (!shell) return -10;
        shells.push_back(shell);
    }
    return 0;
}

namespace {

// Faces reachable from a start face over the neighbours of
// getAdjacentFacesOfFace (faces met at two or more corners) that pass the test,
// in ascending id. The neighbours are found in place: a face met at a corner
// is stamped with the face being expanded, and meeting it again makes it a
// neighbour.
template <typename Accept>
void connectedFaces(const PolyHedron& mesh, std::int32_t start, Accept accept, std::vector<std::int32_t>& faceIds) {
    const std::vector<PolygonFaceS>& table = mesh.faceTable();
    std::vector<char> state(table.size(), 0);
    std::vector<std::int32_t> stamp(table.size(), -1);
    std::vector<std::int32_t> queue{start};
    state[static_cast<std::size_t>(start)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t f = queue[head];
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
                if (state[static_cast<std::size_t>(g)] || !accept(g)) continue;
                state[static_cast<std::size_t>(g)] = 1;
                queue.push_back(g);
            }
        }
    }
    std::sort(queue.begin(), queue.end());
    faceIds.swap(queue);
}

} // namespace

int PolyHedron::getConnectedFaces(std::int32_t faceId, std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (!isFaceSlot(faceId)) return -1;
    connectedFaces(*this, faceId, [](std::int32_t) { return true; }, faceIds);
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
        *this, faceId, [&](std::int32_t g) { return predicate(values[static_cast<std::size_t>(g)], reference); },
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
