// Face grouping of PolyHedronOperator.
#include <facetta/PolyHedronOperator.h>

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>

#include <unordered_map>

namespace Facetta {

namespace {

template <typename NextFace>
int groupBy(const PolyHedronI& mesh, EFaceAttributeID attributeId, std::vector<std::vector<std::int32_t>>& groups,
            std::vector<FaceAttributeU>* values, NextFace next) {
    int index = -1;
    if (!mesh.isEnabledAttribute(attributeId, &index)) return ePolyBadArgument;
    if (attributeId != eFaceAttrMaterial) return ePolyFlipNotConvex;
    groups.clear();
    if (values) values->clear();
    std::unordered_map<std::int32_t, std::size_t> groupOfKey;
    std::int32_t faceId = -1;
    while (next(faceId)) {
        FaceAttributeU value{};
        const int status = mesh.getAttributeByIndex(faceId, index, value, false);
        if (status < 0) return status;
        const auto [it, added] = groupOfKey.try_emplace(value.iValue, groups.size());
        if (added) {
            groups.emplace_back();
            if (values) values->push_back(value);
        }
        groups[it->second].push_back(faceId);
    }
    return ePolySuccess;
}

} // namespace

int PolyHedronOperator::groupFaces(const std::vector<std::int32_t>& faceIds, const PolyHedronI& mesh,
                                   EFaceAttributeID attributeId, std::vector<std::vector<std::int32_t>>& groups,
                                   std::vector<FaceAttributeU>* values) {
    std::size_t position = 0;
    return groupBy(mesh, attributeId, groups, values, [&](std::int32_t& faceId) {
        if (position >= faceIds.size()) return false;
        faceId = faceIds[position++];
        return true;
    });
}

int PolyHedronOperator::groupFaces(const PolyHedronI& mesh, EFaceAttributeID attributeId,
                                   std::vector<std::vector<std::int32_t>>& groups,
                                   std::vector<FaceAttributeU>* values) {
    return groupBy(mesh, attributeId, groups, values,
                   [&](std::int32_t& faceId) { return mesh.getNextFace(faceId) == 0; });
}

} // namespace Facetta
