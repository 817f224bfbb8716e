// The remesher's smoothing steps: tangential relaxation and projection back
// onto the input's feature lines and surface. Both compute every new position
// from the current ones first and write them afterwards on the caller's thread.
#include "mesh/TraceScope.h"
#include "remesh/PolyRemesher.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/EdgeStorageI.h>
#include <facetta/IntersectResultS.h>
#include <facetta/NearestResultS.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloud.h>
#include <facetta/PointColorBlenderI.h>

#include <numerix/MathematicalOperator.h>
#include <numerix/UsableThreads.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace Facetta {

namespace {

using Point3 = PolyHedronI::Point3;
using Point2 = Numerix::PointT<double, 2>;

// Runs work(chunk, first, end) over count records: in chunks on worker
// threads above 10000 records, else on the caller's thread. A chunk whose
// thread cannot be started runs on the caller's thread after the others.
template <class Work>
void shareWork(std::size_t count, Work work) {
    const std::size_t threads = Numerix::usableThreadCount();
    if (count <= 10000 || threads <= 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return;
    }
    const std::size_t chunk = count / threads;
    std::vector<std::thread> workers;
    std::vector<std::size_t> leftOver;
    for (std::size_t t = 0; t < threads; ++t) {
        const std::size_t first = t * chunk, end = t + 1 == threads ? count : first + chunk;
        try {
            workers.emplace_back(work, t, first, end);
        } catch (const std::system_error&) {
            leftOver.push_back(t);
        }
    }
    for (std::thread& worker : workers) worker.join();
    for (std::size_t t : leftOver) work(t, t * chunk, t + 1 == threads ? count : (t + 1) * chunk);
}

std::size_t chunkCount(std::size_t count) {
    const std::size_t threads = Numerix::usableThreadCount();
    return count <= 10000 || threads <= 1 ? 1 : threads;
}

bool unitOf(const double* from, const double* to, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = from[k] - to[k];
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length == 0.0) return false;
    for (int k = 0; k < 3; ++k) out[k] /= length;
    return true;
}

} // namespace

bool PolyRemesher::calculateCentroid(const EdgeStorageI& edges, std::int32_t vertexId, double* centroid) const {
    std::vector<std::int32_t> incident;
    if (edges.getAdjacentEdgesOfVertex(vertexId, incident) != 0) return false;
    double sum[3] = {0.0, 0.0, 0.0}, weights = 0.0;
    for (std::int32_t e : incident) {
        PolyEdgeS pair;
        EdgeAttributeU target{};
        if (edges.getEdge(e, pair, true) != 0) return false;
        if (pair[0] != vertexId && pair[1] != vertexId) return false;
        if (edges.getAttribute(e, kEdgeTarget, target, true) != 0) return false;
        const std::int32_t other = pair[0] == vertexId ? pair[1] : pair[0];
        PointAttributeU kind{};
        double p[3];
        if (m_cloud->getAttribute(other, kVertexKindAttribute, kind, true) != 0 ||
            m_cloud->getCoordinatesOfPoint(other, p, true) != 0)
            continue;
        const double w = (kind.iValue & kOnLine) ? 0.5 : 1.0;
        for (int k = 0; k < 3; ++k) sum[k] += w * p[k];
        weights += w;
    }
    if (weights == 0.0) return false;
    for (int k = 0; k < 3; ++k) centroid[k] = sum[k] / weights;
    return true;
}

