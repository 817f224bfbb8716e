#include <facetta/PolyHedron.h>

#include <cstring>

namespace Facetta {

int PolyHedron::enableAttribute(std::int32_t attributeId, const FaceAttributeU* initialValue) {
    FaceAttributeU init;
    if (initialValue)
        init = *initialValue;
    else
        std::memset(&init, 0, sizeof init);
    return m_attributes.enable(attributeId, init, m_faceTable.size());
}

bool PolyHedron::hasAttribute() const { return !m_attributes.empty(); }

bool PolyHedron::isEnabledAttribute(std::int32_t attributeId, int* index) const {
    const int a = m_attributes.indexOf(attributeId);
    if (a < 0) return false;
    if (index) *index = a;
    return true;
}

int PolyHedron::getAttribute(std::int32_t faceId, std::int32_t attributeId, FaceAttributeU& value,
                             bool check) const {
    const int a = m_attributes.indexOf(attributeId);
    if (a < 0) return -15;
    return getAttributeByIndex(faceId, a, value, check);
}

int PolyHedron::getAttributeByIndex(std::int32_t faceId, int attributeIndex, FaceAttributeU& value,
                                    bool check) const {
    if (!m_attributes.isIndex(attributeIndex)) return -15;
    // Slots outside the table are refused even unchecked.
    if (!isFaceSlot(faceId) || (check && m_deletedFaces.contains(faceId))) return -1;
    value = m_attributes.at(attributeIndex, faceId);
    return 0;
}

int PolyHedron::setAttribute(std::int32_t faceId, std::int32_t attributeId, const FaceAttributeU& value,
                             bool check) {
    const int a = m_attributes.indexOf(attributeId);
    if (a < 0) return -15;
    return setAttributeByIndex(faceId, a, value, check);
}

int PolyHedron::setAttributeByIndex(std::int32_t faceId, int attributeIndex, const FaceAttributeU& value,
                                    bool check) {
    if (!m_attributes.isIndex(attributeIndex)) return -15;
    if (!isFaceSlot(faceId) || (check && m_deletedFaces.contains(faceId))) return -1;
    m_attributes.at(attributeIndex, faceId) = value;
    return 0;
}

int PolyHedron::setAttributeToAllFaces(std::int32_t attributeId, const FaceAttributeU& value) {
    return m_attributes.setAll(attributeId, value);
}

int PolyHedron::setInitialValueOfAttribute(std::int32_t attributeId, const FaceAttributeU& value) {
    return m_attributes.setInitialValue(attributeId, value);
}

void PolyHedron::getAttributeList(std::vector<std::int32_t>& attributeIds,
                                  std::vector<FaceAttributeU>* initialValues) const {
    m_attributes.list(attributeIds, initialValues);
}

void PolyHedron::copyAttributes(std::vector<std::int32_t>& attributeIds,
                                std::vector<std::vector<FaceAttributeU>>& attributeValues,
                                std::vector<FaceAttributeU>& initialValues) const {
    m_attributes.copyTo(attributeIds, attributeValues, initialValues);
}

} // namespace Facetta
