#include <facetta/PolyHedron.h>

#include <cstring>
#include <new>

namespace Facetta {

int PolyHedron::faceAttributeIndex(std::int32_t attributeId) const {
    for (std::size_t i = 0; i < m_attributeIds.size(); ++i)
        if (m_attributeIds[i] == attributeId) return static_cast<int>(i);
    return -1;
}

int PolyHedron::enableAttribute(std::int32_t attributeId, const FaceAttributeU* initialValue) {
    if (faceAttributeIndex(attributeId) >= 0) return 0;
    FaceAttributeU init;
    if (initialValue)
        init = *initialValue;
    else
        std::memset(&init, 0, sizeof init);
    try {
        std::vector<FaceAttributeU> table(m_faceTable.size(), init);
        m_attributeIds.reserve(m_attributeIds.size() + 1);
        m_attributeInitialValues.reserve(m_attributeInitialValues.size() + 1);
        m_attributeValues.reserve(m_attributeValues.size() + 1);
        m_attributeValues.push_back(std::move(table));
    } catch (const std::bad_alloc&) {
        return -9;
    }
    m_attributeIds.push_back(attributeId);
    m_attributeInitialValues.push_back(init);
    return 0;
}

bool PolyHedron::hasAttribute() const { return !m_attributeIds.empty(); }

bool PolyHedron::isEnabledAttribute(std::int32_t attributeId, int* index) const {
    const int a = faceAttributeIndex(attributeId);
    if (a < 0) return false;
    if (index) *index = a;
    return true;
}

int PolyHedron::getAttribute(std::int32_t faceId, std::int32_t attributeId, FaceAttributeU& value,
                             bool check) const {
    const int a = faceAttributeIndex(attributeId);
    if (a < 0) return -15;
    return getAttributeByIndex(faceId, a, value, check);
}

int PolyHedron::getAttributeByIndex(std::int32_t faceId, int attributeIndex, FaceAttributeU& value,
                                    bool check) const {
    if (attributeIndex < 0 || static_cast<std::size_t>(attributeIndex) >= m_attributeIds.size()) return -15;
    // Slots outside the table are refused even unchecked.
    if (!isFaceSlot(faceId) || (check && m_deletedFaces.contains(faceId))) return -1;
    value = m_attributeValues[static_cast<std::size_t>(attributeIndex)][static_cast<std::size_t>(faceId)];
    return 0;
}

int PolyHedron::setAttribute(std::int32_t faceId, std::int32_t attributeId, const FaceAttributeU& value,
                             bool check) {
    const int a = faceAttributeIndex(attributeId);
    if (a < 0) return -15;
    return setAttributeByIndex(faceId, a, value, check);
}

int PolyHedron::setAttributeByIndex(std::int32_t faceId, int attributeIndex, const FaceAttributeU& value,
                                    bool check) {
    if (attributeIndex < 0 || static_cast<std::size_t>(attributeIndex) >= m_attributeIds.size()) return -15;
    if (!isFaceSlot(faceId) || (check && m_deletedFaces.contains(faceId))) return -1;
    m_attributeValues[static_cast<std::size_t>(attributeIndex)][static_cast<std::size_t>(faceId)] = value;
    return 0;
}

int PolyHedron::setAttributeToAllFaces(std::int32_t attributeId, const FaceAttributeU& value) {
    const int a = faceAttributeIndex(attributeId);
    if (a < 0) return -16;
    for (FaceAttributeU& v : m_attributeValues[static_cast<std::size_t>(a)]) v = value;
    return 0;
}

int PolyHedron::setInitialValueOfAttribute(std::int32_t attributeId, const FaceAttributeU& value) {
    const int a = faceAttributeIndex(attributeId);
    if (a < 0) return -16;
    m_attributeInitialValues[static_cast<std::size_t>(a)] = value;
    return 0;
}

void PolyHedron::getAttributeList(std::vector<std::int32_t>& attributeIds,
                                  std::vector<FaceAttributeU>* initialValues) const {
    if (&attributeIds != &m_attributeIds) attributeIds = m_attributeIds;
    if (initialValues && initialValues != &m_attributeInitialValues) *initialValues = m_attributeInitialValues;
}

void PolyHedron::copyAttributes(std::vector<std::int32_t>& attributeIds,
                                std::vector<std::vector<FaceAttributeU>>& attributeValues,
                                std::vector<FaceAttributeU>& initialValues) const {
    if (&attributeIds != &m_attributeIds) attributeIds = m_attributeIds;
    if (&attributeValues != &m_attributeValues) attributeValues = m_attributeValues;
    if (&initialValues != &m_attributeInitialValues) initialValues = m_attributeInitialValues;
}

} // namespace Facetta