int PolyRemesher::relaxVertexAlongTangent(const EdgeStorageI& edges, RelaxDataS& record) const {
    record.m_bEfct = false;
    const std::int32_t v = record.vertexId;
    const PolyHedronI& mesh = *m_stDatPkt.m_cPgnP;
    Point3 p, n;
    int status = mesh.getCoordinatesOfPoint(v, p);
    if (status != 0) return status;
    if ((status = mesh.getNormalOfVertex(v, 1, n)) != 0) return status;
    PointAttributeU kind{};
    if ((status = m_cloud->getAttribute(v, kVertexKindAttribute, kind, true)) != 0) return status;
    if ((kind.iValue & kBoundaryVertex) && m_keepBoundaryVertices) return 0;
    double c[3] = {0.0, 0.0, 0.0};
    bool haveCentre = false;
    if (kind.iValue & kOnLine) {
        std::vector<std::int32_t> incident, far;
        if ((status = edges.getAdjacentEdgesOfVertex(v, incident)) != 0) return status;
        for (std::int32_t e : incident) {
            EdgeAttributeU k{};
            PolyEdgeS pair;
            if ((status = edges.getAttribute(e, kEdgeKind, k, true)) != 0) return status;
            if (!(k.intValue & kAnyFeatureEdge)) continue;
            if ((status = edges.getEdge(e, pair, true)) != 0) return status;
            if (pair[0] != v && pair[1] != v) return -9;
            far.push_back(pair[0] == v ? pair[1] : pair[0]);
        }
        // The end of an open feature line relaxes as a surface vertex.
        if (far.size() >= 2) {
            for (std::int32_t q : far) {
                const double* pq = m_cloud->getPointerOfPoint(q);
                for (int k = 0; k < 3; ++k) c[k] += pq[k] / static_cast<double>(far.size());
            }
            haveCentre = true;
        }
    }
    if (!haveCentre && !calculateCentroid(edges, v, c)) return -9;
    Point3 q;
    if (Numerix::MathematicalOperator::getProjectPoint(p, n, Point3(c[0], c[1], c[2]), n, q) != 0) return -9;
    for (int k = 0; k < 3; ++k) record.m_stRlxdPnt[k] = p[k] + m_weight * (q[k] - p[k]);
    record.m_bEfct = true;
    return 0;
}

int PolyRemesher::relaxVertices(EdgeStorageI& edges) {
    TraceScope trace("Facetta::PolyRemesher::relaxVertices");
    std::vector<std::int32_t> vertices;
    int status = edges.getVerticesIncludedInEdges(vertices);
    if (status != 0) return trace.result(status);
    std::vector<RelaxDataS> records;
    records.reserve(vertices.size());
    for (std::int32_t v : vertices) {
        int kind = 0;
        if ((status = vertexKind(v, kind)) != 0) {
            trace.failure(L"[line:%d] getAttribute was failed. vertex id = %d, niStat = %d", 1, v, status);
            continue;
        }
        if (kind & kCorner) continue;
        if ((kind & kBoundaryVertex) && m_keepBoundaryVertices) continue;
        RelaxDataS record;
        record.vertexId = v;
        records.push_back(record);
    }
    trace.info(L"stRlxDatA size = %d", static_cast<int>(records.size()));
    const EdgeStorageI& reading = edges;
    shareWork(records.size(), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) relaxVertexAlongTangent(reading, records[i]);
    });
    for (const RelaxDataS& record : records) {
        if (!record.m_bEfct) continue;
        const Point3 p(record.m_stRlxdPnt[0], record.m_stRlxdPnt[1], record.m_stRlxdPnt[2]);
        if ((status = m_cloud->setCoordinatesOfPoint(record.vertexId, p, true)) != 0)
            trace.failure(L"setCoordinatesOfPoint failure occured. vertex id = %d, niStat = %d", record.vertexId,
                          status);
    }
    return trace.result(0);
}

