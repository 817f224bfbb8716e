// Feature recogniser: set-up, edge and vertex classification, feature paths.
#include "feature/PolyFeatureRecognizer.h"

#include "mesh/TraceScope.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/MathematicalOperator.h>
#include <numerix/PointT.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <unordered_set>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kPi = 3.14159265358979323846;
constexpr std::int64_t kOrdinary = 1;
constexpr std::int64_t kFeature = 2;
constexpr std::int64_t kBoundary = 4;
constexpr std::int64_t kSeam = 8;
constexpr std::int64_t kBorder = 16;
constexpr std::int64_t kAnyFeature = kFeature | kBoundary | kSeam | kBorder;

constexpr std::int32_t kVertexBoundary = 8;
constexpr std::int32_t kVertexSeam = 0x20;
constexpr std::int32_t kVertexBorder = 0x80;

// Edge bit and the vertex corner bit it yields.
constexpr std::array<std::int64_t, 4> kCornerEdgeBits{kFeature, kBoundary, kSeam, kBorder};
constexpr std::array<std::int32_t, 4> kCornerVertexBits{4, 0x10, 0x40, 0x100};

// Vertex flags indexed by point id; ids outside the cloud are ignored.
struct VertexFlags {
    std::vector<std::int32_t> flags;
    void add(std::int32_t v, std::int32_t bits) {
        if (v >= 0 && static_cast<std::size_t>(v) < flags.size()) flags[static_cast<std::size_t>(v)] |= bits;
    }
};

// Enables the attribute with initial 0 when needed and hands back its index:
// the enabling status when it fails, -9 when it is still not enabled.
int enabledEdgeAttribute(EdgeStorageI& edges, int attributeId, int& index) {
    if (edges.isEnabledAttribute(attributeId, &index)) return 0;
    EdgeAttributeU zero{};
    zero.intValue = 0;
    const int status = edges.enableAttribute(attributeId, &zero);
    if (status != 0) return status;
    return edges.isEnabledAttribute(attributeId, &index) ? 0 : -9;
}

int enabledPointAttribute(PointCloudI& cloud, int attributeId, int& index) {
    if (cloud.isEnabledAttribute(attributeId, &index)) return 0;
    PointAttributeU zero{};
    zero.dValues[0] = 0.0;
    zero.dValues[1] = 0.0;
    const int status = cloud.enableAttribute(attributeId, &zero);
    if (status != 0) return status;
    return cloud.isEnabledAttribute(attributeId, &index) ? 0 : -9;
}

} // namespace

PolyFeatureRecognizerI* PolyFeatureRecognizerI::createFeatureRecognizer() {
    return new (std::nothrow) PolyFeatureRecognizer();
}

bool PolyFeatureRecognizer::setTargetPolygon(const SubPolyS& target) {
    if (!target.mMasterSP) return false;
    m_target.mMasterSP = target.mMasterSP;
    m_target.mFaceIds = target.mFaceIds;
    m_useFaceList = true;
    return true;
}

bool PolyFeatureRecognizer::setTargetPolygon(PolyHedronI& mesh) {
    m_target.mMasterSP = &mesh;
    m_target.mFaceIds.clear();
    m_useFaceList = false;
    return true;
}

bool PolyFeatureRecognizer::setFeatureAngle(double angle, int unit) {
    if (!(angle >= 0.0)) return false;
    if (unit == 0)
        m_featureAngle = angle * kPi / 180.0;
    else if (unit == 1)
        m_featureAngle = angle;
    else
        return false;
    return true;
}

void PolyFeatureRecognizer::setUseUVSeams(bool use) { m_useUVSeams = use; }

void PolyFeatureRecognizer::setMarkBoundary(bool mark) { m_markBoundary = mark; }

void PolyFeatureRecognizer::setAttributeComparator(int faceAttributeId, FaceAttributePredicate isSameRegion) {
    m_faceAttributeId = faceAttributeId;
    if (isSameRegion)
        m_isSameRegion = isSameRegion;
    else
        m_isSameRegion = nullptr;
}

