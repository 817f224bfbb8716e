#include "boolean/BooleanRecords.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <stdexcept>

namespace Facetta {

PolyOverlayS::PolyOverlayS(PolyHedronI* boundMesh) { bind(boundMesh); }

void PolyOverlayS::bind(PolyHedronI* boundMesh) {
    mesh = boundMesh;
    parameterized = nullptr;
    uvMesh = nullptr;
    pointCount = faceCount = uvPointCount = uvFaceCount = 0;
    if (mesh == nullptr) return;
    if (const PointCloudI* cloud = mesh->getPointCloudI()) pointCount = cloud->getNumberOfPointSlots();
    faceCount = mesh->getNumberOfFaceSlots();
    if (mesh->isParameterized()) {
        parameterized = dynamic_cast<ParameterizedPolyHedronI*>(mesh);
        uvMesh = parameterized != nullptr ? parameterized->getUVPolyHedron() : nullptr;
        if (uvMesh != nullptr) {
            if (const PointCloudI* cloud = uvMesh->getPointCloudI()) uvPointCount = cloud->getNumberOfPointSlots();
            uvFaceCount = uvMesh->getNumberOfFaceSlots();
        }
    }
}

PolygonFaceS PolyOverlayS::getFace(std::int32_t faceId) const {
    if (faceId >= faceCount) {
        const auto j = static_cast<std::size_t>(faceId - faceCount);
        return j < appendedFaces.size() ? appendedFaces[j] : PolygonFaceS();
    }
    if (const auto it = replacedFaceIndex.find(faceId); it != replacedFaceIndex.end()) return replacedFaces[it->second];
    const PolygonFaceS* face = mesh != nullptr && faceId >= 0 ? mesh->getPointerOfFace(faceId) : nullptr;
    return face != nullptr ? *face : PolygonFaceS();
}

PolygonFaceS PolyOverlayS::getUVFace(std::int32_t uvFaceId) const {
    if (uvFaceId >= uvFaceCount) {
        const auto j = static_cast<std::size_t>(uvFaceId - uvFaceCount);
        return j < appendedUVFaces.size() ? appendedUVFaces[j] : PolygonFaceS();
    }
    if (const auto it = replacedUVFaceIndex.find(uvFaceId); it != replacedUVFaceIndex.end())
        return replacedUVFaces[it->second];
    const PolygonFaceS* face = uvMesh != nullptr && uvFaceId >= 0 ? uvMesh->getPointerOfFace(uvFaceId) : nullptr;
    return face != nullptr ? *face : PolygonFaceS();
}

int PolyOverlayS::getPoint(std::int32_t vertexId, Point3& point) const {
    if (vertexId < pointCount) return mesh->getCoordinatesOfPoint(vertexId, point);
    point = appendedVertices.at(static_cast<std::size_t>(vertexId - pointCount));
    return 0;
}

int PolyOverlayS::getUVPoint(std::int32_t uvVertexId, Point2& point) const {
    if (uvVertexId < uvPointCount) {
        PolyHedronI::Point3 p;
        const int status = uvMesh->getCoordinatesOfPoint(uvVertexId, p);
        if (status >= 0) point = Point2{p[0], p[1]};
        return status;
    }
    point = appendedUVPoints.at(static_cast<std::size_t>(uvVertexId - uvPointCount));
    return 0;
}

int PolyOverlayS::appendVertex(const Point3& point, std::int32_t& newId) {
    newId = pointCount + static_cast<std::int32_t>(appendedVertices.size());
    appendedVertices.push_back(point);
    appendedVertexTags.push_back(-1);
    return 0;
}

int PolyOverlayS::appendUVPoint(const Point2& point, std::int32_t& newId) {
    newId = uvPointCount + static_cast<std::int32_t>(appendedUVPoints.size());
    appendedUVPoints.push_back(point);
    return 0;
}

int PolyOverlayS::appendFace(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t& newId, std::int32_t origin) {
    newId = faceCount + static_cast<std::int32_t>(appendedFaces.size());
    appendedFaces.emplace_back(a, b, c);
    appendedFaceOrigins.push_back(origin);
    return 0;
}

int PolyOverlayS::replaceFace(std::int32_t faceId, std::int32_t a, std::int32_t b, std::int32_t c) {
    const auto [it, added] = replacedFaceIndex.try_emplace(faceId, replacedFaces.size());
    if (added)
        replacedFaces.emplace_back(a, b, c);
    else
        replacedFaces[it->second] = PolygonFaceS(a, b, c);
    return 0;
}

int PolyOverlayS::appendUVFace(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t faceId) {
    appendedUVFaces.emplace_back(a, b, c);
    appendedUVFaceOwners.push_back(faceId);
    return 0;
}

int PolyOverlayS::replaceUVFace(std::int32_t uvFaceId, std::int32_t a, std::int32_t b, std::int32_t c) {
    const auto [it, added] = replacedUVFaceIndex.try_emplace(uvFaceId, replacedUVFaces.size());
    if (added)
        replacedUVFaces.emplace_back(a, b, c);
    else
        replacedUVFaces[it->second] = PolygonFaceS(a, b, c);
    return 0;
}

std::int32_t PolyOverlayS::getNumberOfFaces() const {
    return faceCount + static_cast<std::int32_t>(appendedFaces.size());
}

std::int32_t PolyOverlayS::getUVFaceId(std::int32_t faceId) const {
    return parameterized != nullptr ? parameterized->getUVFaceId(faceId) : -1;
}

std::int32_t SegmentTableS::findOrAddSegment(std::int32_t a, std::int32_t b, int flag) {
    const auto [it, added] = keyMap.try_emplace(key(a, b), getNumberOfSegments());
    if (added) appendSegment(a, b, flag);
    return it->second;
}

std::int32_t SegmentTableS::appendSegment(std::int32_t a, std::int32_t b, int flag) {
    segments.emplace_back(a, b);
    flags.push_back(flag);
    valid.push_back(true);
    return getNumberOfSegments() - 1;
}

bool SegmentTableS::removeSegment(std::int32_t a, std::int32_t b) {
    const auto it = keyMap.find(key(a, b));
    if (it == keyMap.end()) return false;
    valid[static_cast<std::size_t>(it->second)] = false;
    keyMap.erase(it);
    return true;
}

std::int32_t SegmentTableS::findSegment(std::int32_t a, std::int32_t b) const {
    const auto it = keyMap.find(key(a, b));
    return it != keyMap.end() ? it->second : -1;
}

std::vector<SegmentPointS>& SegmentPointTableS::getList(std::int32_t segment) {
    const auto s = static_cast<std::size_t>(segment);
    if (s >= index.size()) index.resize(s + 1, -1);
    if (index[s] < 0) {
        index[s] = static_cast<std::int32_t>(lists.size());
        lists.emplace_back();
    }
    return lists[static_cast<std::size_t>(index[s])];
}

FaceSegmentTableS::SegmentSet& FaceSegmentTableS::getRecord(std::int32_t face) {
    if (face < 0) throw std::out_of_range("FaceSegmentTableS: negative face id");
    const auto f = static_cast<std::size_t>(face);
    if (f >= index.size()) index.resize(f + 1, -1);
    if (index[f] < 0) {
        index[f] = static_cast<std::int32_t>(records.size());
        records.emplace_back();
    }
    return records[static_cast<std::size_t>(index[f])];
}

std::vector<std::int32_t>& FacePointTableS::getOrAddList(std::int32_t face) {
    if (face < 0) throw std::out_of_range("FacePointTableS: negative face id");
    const auto f = static_cast<std::size_t>(face);
    if (f >= index.size()) index.resize(f + 1, -1);
    if (index[f] < 0) {
        index[f] = static_cast<std::int32_t>(lists.size());
        lists.emplace_back();
    }
    return lists[static_cast<std::size_t>(index[f])];
}

} // namespace Facetta
