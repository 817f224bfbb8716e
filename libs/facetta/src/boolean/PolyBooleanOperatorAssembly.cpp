// Turning the kept regions into meshes: B's kept faces go into A's overlay,
// the overlays are committed and the dropped regions deleted.
#include "boolean/BooleanAssembly.h"
#include "boolean/PolyBooleanOperator.h"

#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

namespace Facetta {

namespace {

bool inRange(std::int32_t id, std::size_t size) { return id >= 0 && static_cast<std::size_t>(id) < size; }

// The face of B whose attribute values a face of B's overlay carries: itself,
// or for a face the division appended, the mesh face it was cut from; -1 when
// there is none.
std::int32_t sourceFaceOf(const PolyOverlayS& overlay, std::int32_t faceId) {
    for (std::size_t steps = 0; faceId >= overlay.faceCount && steps <= overlay.appendedFaceOrigins.size(); ++steps) {
        const auto k = static_cast<std::size_t>(faceId - overlay.faceCount);
        if (k >= overlay.appendedFaceOrigins.size()) return -1;
        faceId = overlay.appendedFaceOrigins[k];
    }
    return faceId >= 0 && faceId < overlay.faceCount ? faceId : -1;
}

std::int32_t mapped(const std::unordered_map<std::int32_t, std::int32_t>& faceIdMap, std::int32_t faceId) {
    const auto it = faceIdMap.find(faceId);
    return it != faceIdMap.end() ? it->second : faceId;
}

// Deletes every region whose keep flag is clear; a region holding a face that
// is no longer effective stays whole. Statuses are not used.
void deleteDroppedRegions(PolyHedronI& mesh, const MeshRegionsS& regions,
                          const std::unordered_map<std::int32_t, std::int32_t>& faceIdMap) {
    std::vector<std::int32_t> faceIds;
    for (std::size_t i = 0; i < regions.regions.size(); ++i) {
        if (i < regions.states.size() && regions.states[i].keep) continue;
        faceIds.clear();
        for (std::int32_t f : regions.regions[i]) faceIds.push_back(mapped(faceIdMap, f));
        mesh.deleteFaces(faceIds, false, nullptr, true);
    }
}

std::vector<std::int32_t> keptFaces(const MeshRegionsS& regions) {
    std::vector<std::int32_t> faces;
    for (std::size_t i = 0; i < regions.regions.size() && i < regions.states.size(); ++i)
        if (regions.states[i].keep) faces.insert(faces.end(), regions.regions[i].begin(), regions.regions[i].end());
    return faces;
}

// A commit whose edits did not all reach the mesh is a failure; the deletions
// that follow are best effort.
int commitAndTrim(PolyOverlayS& overlay, const MeshRegionsS& regions) {
    std::unordered_map<std::int32_t, std::int32_t> faceIdMap;
    if (overlay.commit(faceIdMap) != 0) return -9;
    deleteDroppedRegions(*overlay.mesh, regions, faceIdMap);
    return 0;
}

} // namespace

int appendFaces(const std::vector<std::int32_t>& faces, const PolyOverlayS& overlayB, std::vector<std::int32_t>& faceMap,
                PolyOverlayS& overlayA, std::vector<std::int32_t>& vertexMapBToA, int operation) {
    try {
        faceMap.assign(faces.size(), -1);
        // The division can append vertices to B beyond those the imprint mapped.
        const std::size_t vertexCover = static_cast<std::size_t>(std::max(overlayB.pointCount, 0)) +
                                        overlayB.appendedVertices.size();
        if (vertexMapBToA.size() < vertexCover) vertexMapBToA.resize(vertexCover, -1);

        const bool withUV = overlayB.parameterized != nullptr && overlayB.uvMesh != nullptr;
        std::vector<std::int32_t> uvMap;
        std::unordered_map<std::int32_t, std::int32_t> appendedUVFaceOf; // B overlay face -> its appended UV face
        if (withUV) {
            uvMap.assign(static_cast<std::size_t>(std::max(overlayB.uvPointCount, 0)) + overlayB.appendedUVPoints.size(),
                         -1);
            for (std::size_t k = 0; k < overlayB.appendedUVFaceOwners.size(); ++k)
                appendedUVFaceOf[overlayB.appendedUVFaceOwners[k]] = overlayB.uvFaceCount + static_cast<std::int32_t>(k);
        }
        // A difference fills A's hole with B's faces turned inside out.
        const std::array<int, 3> order = operation == 1 ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{0, 1, 2};

        for (std::size_t j = 0; j < faces.size(); ++j) {
            const std::int32_t f = faces[j];
            if (!inRange(f, static_cast<std::size_t>(std::max(overlayB.getNumberOfFaces(), 0)))) return -9;
            const PolygonFaceS record = overlayB.getFace(f);
            std::int32_t corners[3];
            for (int i = 0; i < 3; ++i) {
                const std::int32_t v = record.mVtxId[i];
                if (!inRange(v, vertexMapBToA.size())) return -9;
                std::int32_t& target = vertexMapBToA[static_cast<std::size_t>(v)];
                if (target < 0) {
                    PolyOverlayS::Point3 p;
                    if (overlayB.getPoint(v, p) < 0) return -9;
                    overlayA.appendVertex(p, target);
                }
                corners[i] = target;
            }
            std::int32_t newId = -1;
            overlayA.appendFace(corners[order[0]], corners[order[1]], corners[order[2]], newId, -1);
            faceMap[j] = newId;

            if (!withUV) continue;
            std::int32_t uvFace = f < overlayB.faceCount ? overlayB.getUVFaceId(f) : -1;
            if (uvFace < 0)
                if (const auto it = appendedUVFaceOf.find(f); it != appendedUVFaceOf.end()) uvFace = it->second;
            if (uvFace < 0) continue;
            const PolygonFaceS uvRecord = overlayB.getUVFace(uvFace);
            std::int32_t uvCorners[3];
            for (int i = 0; i < 3; ++i) {
                const std::int32_t u = uvRecord.mVtxId[i];
                if (!inRange(u, uvMap.size())) return -9;
                std::int32_t& target = uvMap[static_cast<std::size_t>(u)];
                if (target < 0) {
                    PolyOverlayS::Point2 uv;
                    if (overlayB.getUVPoint(u, uv) < 0) return -9;
                    overlayA.appendUVPoint(uv, target);
                }
                uvCorners[i] = target;
            }
            overlayA.appendUVFace(uvCorners[order[0]], uvCorners[order[1]], uvCorners[order[2]], newId);
        }
    } catch (const std::bad_alloc&) {
        return -9;
    } catch (const std::out_of_range&) {
        return -9;
    }
    return 0;
}

int copyFaceAttributes(const std::vector<std::int32_t>& faces, const PolyOverlayS& overlayB,
                       const std::vector<std::int32_t>& faceMap,
                       const std::unordered_map<std::int32_t, std::int32_t>& faceIdMap, PolyHedronI& target) {
    const PolyHedronI* meshB = overlayB.mesh;
    if (meshB == nullptr || faceMap.size() != faces.size()) return -9;
    std::vector<std::int32_t> attributeIds;
    std::vector<FaceAttributeU> initialValues;
    meshB->getAttributeList(attributeIds, &initialValues);
    if (initialValues.size() < attributeIds.size()) return -9;

    std::vector<std::int32_t> sources(faces.size());
    for (std::size_t j = 0; j < faces.size(); ++j) sources[j] = sourceFaceOf(overlayB, faces[j]);

    for (std::size_t a = 0; a < attributeIds.size(); ++a) {
        const std::int32_t attributeId = attributeIds[a];
        int indexB = -1, indexTarget = -1;
        if (!meshB->isEnabledAttribute(attributeId, &indexB)) return -9;
        if (!target.isEnabledAttribute(attributeId, &indexTarget)) {
            if (target.enableAttribute(attributeId, &initialValues[a]) < 0) return -9;
            if (!target.isEnabledAttribute(attributeId, &indexTarget)) return -9;
        }
        for (std::size_t j = 0; j < faces.size(); ++j) {
            // A face without a source keeps the initial value.
            if (sources[j] < 0) continue;
            FaceAttributeU value;
            if (meshB->getAttributeByIndex(sources[j], indexB, value, true) < 0) return -9;
            if (target.setAttributeByIndex(mapped(faceIdMap, faceMap[j]), indexTarget, value, true) < 0) return -9;
        }
    }
    return 0;
}

int PolyBooleanOperator::assembleResult(int outputMode, int operation, PolyOverlayS& overlayA,
                                        PolyOverlayS& overlayB, const MeshRegionsS& regionsA,
                                        const MeshRegionsS& regionsB, std::vector<std::int32_t>& vertexMapBToA,
                                        std::unique_ptr<PolyHedronI>& result) {
    result.reset();
    if (outputMode == 2) {
        if (overlayA.mesh == nullptr || overlayB.mesh == nullptr) return -9;
        if (commitAndTrim(overlayA, regionsA) != 0) return -9;
        return commitAndTrim(overlayB, regionsB);
    }
    if (outputMode != 0 && outputMode != 1) return 0; // the edits stay in the overlays

    if (overlayA.mesh == nullptr || overlayB.mesh == nullptr) return -9;
    PolyHedronI* const original = overlayA.mesh;
    std::unique_ptr<PolyHedronI> copy;
    PolyHedronI* target = original;
    if (outputMode == 0) {
        copy.reset(PolyHedronFactory::createPolyHedron(*original, true));
        if (!copy) return -10;
        if (!overlayA.rebind(copy.get())) return -9;
        target = copy.get();
    }
    // A failed copy must not leave A's overlay bound to it.
    auto fail = [&]() {
        if (copy) overlayA.rebind(original);
        return -9;
    };

    const std::vector<std::int32_t> faces = keptFaces(regionsB);
    std::vector<std::int32_t> faceMap;
    if (appendFaces(faces, overlayB, faceMap, overlayA, vertexMapBToA, operation) != 0) return fail();
    std::unordered_map<std::int32_t, std::int32_t> faceIdMap;
    if (overlayA.commit(faceIdMap) != 0) return fail();
    deleteDroppedRegions(*target, regionsA, faceIdMap);
    if (copyFaceAttributes(faces, overlayB, faceMap, faceIdMap, *target) != 0) return fail();
    if (copy) result = std::move(copy);
    return 0;
}

} // namespace Facetta