bool PolyFeatureRecognizer::setTolerance(double tolerance) {
    if (tolerance < 0.0) return false;
    m_tolerance = tolerance;
    return true;
}

bool PolyFeatureRecognizer::setFactor(double factor) {
    if (factor < 0.0) return false;
    m_factor = factor;
    return true;
}

int PolyFeatureRecognizer::getFeatureEdges(EdgeStorageI& edges, int vertexAttributeId, int edgeAttributeId) {
    TraceScope trace("Facetta::PolyFeatureRecognizer::getFeatureEdges");
    const double t = std::cos(m_featureAngle);
    trace.info(L"feature angle: %.4f", m_featureAngle);
    trace.info(L"threshold cosign: %.4f", t);

    // 1. Target, flag arrays, the region attribute.
    PolyHedronI* mesh = m_target.mMasterSP;
    if (!mesh || !mesh->getPointCloudI()) return -1;
    PointCloudI& cloud = *mesh->getPointCloudI();
    const int edgeSlots = edges.getNumberOfEdgeSlots();
    std::vector<std::int64_t> edgeFlags(static_cast<std::size_t>(std::max(edgeSlots, 0)), 0);
    VertexFlags vertexFlags;
    vertexFlags.flags.assign(static_cast<std::size_t>(std::max(cloud.getNumberOfPointSlots(), 0)), 0);
    int regionIndex = -1;
    if (m_faceAttributeId >= 0) {
        if (!mesh->isEnabledAttribute(m_faceAttributeId, &regionIndex)) return -1;
        // Regions cannot be told apart without a comparison.
        if (!m_isSameRegion) return -1;
    }

    // 2. Normals of the target faces; a face without a valid normal is bad.
    const int faceSlots = std::max(mesh->getNumberOfFaceSlots(), 0);
    std::vector<Point3> normals(static_cast<std::size_t>(faceSlots), Point3(0.0, 0.0, 0.0));
    std::vector<char> bad(static_cast<std::size_t>(faceSlots), 1);
    std::vector<char> inTarget(static_cast<std::size_t>(faceSlots), 0);
    std::vector<std::int32_t> targetFaces;
    if (m_useFaceList)
        targetFaces = m_target.mFaceIds;
    else
        mesh->getAllIdOfFace(targetFaces);
    for (std::int32_t f : targetFaces) {
        if (f < 0 || f >= faceSlots) continue;
        const auto k = static_cast<std::size_t>(f);
        inTarget[k] = 1;
        bad[k] = mesh->getNormalOfFace(f, normals[k]) == 0 ? 0 : 1;
    }

    // 3. Every stored edge by its faces.
    std::vector<std::int32_t> edgeIds, faces;
    edges.getAllIdOfEdge(edgeIds);
    for (std::int32_t e : edgeIds) {
        PolyEdgeS edge;
        int status = edges.getEdge(e, edge, true);
        if (status != 0) {
            trace.error(L"[line:%d] getEdge was failed. niStat = %d", __LINE__, status);
            return status;
        }
        status = mesh->getAdjacentFacesOfEdge(edge, faces);
        if (status != 0) {
            trace.error(L"[line:%d] getAdjacentFacesOfEdge was failed. niStat = %d", __LINE__, status);
            return status;
        }
        if (m_useFaceList) {
            std::erase_if(faces, [&](std::int32_t f) {
                return f < 0 || f >= faceSlots || !inTarget[static_cast<std::size_t>(f)];
            });
        }
        const std::int32_t a = edge[0], b = edge[1];
        std::int64_t& flags = edgeFlags[static_cast<std::size_t>(e)];
        if (faces.size() == 1) {
            flags |= kFeature;
            vertexFlags.add(a, 2);
            vertexFlags.add(b, 2);
            if (m_markBoundary) {
                flags |= kBoundary;
                vertexFlags.add(a, kVertexBoundary);
                vertexFlags.add(b, kVertexBoundary);
            }
        } else if (faces.size() == 2) {
            const auto f0 = static_cast<std::size_t>(faces[0]), f1 = static_cast<std::size_t>(faces[1]);
            std::int64_t kind = kOrdinary;
            // Faces outside the face list never reach here; faces of the whole
            // mesh are all in range.
            const bool badPair = f0 >= bad.size() || f1 >= bad.size() || bad[f0] || bad[f1];
            if (!badPair && normals[f0].dot(normals[f1]) < t) kind = kFeature;
            flags |= kind;
            vertexFlags.add(a, static_cast<std::int32_t>(kind));
            vertexFlags.add(b, static_cast<std::int32_t>(kind));
            if (regionIndex >= 0) {
                FaceAttributeU va{}, vb{};
                status = mesh->getAttributeByIndex(faces[0], regionIndex, va, true);
                if (status == 0) status = mesh->getAttributeByIndex(faces[1], regionIndex, vb, true);
                if (status != 0) {
                    trace.error(L"[line:%d] getAttributeByIndex was failed. niStat = %d", __LINE__, status);
                    return status;
                }
                if (!m_isSameRegion(va, vb)) {
                    flags |= kBorder;
                    vertexFlags.add(a, kVertexBorder);
                    vertexFlags.add(b, kVertexBorder);
                }
            }
        } else {
            flags |= kOrdinary;
            vertexFlags.add(a, 1);
            vertexFlags.add(b, 1);
        }
    }

    // 4. UV seams.
    if (m_useUVSeams && mesh->isParameterized()) {
        auto* parameterized = dynamic_cast<ParameterizedPolyHedronI*>(mesh);
        if (!parameterized) {
            trace.error(L"[line:%d] can't cast to ParameterizedPolyHedronI.", __LINE__);
            return -9;
        }
        std::unordered_set<PolyEdgeS> seams;
        const int status = parameterized->getUVSeamEdges(seams);
        if (status != 0) return status;
        for (const PolyEdgeS& seam : seams) {
            std::int32_t e = -1;
            if (edges.getIdOfEdge(seam, e) != 0 || e < 0 || e >= edgeSlots) continue;
            edgeFlags[static_cast<std::size_t>(e)] |= kSeam;
            vertexFlags.add(seam[0], kVertexSeam);
            vertexFlags.add(seam[1], kVertexSeam);
        }
    }

    // 5. Corners: three or more feature edges of a kind, or two that turn by
    // more than the feature angle.
    std::vector<std::int32_t> vertices, incident;
    int status = edges.getVerticesIncludedInEdges(vertices);
    if (status != 0) {
        trace.error(L"[line:%d] can't cast to getVerticesIncludedInEdges.", __LINE__);
        return status;
    }
    constexpr double kTiny = 2.220446049250313e-16;
    for (std::int32_t v : vertices) {
        Point3 p;
        if (edges.getAdjacentEdgesOfVertex(v, incident) != 0) continue;
        if (mesh->getCoordinatesOfPoint(v, p) != 0) continue;
        std::array<std::vector<Point3>, 4> directions;
        for (std::int32_t e : incident) {
            if (e < 0 || e >= edgeSlots) continue;
            const std::int64_t flags = edgeFlags[static_cast<std::size_t>(e)];
            if (!(flags & kAnyFeature)) continue;
            PolyEdgeS edge;
            Point3 q;
            if (edges.getEdge(e, edge, true) != 0) continue;
            const std::int32_t other = edge[0] == v ? edge[1] : edge[0];
            if (mesh->getCoordinatesOfPoint(other, q) != 0) continue;
            Point3 d = q - p;
            const double length = d.length();
            if (length >= kTiny) d = d / length;
            for (std::size_t k = 0; k < kCornerEdgeBits.size(); ++k)
                if (flags & kCornerEdgeBits[k]) directions[k].push_back(d);
        }
        for (std::size_t k = 0; k < directions.size(); ++k) {
            const auto& list = directions[k];
            if (list.size() >= 3 || (list.size() == 2 && -list[0].dot(list[1]) < t))
                vertexFlags.add(v, kCornerVertexBits[k]);
        }
    }

    // 6. Write the flags.
    int index = -1;
    if ((status = enabledEdgeAttribute(edges, edgeAttributeId, index)) != 0) return status;
    for (int e = 0; e < edgeSlots; ++e) {
        EdgeAttributeU value{};
        value.intValue = edgeFlags[static_cast<std::size_t>(e)];
        if ((status = edges.setAttributeByIndex(e, index, value, false)) != 0) return status;
    }
    if ((status = enabledPointAttribute(cloud, vertexAttributeId, index)) != 0) return status;
    for (std::size_t v = 0; v < vertexFlags.flags.size(); ++v) {
        PointAttributeU value{};
        value.dValues[0] = 0.0;
        value.dValues[1] = 0.0;
        value.iValue = vertexFlags.flags[v];
        if ((status = cloud.setAttributeByIndex(static_cast<std::int32_t>(v), index, value, false)) != 0)
            return status;
    }
    return 0;
}