int PolyRemesher::projectFeatureVertex(const EdgeStorageI& edges, FeatureProjectDataS& record, double squaredRadius,
                                       const PointColorBlenderI* blender) const {
    const std::int32_t v = record.vertexId;
    double p[3];
    int status = m_cloud->getCoordinatesOfPoint(v, p, true);
    if (status != 0) return status;
    std::vector<std::int32_t> incident, far;
    std::set<std::int64_t> paths;
    if ((status = edges.getAdjacentEdgesOfVertex(v, incident)) != 0) return status;
    for (std::int32_t e : incident) {
        EdgeAttributeU kind{}, path{};
        PolyEdgeS pair;
        if ((status = edges.getAttribute(e, kEdgeKind, kind, true)) != 0) return status;
        if (!(kind.intValue & kAnyFeatureEdge)) continue;
        if ((status = edges.getAttribute(e, kEdgePath, path, true)) != 0) return status;
        if ((status = edges.getEdge(e, pair, true)) != 0) return status;
        far.push_back(pair[0] == v ? pair[1] : pair[0]);
        if (path.intValue != -1) paths.insert(path.intValue);
    }
    if (far.empty()) return 1;
    // A tangent estimate along the feature line.
    double m[3];
    if (!unitOf(p, m_cloud->getPointerOfPoint(far[0]), m)) return -9;
    for (std::size_t i = 1; i < far.size(); ++i) {
        double d[3];
        if (!unitOf(p, m_cloud->getPointerOfPoint(far[i]), d)) return -9;
        const double sign = m[0] * d[0] + m[1] * d[1] + m[2] * d[2] < 0.0 ? -1.0 : 1.0;
        for (int k = 0; k < 3; ++k) m[k] = (m[k] + sign * d[k]) / 2.0;
    }
    if (m[0] == 0.0 && m[1] == 0.0 && m[2] == 0.0) return -9;
    // Where the normal plane of the tangent crosses the stored polylines.
    double best = squaredRadius, answer[3] = {0.0, 0.0, 0.0}, parameter = 0.0;
    const FeatureSegmentS* chosen = nullptr;
    for (std::int64_t path : paths) {
        if (path < 0 || static_cast<std::size_t>(path) >= m_featureLines.size()) continue;
        for (const FeatureSegmentS& s : m_featureLines[static_cast<std::size_t>(path)]) {
            double g = 0.0, h = 0.0;
            for (int k = 0; k < 3; ++k) {
                g += m[k] * (s.first[k] - p[k]);
                h += m[k] * (s.second[k] - p[k]);
            }
            if ((g > 0.0 && h > 0.0) || (g < 0.0 && h < 0.0) || (g == 0.0 && h == 0.0)) continue;
            const double t = g == 0.0 ? 0.0 : (h == 0.0 ? 1.0 : std::abs(g) / (std::abs(g) + std::abs(h)));
            double candidate[3], d2 = 0.0;
            for (int k = 0; k < 3; ++k) {
                candidate[k] = s.first[k] + t * (s.second[k] - s.first[k]);
                d2 += (candidate[k] - p[k]) * (candidate[k] - p[k]);
            }
            if (d2 < best) {
                best = d2;
                std::copy(candidate, candidate + 3, answer);
                parameter = t;
                chosen = &s;
            }
        }
    }
    if (!chosen) return 2;
    record.done = true;
    std::copy(answer, answer + 3, record.point);
    record.uvUpdates.clear();
    const PolyHedronI* input = m_stDatPkt.m_stInpSubPgn.mMasterSP;
    const auto* inputUV = input->isParameterized() ? dynamic_cast<const ParameterizedPolyHedronI*>(input) : nullptr;
    const auto* copyUV = m_stDatPkt.m_cPgnP->isParameterized()
                             ? dynamic_cast<const ParameterizedPolyHedronI*>(m_stDatPkt.m_cPgnP.get())
                             : nullptr;
    if (inputUV && copyUV && !chosen->uvPairs.empty()) {
        std::unordered_set<std::int32_t> uvVertices;
        copyUV->getUVVertexIds(v, uvVertices);
        const PolyHedronI* inputUVMesh = inputUV->getUVPolyHedron();
        const PolyHedronI* copyUVMesh = copyUV->getUVPolyHedron();
        for (std::int32_t u : uvVertices) {
            Point3 current;
            if (copyUVMesh->getCoordinatesOfPoint(u, current) != 0) continue;
            const Point2 at(current[0], current[1]);
            double nearest = std::numeric_limits<double>::max();
            Point2 first, second;
            bool found = false;
            for (const auto& [ua, ub] : chosen->uvPairs) {
                Point3 a3, b3;
                if (inputUVMesh->getCoordinatesOfPoint(ua, a3) != 0 || inputUVMesh->getCoordinatesOfPoint(ub, b3) != 0)
                    continue;
                const Point2 a(a3[0], a3[1]), b(b3[0], b3[1]);
                Point2 near;
                double distance = 0.0;
                if (Numerix::MathematicalOperator::getNearestPntOf2DLineSegment(a, b, at, near, distance) != 0)
                    return -9;
                if (distance < nearest) {
                    nearest = distance;
                    first = a;
                    second = b;
                    found = true;
                }
            }
            if (!found) continue;
            UVUpdateS update;
            update.uvVertexId = u;
            for (int k = 0; k < 2; ++k) update.uv[k] = (1.0 - parameter) * first[k] + parameter * second[k];
            record.uvUpdates.push_back(update);
        }
    }
    if (blender) {
        status = blender->blendAttribute(input->getPointCloudI(), kColourAttribute, chosen->firstId, chosen->secondId,
                                         answer, record.colour, true);
        record.hasColour = status == 0;
        return status;
    }
    return 0;
}

