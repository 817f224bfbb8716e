// Bounding boxes, model tolerance and spike scores of PolyHedronOperator.
#include <facetta/PolyHedronOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace Facetta {

namespace {

using Box = Numerix::AABBT<double, 3>;

// Calls fn(record) for every effective face: the mesh's own implementation
// hands out its face table in place, any other goes through the interface.
template <typename Fn>
void forEachEffectiveRecord(const PolyHedronI& mesh, Fn&& fn) {
    if (const auto* own = dynamic_cast<const PolyHedron*>(&mesh)) {
        const std::vector<PolygonFaceS>& table = own->faceTable();
        const FifoIdSet& deleted = own->deletedFaces();
        const bool anyDeleted = !deleted.empty();
        for (std::size_t f = 0; f < table.size(); ++f)
            if (!anyDeleted || !deleted.contains(static_cast<std::int32_t>(f))) fn(table[f]);
        return;
    }
    std::int32_t position = -1;
    while (mesh.getNextFace(position) == 0) fn(*mesh.getPointerOfFace(position));
}

// Calls fn(id, coordinates) for the used vertices of the effective faces,
// ascending, each once.
template <typename Fn>
void forEachUsedVertex(const PolyHedronI& mesh, Fn&& fn) {
    const PointCloudI* cloud = mesh.getPointCloudI();
    std::vector<char> used(cloud ? static_cast<std::size_t>(std::max(cloud->getNumberOfPoints(), 0)) : 0, 0);
    forEachEffectiveRecord(mesh, [&](const PolygonFaceS& rec) {
        const int n = rec[3] == rec[2] ? 3 : 4;
        for (int k = 0; k < n; ++k) {
            const std::int32_t v = rec[k];
            if (v < 0) continue;
            if (static_cast<std::size_t>(v) >= used.size()) used.resize(static_cast<std::size_t>(v) + 1, 0);
            used[static_cast<std::size_t>(v)] = 1;
        }
    });
    static const std::vector<Numerix::PointT<double, 3>> none;
    const auto& points = cloud ? cloud->getPointArray() : none;
    for (std::size_t v = 0; v < used.size(); ++v) {
        if (!used[v]) continue;
        const auto id = static_cast<std::int32_t>(v);
        fn(id, v < points.size() ? points[v].data() : mesh.getPointerOfPoint(id));
    }
}

double modelSize(const Box& box) {
    const double dx = box.getMax()[0] - box.getMin()[0];
    const double dy = box.getMax()[1] - box.getMin()[1];
    const double dz = box.getMax()[2] - box.getMin()[2];
    return std::max(dz, std::max(dy, std::max(dx, 0.0)));
}

double toleranceOf(double size) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(size)))) - 5;
    return std::pow(10.0, exponent);
}

} // namespace

int PolyHedronOperator::getBoundaryBox(const PolyHedronI& mesh, Box& box) {
    Box result = Box::emptyBox();
    const int dimension = mesh.getDimension();
    forEachUsedVertex(mesh, [&](std::int32_t, const double* p) {
        for (int i = 0; i < dimension && i < 3; ++i) {
            if (p[i] < result.getMin()[i]) result.getMin()[i] = p[i];
            if (p[i] > result.getMax()[i]) result.getMax()[i] = p[i];
        }
    });
    if (dimension == 2) {
        box.getMin()[0] = result.getMin()[0];
        box.getMin()[1] = result.getMin()[1];
        box.getMax()[0] = result.getMax()[0];
        box.getMax()[1] = result.getMax()[1];
    } else {
        box = result;
    }
    return 0;
}

int PolyHedronOperator::getBoundaryBox(const PolyHedronI& mesh, Box& box, std::int32_t* minimumVertices,
                                       std::int32_t* maximumVertices) {
    Box result = Box::emptyBox();
    forEachUsedVertex(mesh, [&](std::int32_t v, const double* p) {
        for (int i = 0; i < 3; ++i) {
            if (p[i] < result.getMin()[i]) {
                result.getMin()[i] = p[i];
                if (minimumVertices) minimumVertices[i] = v;
            }
            if (p[i] > result.getMax()[i]) {
                result.getMax()[i] = p[i];
                if (maximumVertices) maximumVertices[i] = v;
            }
        }
    });
    box = result;
    return 0;
}

