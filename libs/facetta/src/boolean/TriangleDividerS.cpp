#include "boolean/TriangleDividerS.h"

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <limits>

namespace Facetta {

TriangleDividerS::TriangleDividerS(PolyOverlayS& target, const std::vector<Point3>& normals)
    : overlay(target), hasParameterizedMesh(target.parameterized != nullptr), faceNormals(normals) {}

bool TriangleDividerS::readPoint(int vertexId, Point3& point) const {
    if (vertexId < 0) return false;
    if (vertexId >= overlay.pointCount &&
        static_cast<std::size_t>(vertexId - overlay.pointCount) >= overlay.appendedVertices.size())
        return false;
    if (vertexId < overlay.pointCount && overlay.mesh == nullptr) return false;
    return overlay.getPoint(vertexId, point) >= 0;
}

bool TriangleDividerS::readUVPoint(int uvId, Point2& point) const {
    if (uvId < 0) return false;
    if (uvId >= overlay.uvPointCount &&
        static_cast<std::size_t>(uvId - overlay.uvPointCount) >= overlay.appendedUVPoints.size())
        return false;
    if (uvId < overlay.uvPointCount && overlay.uvMesh == nullptr) return false;
    return overlay.getUVPoint(uvId, point) >= 0;
}

bool TriangleDividerS::setUpTriangle(int face) {
    faceId = face;
    const PolygonFaceS record = overlay.getFace(face);
    nodePoints.assign(3, Point2());
    nodeVertexIds.assign({record[0], record[1], record[2]});
    nodeEdgeMasks.assign(3, 0);
    for (int k = 0; k < 3; ++k)
        if (!readPoint(record[k], corners3D[k])) return false;
    for (int k = 0; k < 3; ++k) edges3D[k] = corners3D[(k + 1) % 3] - corners3D[k];

    nodeUVIds.clear();
    uvFaceId = -1;
    if (hasParameterizedMesh) {
        uvFaceId = overlay.getUVFaceId(face);
        if (uvFaceId >= 0) {
            const PolygonFaceS uv = overlay.getUVFace(uvFaceId);
            nodeUVIds.assign({uv[0], uv[1], uv[2]});
            for (int k = 0; k < 3; ++k)
                if (!readUVPoint(uv[k], cornersUV[k])) return false;
            for (int k = 0; k < 3; ++k) edgesUV[k] = cornersUV[(k + 1) % 3] - cornersUV[k];
        }
    }
    nodeEdgeMasks = {5, 3, 6};

    const double length = edges3D[0].length();
    if (!(length >= std::numeric_limits<double>::epsilon())) return false;
    if (face < 0 || static_cast<std::size_t>(face) >= faceNormals.size()) return false;
    xAxis = edges3D[0] / length;
    yAxis = faceNormals[static_cast<std::size_t>(face)].cross(xAxis);

    const Point3 toP2 = corners3D[2] - corners3D[0];
    nodePoints[0] = Point2(0.0, 0.0);
    nodePoints[1] = Point2(length, 0.0);
    nodePoints[2] = Point2(xAxis.dot(toP2), yAxis.dot(toP2));
    edges2D[0] = Point2(length, 0.0);
    edges2D[1] = nodePoints[2] - nodePoints[1];
    edges2D[2] = -nodePoints[2];

    vertexToNode.clear();
    for (int k = 0; k < 3; ++k) vertexToNode.try_emplace(nodeVertexIds[static_cast<std::size_t>(k)], k);
    nodeParents.clear();
    return true;
}

bool TriangleDividerS::appendUV(const Point2& uv) {
    std::int32_t id = -1;
    if (overlay.appendUVPoint(uv, id) < 0) return false;
    nodeUVIds.push_back(id);
    return true;
}

int TriangleDividerS::newNode(int vertexId, const Point2& position, int mask) {
    const int node = getNumberOfNodes();
    nodePoints.push_back(position);
    nodeVertexIds.push_back(vertexId);
    nodeEdgeMasks.resize(nodePoints.size() - 1, 0);
    nodeEdgeMasks.push_back(mask);
    vertexToNode[vertexId] = node;
    return node;
}

int TriangleDividerS::addEdgeNode(int k, int vertexId, double t) {
    if (const auto it = vertexToNode.find(vertexId); it != vertexToNode.end()) return it->second;
    const auto ki = static_cast<std::size_t>(k);
    const int node = newNode(vertexId, nodePoints[ki] + edges2D[ki] * t, 1 << k);
    if (uvFaceId >= 0) appendUV(cornersUV[ki] + edgesUV[ki] * t);
    return node;
}

int TriangleDividerS::addInteriorNode(int vertexId) {
    if (const auto it = vertexToNode.find(vertexId); it != vertexToNode.end()) return it->second;
    Point3 p;
    if (!readPoint(vertexId, p)) return -1;
    double w[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
    Numerix::MathematicalOperator::getBaryCentricCoordinate(3, corners3D[0].data(), corners3D[1].data(),
                                                            corners3D[2].data(), p.data(), w);
    const int node = newNode(vertexId, nodePoints[0] * w[0] + nodePoints[1] * w[1] + nodePoints[2] * w[2], 0);
    if (uvFaceId >= 0) appendUV(cornersUV[0] * w[0] + cornersUV[1] * w[1] + cornersUV[2] * w[2]);
    return node;
}

int TriangleDividerS::addCrossingNode(const Point2& point) {
    double w[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
    const Point2 n0 = nodePoints[0], n1 = nodePoints[1], n2 = nodePoints[2];
    Numerix::MathematicalOperator::getBaryCentricCoordinate(2, n0.data(), n1.data(), n2.data(), point.data(), w);
    std::int32_t vertexId = -1;
    if (overlay.appendVertex(corners3D[0] * w[0] + corners3D[1] * w[1] + corners3D[2] * w[2], vertexId) < 0) return -1;
    newNode(vertexId, point, 0);
    if (uvFaceId >= 0) appendUV(cornersUV[0] * w[0] + cornersUV[1] * w[1] + cornersUV[2] * w[2]);
    return vertexId;
}

bool TriangleDividerS::addSegmentChain(const std::pair<int, int>& segment, const std::vector<SegmentPointS>& points,
                                       std::deque<int>& chain) {
    chain.clear();
    const int na = addInteriorNode(segment.first);
    const int nb = addInteriorNode(segment.second);
    if (na < 0 || nb < 0) return false;
    Point2 uvA, uvB;
    if (uvFaceId >= 0 && (!readUVPoint(nodeUVIds[static_cast<std::size_t>(na)], uvA) ||
                          !readUVPoint(nodeUVIds[static_cast<std::size_t>(nb)], uvB)))
        return false;
    chain.push_back(na);
    for (const SegmentPointS& point : points) {
        int node = -1;
        if (const auto it = vertexToNode.find(point.vertexId); it != vertexToNode.end()) {
            node = it->second;
        } else {
            const Point2 a = nodePoints[static_cast<std::size_t>(na)], b = nodePoints[static_cast<std::size_t>(nb)];
            node = newNode(point.vertexId, a + (b - a) * point.parameter, 0);
            if (uvFaceId >= 0) appendUV(uvA + (uvB - uvA) * point.parameter);
        }
        chain.push_back(node);
    }
    chain.push_back(nb);
    nodeEdgeMasks.resize(nodePoints.size(), 0);
    return true;
}

void TriangleDividerS::growParents() {
    if (nodeParents.size() < nodePoints.size()) nodeParents.resize(nodePoints.size(), -1);
}

int TriangleDividerS::findRoot(int node, int depth, int bound) {
    const int parent = nodeParents[static_cast<std::size_t>(node)];
    if (parent < 0 || depth + 1 >= bound) return node;
    const int root = findRoot(parent, depth + 1, bound);
    nodeParents[static_cast<std::size_t>(node)] = root;
    return root;
}

void TriangleDividerS::uniteNodes(int x, int y) {
    growParents();
    if (x == y) return;
    constexpr int bound = 100;
    const bool xRoot = nodeParents[static_cast<std::size_t>(x)] < 0;
    const bool yRoot = nodeParents[static_cast<std::size_t>(y)] < 0;
    if (xRoot && yRoot) {
        nodeParents[static_cast<std::size_t>(y)] = x;
    } else if (xRoot || yRoot) {
        const int root = xRoot ? x : y;
        const int r = findRoot(xRoot ? y : x, 1, bound);
        if (r != root) nodeParents[static_cast<std::size_t>(root)] = r;
    } else if (nodeParents[static_cast<std::size_t>(x)] != nodeParents[static_cast<std::size_t>(y)]) {
        const int rx = findRoot(x, 1, bound);
        const int ry = findRoot(y, 1, bound);
        if (rx != ry) nodeParents[static_cast<std::size_t>(std::max(rx, ry))] = std::min(rx, ry);
    }
}

const std::vector<int>& TriangleDividerS::flattenNodeUnion() {
    growParents();
    constexpr int bound = 10;
    for (std::size_t i = 0; i < nodeParents.size(); ++i) {
        const int p = nodeParents[i];
        if (p >= 0 && nodeParents[static_cast<std::size_t>(p)] >= 0) nodeParents[i] = findRoot(p, 1, bound);
    }
    return nodeParents;
}

} // namespace Facetta