void PolyRemesher::projectSurfaceVertices(std::vector<ProjectDataS>& records, std::size_t first, std::size_t end,
                                          BVHNearestTracerI& nearest, BVHIntersectTracerI& intersect,
                                          const PointColorBlenderI* blender) const {
    const double r = 1.5 * m_run.shortest;
    std::vector<IntersectResultS> hits;
    std::vector<NearestResultS> near;
    intersect.setRangeEnabled(true);
    intersect.setRange(-r, r);
    intersect.setResultContainer(&hits);
    nearest.setMaxDistanceEnabled(true);
    nearest.setMaxDistance(r);
    nearest.setPositionMode(1);
    nearest.setResultContainer(&near);
    const PolyHedronI& mesh = *m_stDatPkt.m_cPgnP;
    const PolyHedronI* input = m_stDatPkt.m_stInpSubPgn.mMasterSP;
    const auto* inputUV = input->isParameterized() ? dynamic_cast<const ParameterizedPolyHedronI*>(input) : nullptr;
    BVHFaceI& tree = *m_stDatPkt.m_cBVHP;
    auto take = [&](ProjectDataS& record, const double* point, std::int32_t face) {
        std::copy(point, point + 3, record.point);
        record.done = true;
        const Point3 at(point[0], point[1], point[2]);
        if (inputUV) {
            Point2 uv;
            if (inputUV->getUVCoordinateOfPoint(face, at, uv) >= 0) {
                record.hasUV = true;
                record.uv[0] = uv[0];
                record.uv[1] = uv[1];
            }
        }
        std::int32_t corners[4];
        int n = 0;
        if (blender && input->getVerticesOfFace(face, n, corners, true) == 0 && n == 3)
            record.hasColour = blender->blendAttribute(input->getPointCloudI(), kColourAttribute, corners[0],
                                                       corners[1], corners[2], point, record.colour, true) == 0;
    };
    for (std::size_t i = first; i < end; ++i) {
        ProjectDataS& record = records[i];
        record.done = false;
        Point3 p, n;
        if (mesh.getCoordinatesOfPoint(record.vertexId, p) != 0 || mesh.getNormalOfVertex(record.vertexId, 0, n) != 0)
            continue;
        hits.clear();
        if (intersect.setLine(p, n, false) && tree.search(&intersect, nullptr) == 0 && !hits.empty()) {
            const IntersectResultS* best = &hits.front();
            for (const IntersectResultS& hit : hits)
                if (std::abs(hit.parameter) < std::abs(best->parameter)) best = &hit;
            take(record, best->point, best->faceId);
            continue;
        }
        near.clear();
        nearest.setQueryPoint(p);
        if (tree.search(&nearest, nullptr) == 0 && !near.empty()) take(record, near.front().point, near.front().id1);
    }
}

