// Binding an overlay to another mesh, listing its faces and writing it into
// the bound mesh.
#include "boolean/BooleanRecords.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <new>

namespace Facetta {

namespace {

std::int32_t pointSlotsOf(const PolyHedronI& mesh) {
    const PointCloudI* cloud = mesh.getPointCloudI();
    return cloud != nullptr ? cloud->getNumberOfPointSlots() : 0;
}

// Vertex ids from the slot count up name the vertices created for the
// appended ones, in order.
std::int32_t mapId(std::int32_t id, std::int32_t slotCount, const std::vector<std::int32_t>& created) {
    if (id < slotCount) return id;
    const auto k = static_cast<std::size_t>(id - slotCount);
    return k < created.size() ? created[k] : -1;
}

} // namespace

bool PolyOverlayS::rebind(PolyHedronI* other) {
    if (other == nullptr) return false;
    if (pointSlotsOf(*other) != pointCount || other->getNumberOfFaceSlots() != faceCount) return false;
    ParameterizedPolyHedronI* otherParameterized = nullptr;
    PolyHedronI* otherUV = nullptr;
    if (parameterized != nullptr && other->isParameterized()) {
        auto* candidate = dynamic_cast<ParameterizedPolyHedronI*>(other);
        PolyHedronI* candidateUV = candidate != nullptr ? candidate->getUVPolyHedron() : nullptr;
        if (candidateUV != nullptr && candidateUV->getNumberOfFaceSlots() == uvFaceCount &&
            pointSlotsOf(*candidateUV) == uvPointCount) {
            otherParameterized = candidate;
            otherUV = candidateUV;
        }
    }
    mesh = other;
    parameterized = otherParameterized;
    uvMesh = otherUV;
    return true;
}

int PolyOverlayS::getAllFaceIds(std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (mesh == nullptr || mesh->getAllIdOfFace(faceIds) < 0) return -9;
    try {
        faceIds.reserve(faceIds.size() + appendedFaces.size());
        for (std::size_t j = 0; j < appendedFaces.size(); ++j)
            faceIds.push_back(faceCount + static_cast<std::int32_t>(j));
    } catch (const std::bad_alloc&) {
        return -9;
    }
    return 0;
}

int PolyOverlayS::commit(std::unordered_map<std::int32_t, std::int32_t>& faceIdMap) {
    faceIdMap.clear();
    if (mesh == nullptr) return -9;
    const bool withUV = parameterized != nullptr && uvMesh != nullptr;
    try {
        std::vector<std::int32_t> createdVertices;
        createdVertices.reserve(appendedVertices.size());
        for (std::size_t k = 0; k < appendedVertices.size(); ++k) {
            std::int32_t id = -1;
            if (mesh->createVertex(appendedVertices[k], id, appendedVertexTags[k]) != 0 || id < 0) return -9;
            createdVertices.push_back(id);
        }

        std::vector<std::int32_t> createdUVPoints;
        std::unordered_map<std::int32_t, std::size_t> appendedUVOf; // 3D overlay face -> appended UV face
        if (withUV) {
            createdUVPoints.reserve(appendedUVPoints.size());
            for (const Point2& uv : appendedUVPoints) {
                std::int32_t id = -1;
                if (parameterized->createUVVertex(uv, id, -1) != 0 || id < 0) return -9;
                createdUVPoints.push_back(id);
            }
            for (std::size_t k = 0; k < appendedUVFaceOwners.size(); ++k)
                appendedUVOf[appendedUVFaceOwners[k]] = k;
        }
        std::vector<bool> replacedUVWritten(replacedUVFaces.size(), false);
        std::vector<bool> appendedUVWritten(appendedUVFaces.size(), false);

        // Creates the face and, when the overlay has a UV record for it, its UV face.
        auto create = [&](const PolygonFaceS& record, const PolygonFaceS* uvRecord, std::int32_t attributeTemplate,
                          std::int32_t& newId) -> bool {
            std::int32_t corners[3];
            for (int i = 0; i < 3; ++i) {
                corners[i] = mapId(record.mVtxId[i], pointCount, createdVertices);
                if (corners[i] < 0) return false;
            }
            if (uvRecord == nullptr) return mesh->createFace(3, corners, newId, attributeTemplate) == 0;
            std::int32_t uvCorners[3];
            for (int i = 0; i < 3; ++i) {
                uvCorners[i] = mapId(uvRecord->mVtxId[i], uvPointCount, createdUVPoints);
                if (uvCorners[i] < 0) return false;
            }
            return parameterized->createFaceWithUV(3, corners, uvCorners, newId, attributeTemplate) == 0;
        };
        // The UV record the overlay holds for a 3D overlay face: its replaced
        // UV face first, else an appended UV face made for it.
        auto uvRecordOf = [&](std::int32_t overlayFace, std::int32_t uvFace) -> const PolygonFaceS* {
            if (!withUV) return nullptr;
            if (uvFace >= 0)
                if (const auto it = replacedUVFaceIndex.find(uvFace); it != replacedUVFaceIndex.end()) {
                    replacedUVWritten[it->second] = true;
                    return &replacedUVFaces[it->second];
                }
            if (const auto it = appendedUVOf.find(overlayFace); it != appendedUVOf.end()) {
                appendedUVWritten[it->second] = true;
                return &appendedUVFaces[it->second];
            }
            return nullptr;
        };

        for (const auto& [faceId, position] : replacedFaceIndex) {
            const std::int32_t oldUVFace = withUV ? parameterized->getUVFaceId(faceId) : -1;
            const PolygonFaceS* uvRecord = uvRecordOf(faceId, oldUVFace);
            if (mesh->deleteFace(faceId, false, nullptr, true) != 0) return -9;
            // The deleted slot still holds the face's attribute values: the
            // pieces of a cut face keep its colour and material.
            std::int32_t newId = -1;
            if (!create(replacedFaces[position], uvRecord, faceId, newId)) return -9;
            if (newId != faceId) faceIdMap[faceId] = newId;
        }
        for (std::size_t j = 0; j < appendedFaces.size(); ++j) {
            const std::int32_t overlayId = faceCount + static_cast<std::int32_t>(j);
            const PolygonFaceS* uvRecord = uvRecordOf(overlayId, -1);
            // A piece cut from a mesh face takes that face's values, wherever
            // the commit has put it.
            std::int32_t attributeTemplate = -1;
            if (const std::int32_t origin = appendedFaceOrigins[j]; origin >= 0 && origin < faceCount) {
                const auto moved = faceIdMap.find(origin);
                attributeTemplate = moved != faceIdMap.end() ? moved->second : origin;
            }
            std::int32_t newId = -1;
            if (!create(appendedFaces[j], uvRecord, attributeTemplate, newId)) return -9;
            if (newId != overlayId) faceIdMap[overlayId] = newId;
        }

        if (!withUV) return 0;
        // UV edits of faces whose 3D corners stay. Pairing a new UV face with
        // a face drops the old UV face with the UV vertices only it used, so
        // the face is made anew with both (keeping its attribute values).
        std::unordered_map<std::int32_t, std::int32_t> ownerOfUV;
        bool ownersRead = false;
        auto rewriteWithUV = [&](const PolygonFaceS& uvRecord, std::int32_t overlayId) -> bool {
            const auto known = faceIdMap.find(overlayId);
            const std::int32_t faceId = known != faceIdMap.end() ? known->second : overlayId;
            const PolygonFaceS* face = mesh->isEffectiveFace(faceId) ? mesh->getPointerOfFace(faceId) : nullptr;
            if (face == nullptr || face->getNumberOfVertex() != 3) return false;
            const PolygonFaceS corners = *face;
            std::int32_t uvCorners[3];
            for (int i = 0; i < 3; ++i) {
                uvCorners[i] = mapId(uvRecord.mVtxId[i], uvPointCount, createdUVPoints);
                if (uvCorners[i] < 0) return false;
            }
            if (mesh->deleteFace(faceId, false, nullptr, true) != 0) return false;
            std::int32_t newId = -1;
            if (parameterized->createFaceWithUV(3, corners.mVtxId, uvCorners, newId, faceId) != 0) return false;
            if (newId != overlayId)
                faceIdMap[overlayId] = newId;
            else
                faceIdMap.erase(overlayId);
            return true;
        };
        for (const auto& [uvFaceId, position] : replacedUVFaceIndex) {
            if (replacedUVWritten[position]) continue;
            if (!ownersRead) {
                // Mesh face ids back to overlay ids: only ids the commit changed differ.
                std::unordered_map<std::int32_t, std::int32_t> overlayOf;
                for (const auto& [from, to] : faceIdMap) overlayOf[to] = from;
                std::int32_t f = -1;
                while (mesh->getNextFace(f) == 0)
                    if (const std::int32_t u = parameterized->getUVFaceId(f); u >= 0) {
                        const auto it = overlayOf.find(f);
                        ownerOfUV[u] = it != overlayOf.end() ? it->second : f;
                    }
                ownersRead = true;
            }
            const auto owner = ownerOfUV.find(uvFaceId);
            if (owner == ownerOfUV.end() || !rewriteWithUV(replacedUVFaces[position], owner->second)) return -9;
        }
        for (std::size_t k = 0; k < appendedUVFaces.size(); ++k) {
            if (appendedUVWritten[k]) continue;
            const std::int32_t owner = appendedUVFaceOwners[k];
            if (owner < 0 || owner >= getNumberOfFaces() || !rewriteWithUV(appendedUVFaces[k], owner)) return -9;
        }
    } catch (const std::bad_alloc&) {
        return -9;
    }
    return 0;
}

} // namespace Facetta