int PolyHedronOperator::getBoundaryBox(const SubPolyS& subPoly, Box& box) {
    const PolyHedronI* mesh = subPoly.mMasterSP;
    if (!mesh) return -1;
    std::set<std::int32_t> vertices;
    PolygonFaceS rec;
    for (std::int32_t f : subPoly.mFaceIds) {
        if (mesh->getPolygonFace(f, rec) != 0) return -1;
        vertices.insert(rec.mVtxId, rec.mVtxId + rec.getNumberOfVertex());
    }
    Box result = Box::emptyBox();
    Numerix::PointT<double, 3> p;
    for (std::int32_t v : vertices) {
        if (mesh->getCoordinatesOfPoint(v, p) != 0) return -1;
        if (mesh->getDimension() == 2) p[2] = 0.0;
        result.add(p);
    }
    box = result;
    return 0;
}

int PolyHedronOperator::getBoundaryBox(const PolyLoopI& loop, Box& box) {
    const PolyHedronI* mesh = loop.getPolyHedronI();
    if (!mesh) return -1;
    std::vector<std::int32_t> ids;
    if (!loop.getVertexIds(ids) || ids.empty()) return -9;
    Box result = Box::emptyBox();
    Numerix::PointT<double, 3> p;
    for (std::int32_t v : ids) {
        if (mesh->getCoordinatesOfPoint(v, p) != 0) return -1;
        if (mesh->getDimension() == 2) p[2] = 0.0;
        result.add(p);
    }
    box = result;
    return 0;
}

int PolyHedronOperator::getModelTolerance(const Box& box, double& tolerance) {
    const double size = modelSize(box);
    if (!(size >= 1e-14)) return -19;
    tolerance = toleranceOf(size);
    return 0;
}

double PolyHedronOperator::getModelTolerance(const PolyHedronI& mesh) {
    Box box;
    getBoundaryBox(mesh, box);
    const double size = modelSize(box);
    return size >= 1e-14 ? toleranceOf(size) : 1e-14;
}

int PolyHedronOperator::getModelTolerance(double modelSize, double& tolerance) {
    if (!(modelSize >= 1e-14)) return -19;
    tolerance = toleranceOf(modelSize);
    return 0;
}

int PolyHedronOperator::computeSpikeScores(const PolyHedronI& mesh, double threshold,
                                           std::vector<Numerix::PointT<double, 3>> coordinates,
                                           std::multimap<double, std::int32_t>& scores) {
    scores.clear();
    if (coordinates.empty()) return -1;
    std::vector<Numerix::PointT<double, 3>> normals;
    mesh.getNormalOfVertices(1, normals);
    const PointCloudI* cloud = mesh.getPointCloudI();
    std::vector<std::int32_t> faces, ring;
    const auto slots = std::min<std::size_t>(normals.size(), coordinates.size());
    for (std::size_t i = 0; i < slots; ++i) {
        const auto v = static_cast<std::int32_t>(i);
        if (!cloud->isEffectivePoint(v) || mesh.isIsolatedVertex(v)) continue;
        const auto& n = normals[i];
        if (n.length() < 2.220446049250313e-16) continue;
        if (mesh.getAdjacentVerticesAndFacesOfVertex(v, faces, ring) != 0) return -9;
        if (ring.empty()) continue;
        double sum = 0.0;
        for (std::int32_t q : ring) {
            if (q < 0 || static_cast<std::size_t>(q) >= coordinates.size()) return -9;
            sum += (coordinates[static_cast<std::size_t>(q)] - coordinates[i]).dot(n);
        }
        const double score = std::fabs(sum / static_cast<double>(ring.size()));
        if (score > threshold) scores.emplace(score, v);
    }
    return scores.empty() ? 1 : 0;
}

} // namespace Facetta