int PolyRemesher::projectVertices(EdgeStorageI& edges) {
    TraceScope trace("Facetta::PolyRemesher::projectVertices");
    PolyHedronI& mesh = *m_stDatPkt.m_cPgnP;
    auto* copyUV = mesh.isParameterized() ? dynamic_cast<ParameterizedPolyHedronI*>(&mesh) : nullptr;
    int colourIndex = -1;
    std::unique_ptr<PointColorBlenderI> blender;
    if (m_cloud->isEnabledAttribute(kColourAttribute, &colourIndex)) {
        blender.reset(PointColorBlenderI::createPointColorBlender());
        if (!blender) return trace.result(-10);
    }
    std::vector<std::int32_t> vertices;
    int status = edges.getVerticesIncludedInEdges(vertices);
    if (status != 0) {
        trace.failure(L"[line:%d] getVerticesIncludedInEdges() was failed. niStat = %d", 1, status);
        return trace.result(status);
    }
    std::vector<ProjectDataS> surface;
    std::vector<FeatureProjectDataS> features;
    for (std::int32_t v : vertices) {
        int kind = 0;
        if (vertexKind(v, kind) != 0) {
            trace.failure(L"[line:%d] getAttribute() was failed. vertex id = %d", 2, v);
            continue;
        }
        if (kind & kCorner) continue;
        if ((kind & kBoundaryVertex) && m_keepBoundaryVertices) continue;
        if (kind & kOnLine) {
            features.emplace_back();
            features.back().vertexId = v;
        } else {
            surface.emplace_back();
            surface.back().vertexId = v;
        }
    }
    trace.info(L"stFtrPrjDatA size = %d", static_cast<int>(features.size()));

    const double r = 1.5 * m_run.shortest;
    const EdgeStorageI& reading = edges;
    std::vector<int> slots(chunkCount(features.size()), 0);
    shareWork(features.size(), [&](std::size_t chunk, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const int result = projectFeatureVertex(reading, features[i], r * r, blender.get());
            if (result < 0) {
                features[i].done = false;
                slots[chunk] = result;
                return;
            }
            if (result != 0) features[i].done = false;
        }
    });
    for (int slot : slots)
        if (slot < 0) return trace.result(slot);
    for (const FeatureProjectDataS& record : features) {
        if (record.done) continue;
        surface.emplace_back();
        surface.back().vertexId = record.vertexId;
    }
    trace.info(L"stPrjDatA size = %d", static_cast<int>(surface.size()));

    const std::size_t workers = chunkCount(surface.size());
    std::vector<std::unique_ptr<BVHNearestTracerI>> nearest(workers);
    std::vector<std::unique_ptr<BVHIntersectTracerI>> intersect(workers);
    for (std::size_t w = 0; w < workers; ++w) {
        nearest[w].reset(BVHFactory::createBVHNearestTracer());
        intersect[w].reset(BVHFactory::createBVHIntersectTracer());
        if (!nearest[w] || !intersect[w]) return trace.result(-10);
    }
    shareWork(surface.size(), [&](std::size_t chunk, std::size_t first, std::size_t end) {
        projectSurfaceVertices(surface, first, end, *nearest[chunk], *intersect[chunk], blender.get());
    });

    status = 0;
    std::unordered_set<std::int32_t> uvVertices;
    auto setColour = [&](std::int32_t v, bool has, const float* colour) {
        if (!blender || !has) return;
        PointAttributeU value{};
        std::copy(colour, colour + 4, value.fValue);
        status = m_cloud->setAttributeByIndex(v, colourIndex, value, true);
    };
    for (const ProjectDataS& record : surface) {
        if (!record.done) continue;
        const Point3 p(record.point[0], record.point[1], record.point[2]);
        status = m_cloud->setCoordinatesOfPoint(record.vertexId, p, true);
        if (status == 0 && copyUV && record.hasUV) {
            copyUV->getUVVertexIds(record.vertexId, uvVertices);
            // A seam vertex keeps its coordinates: one point cannot tell them apart.
            if (uvVertices.size() == 1)
                status = copyUV->setCoordinatesOfUVVertex(*uvVertices.begin(), Point2(record.uv[0], record.uv[1]), true);
        }
        setColour(record.vertexId, record.hasColour, record.colour);
    }
    for (const FeatureProjectDataS& record : features) {
        if (!record.done) continue;
        const Point3 p(record.point[0], record.point[1], record.point[2]);
        status = m_cloud->setCoordinatesOfPoint(record.vertexId, p, true);
        if (copyUV)
            for (const UVUpdateS& update : record.uvUpdates)
                status = copyUV->setCoordinatesOfUVVertex(update.uvVertexId, Point2(update.uv[0], update.uv[1]), true);
        setColour(record.vertexId, record.hasColour, record.colour);
    }
    trace.info(L"niStat = %d", status);
    return trace.result(status);
}

} // namespace Facetta