int PolyFeatureRecognizer::setFeaturePathes(int& pathCount, EdgeStorageI& edges, int edgeAttributeId,
                                            int pathAttributeId) {
    TraceScope trace("Facetta::PolyFeatureRecognizer::setFeaturePathes");
    trace.info(L"i_niEdgFtrAtrId: %d", edgeAttributeId);
    trace.info(L"i_niPthAtrId: %d", pathAttributeId);

    // 1. Every edge starts without path.
    int flagIndex = -1;
    if (!edges.isEnabledAttribute(edgeAttributeId, &flagIndex)) return -1;
    const int edgeSlots = std::max(edges.getNumberOfEdgeSlots(), 0);
    std::vector<std::int64_t> path(static_cast<std::size_t>(edgeSlots), -1);
    std::int64_t counter = 0;

    // 2. Walk the vertices and hand out path numbers along chains.
    std::vector<std::int32_t> vertices, incident, featureEdges;
    int status = edges.getVerticesIncludedInEdges(vertices);
    if (status != 0) return status;
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    for (std::int32_t v : vertices) {
        if (edges.getAdjacentEdgesOfVertex(v, incident) != 0) continue;
        featureEdges.clear();
        for (std::int32_t e : incident) {
            EdgeAttributeU value{};
            if ((status = edges.getAttributeByIndex(e, flagIndex, value, true)) != 0) return status;
            if ((value.intValue & kAnyFeature) && e >= 0 && e < edgeSlots) featureEdges.push_back(e);
        }
        auto pathOf = [&](std::int32_t e) -> std::int64_t& { return path[static_cast<std::size_t>(e)]; };
        if (featureEdges.size() == 1) {
            if (pathOf(featureEdges[0]) < 0) pathOf(featureEdges[0]) = counter++;
        } else if (featureEdges.size() == 2) {
            std::int64_t& pa = pathOf(featureEdges[0]);
            std::int64_t& pb = pathOf(featureEdges[1]);
            if (pa < 0 && pb < 0) {
                pa = pb = counter++;
            } else if (pa < 0) {
                pa = pb;
            } else if (pb < 0) {
                pb = pa;
            } else {
                pairs.emplace_back(pa, pb);
            }
        } else {
            for (std::int32_t e : featureEdges)
                if (pathOf(e) < 0) pathOf(e) = counter++;
        }
    }

    // 3. Groups of joined paths; a pair goes to the first group holding
    // either of its paths. A pair that links two groups merges the later
    // into the earlier: otherwise the order in which the vertices are visited
    // could cut one chain into several paths.
    std::vector<std::set<std::int64_t>> groups;
    auto groupOf = [&](std::int64_t p) {
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (groups[g].contains(p)) return static_cast<std::ptrdiff_t>(g);
        return static_cast<std::ptrdiff_t>(-1);
    };
    for (const auto& [pa, pb] : pairs) {
        const std::ptrdiff_t ga = groupOf(pa), gb = groupOf(pb);
        if (ga < 0 && gb < 0) {
            groups.push_back({pa, pb});
        } else if (gb < 0) {
            groups[static_cast<std::size_t>(ga)].insert(pb);
        } else if (ga < 0) {
            groups[static_cast<std::size_t>(gb)].insert(pa);
        } else if (ga != gb) {
            const auto keep = static_cast<std::size_t>(std::min(ga, gb));
            const auto drop = static_cast<std::size_t>(std::max(ga, gb));
            groups[keep].insert(groups[drop].begin(), groups[drop].end());
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(drop));
        }
    }

    // 4. Final numbers: the first group, otherwise after the groups.
    std::vector<std::int64_t> final(static_cast<std::size_t>(counter), -1);
    std::int64_t next = static_cast<std::int64_t>(groups.size());
    for (std::int64_t p = 0; p < counter; ++p) {
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (groups[g].contains(p)) {
                final[static_cast<std::size_t>(p)] = static_cast<std::int64_t>(g);
                break;
            }
        if (final[static_cast<std::size_t>(p)] < 0) final[static_cast<std::size_t>(p)] = next++;
    }
    pathCount = static_cast<int>(next);

    // 5. Write the path numbers.
    int pathIndex = -1;
    if ((status = enabledEdgeAttribute(edges, pathAttributeId, pathIndex)) != 0) return status;
    for (int e = 0; e < edgeSlots; ++e) {
        const std::int64_t p = path[static_cast<std::size_t>(e)];
        EdgeAttributeU value{};
        value.intValue = p < 0 ? -1 : final[static_cast<std::size_t>(p)];
        if ((status = edges.setAttributeByIndex(e, pathIndex, value, false)) != 0) return status;
    }
    return 0;
}

int PolyFeatureRecognizer::getFeaturePathes(int& pathCount, EdgeStorageI& edges, int vertexAttributeId,
                                            int edgeAttributeId, int pathAttributeId) {
    TraceScope trace("Facetta::PolyFeatureRecognizer::getFeaturePathes");
    int status = getFeatureEdges(edges, vertexAttributeId, edgeAttributeId);
    if (status != 0) {
        trace.error(L"[line:%d] getFeatureEdges was failed. niStat = %d", __LINE__, status);
        return status;
    }
    status = setFeaturePathes(pathCount, edges, edgeAttributeId, pathAttributeId);
    if (status != 0) trace.error(L"[line:%d] setFeaturePathes was failed. niStat = %d", __LINE__, status);
    return status;
}

int PolyFeatureRecognizer::getSharpEdges(std::vector<PolyEdgeS>& out) {
    PolyHedronI* mesh = m_target.mMasterSP;
    if (!mesh) return -1;
    std::unique_ptr<EdgeStorageI> storage(createEdgeStorage());
    if (!storage) return -10;
    int status = mesh->getEdges(*storage);
    if (status != 0) return status;
    std::vector<std::int32_t> edgeIds, faces;
    storage->getAllIdOfEdge(edgeIds);
    const std::int64_t count = static_cast<std::int64_t>(edgeIds.size());
    const std::int64_t step = count / 100;
    PolyProgressManagerI* sink = getPolyProgressManager();
    for (std::int64_t i = 0; i < count; ++i) {
        if (sink->checkStopRequest()) return 256;
        // Progress in percent of the edges done.
        if (step > 0 && i % step == 0) sink->updateProgress(static_cast<int>(100 * i / count));
        PolyEdgeS edge;
        if (storage->getEdge(edgeIds[static_cast<std::size_t>(i)], edge, true) != 0) continue;
        if (mesh->getAdjacentFacesOfEdge(edge, faces) != 0 || faces.size() != 2) continue;
        Point3 na, nb;
        // A face without a valid normal makes no angle.
        if (mesh->getNormalOfFace(faces[0], na) != 0 || mesh->getNormalOfFace(faces[1], nb) != 0) continue;
        double angle = 0.0;
        if (Numerix::MathematicalOperator::getAngleOfTwoVectors(na, nb, angle) != 0) continue;
        if (angle >= m_featureAngle) out.push_back(edge);
    }
    return 0;
}

} // namespace Facetta
