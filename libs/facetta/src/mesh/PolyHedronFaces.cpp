#include <facetta/PolyHedron.h>

#include <algorithm>
#include <new>

namespace Facetta {

namespace {

template <typename V>
void reserveGeometric(V& v, std::size_t needed) {
    if (v.capacity() < needed) v.reserve(needed > 2 * v.capacity() ? needed : 2 * v.capacity());
}

// True when position i of the record repeats an earlier position.
bool repeatsEarlier(const PolygonFaceS& f, int i) {
    for (int j = 0; j < i; ++j)
        if (f.mVtxId[j] == f.mVtxId[i]) return true;
    return false;
}

} // namespace

bool PolyHedron::isEffectiveFace(std::int32_t faceId) const { return isEffectiveFaceSlot(faceId); }

int PolyHedron::getAllIdOfFace(std::vector<std::int32_t>& faceIds) const {
    try {
        faceIds.clear();
        const std::int32_t n = static_cast<std::int32_t>(m_faceTable.size());
        faceIds.reserve(static_cast<std::size_t>(n) - m_deletedFaces.size());
        if (m_deletedFaces.empty()) {
            for (std::int32_t f = 0; f < n; ++f) faceIds.push_back(f);
        } else {
            for (std::int32_t f = 0; f < n; ++f)
                if (!m_deletedFaces.contains(f)) faceIds.push_back(f);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -9;
    }
}

int PolyHedron::getNumberOfFaces() const { return static_cast<int>(m_faceTable.size() - m_deletedFaces.size()); }

int PolyHedron::getNextFace(std::int32_t& position) const {
    const std::int32_t n = static_cast<std::int32_t>(m_faceTable.size());
    if (position < -1 || position >= n) return -1;
    const bool anyDeleted = !m_deletedFaces.empty();
    do {
        ++position;
    } while (position < n && anyDeleted && m_deletedFaces.contains(position));
    return position >= n ? 1 : 0;
}

int PolyHedron::getVerticesOfFace(std::int32_t faceId, std::vector<std::int32_t>& vertexIds, bool check) const {
    try {
        vertexIds.resize(4);
        int count = 0;
        const int status = getVerticesOfFace(faceId, count, vertexIds.data(), check);
        if (status == 0) vertexIds.resize(static_cast<std::size_t>(count));
        return status;
    } catch (const std::bad_alloc&) {
        return -9;
    }
}

int PolyHedron::getVerticesOfFace(std::int32_t faceId, int& count, std::int32_t* vertexIds, bool check) const {
    count = 0;
    // Slots outside the table are refused even unchecked.
    if (!vertexIds || !isFaceSlot(faceId)) return -1;
    if (check && m_deletedFaces.contains(faceId)) return -1;
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    count = f.getNumberOfVertex();
    for (int i = 0; i < count; ++i) vertexIds[i] = f.mVtxId[i];
    return 0;
}

const PolygonFaceS* PolyHedron::getPointerOfFace(std::int32_t faceId) const {
    return isFaceSlot(faceId) ? &m_faceTable[static_cast<std::size_t>(faceId)] : nullptr;
}

int PolyHedron::getPolygonFace(std::int32_t faceId, PolygonFaceS& face) const {
    if (!isEffectiveFaceSlot(faceId)) return -1;
    face = m_faceTable[static_cast<std::size_t>(faceId)];
    return 0;
}

int PolyHedron::getAllPolygonFace(std::vector<PolygonFaceS>& faces, bool effectiveOnly) const {
    try {
        if (effectiveOnly && !m_deletedFaces.empty()) {
            faces.clear();
            faces.reserve(m_faceTable.size() - m_deletedFaces.size());
            const std::int32_t n = static_cast<std::int32_t>(m_faceTable.size());
            for (std::int32_t f = 0; f < n; ++f)
                if (!m_deletedFaces.contains(f)) faces.push_back(m_faceTable[static_cast<std::size_t>(f)]);
        } else if (&faces != &m_faceTable) {
            faces = m_faceTable;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -9;
    }
}

int PolyHedron::replaceVertexOfFace(std::int32_t faceId, std::int32_t oldVertexId, std::int32_t newVertexId) {
    dropFaceAcrossEdges();
    if (!isEffectiveFaceSlot(faceId) || !m_pointCloud->isEffectivePoint(oldVertexId)) return -1;
    // The new vertex must at least be a slot of the cloud: its incidence list is written.
    if (newVertexId < 0 || newVertexId >= m_pointCloud->getNumberOfPoints()) return -1;
    try {
        growVertexLists();
        m_vertexFaces[static_cast<std::size_t>(newVertexId)].prepareAppend();
    } catch (const std::bad_alloc&) {
        return -9;
    }
    PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    bool found = false;
    for (std::int32_t& v : f.mVtxId) {
        if (v == oldVertexId) {
            v = newVertexId;
            found = true;
        }
    }
    if (!found) return -1;
    m_vertexFaces[static_cast<std::size_t>(oldVertexId)].removeFirst(faceId);
    m_vertexFaces[static_cast<std::size_t>(newVertexId)].pushUnique(faceId);
    return 0;
}

int PolyHedron::setVertexOfFace(std::int32_t faceId, int position, std::int32_t newVertexId) {
    dropFaceAcrossEdges();
    if (!isEffectiveFaceSlot(faceId)) return -1;
    PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    const int n = f.getNumberOfVertex();
    if (position < 0 || position >= n) return -1;
    // The new vertex must at least be a slot of the cloud: its incidence list is written.
    if (newVertexId < 0 || newVertexId >= m_pointCloud->getNumberOfPoints()) return -1;
    try {
        growVertexLists();
        m_vertexFaces[static_cast<std::size_t>(newVertexId)].prepareAppend();
    } catch (const std::bad_alloc&) {
        return -9;
    }
    const std::int32_t oldVertexId = f.mVtxId[position];
    f.mVtxId[position] = newVertexId;
    if (n == 3 && position == 2) f.mVtxId[3] = newVertexId;
    if (oldVertexId >= 0 && static_cast<std::size_t>(oldVertexId) < m_vertexFaces.size())
        m_vertexFaces[static_cast<std::size_t>(oldVertexId)].removeFirst(faceId);
    m_vertexFaces[static_cast<std::size_t>(newVertexId)].pushUnique(faceId);
    return 0;
}

int PolyHedron::createFace(const std::vector<std::int32_t>& vertexIds, std::int32_t& faceId,
                           std::int32_t attributeTemplate) {
    return createFace(static_cast<int>(vertexIds.size()), vertexIds.data(), faceId, attributeTemplate);
}

int PolyHedron::createFace(int count, const std::int32_t* vertexIds, std::int32_t& faceId,
                           std::int32_t attributeTemplate) {
    dropFaceAcrossEdges();
    if (!vertexIds || (count != 3 && count != 4)) return -1;
    for (int i = 0; i < count; ++i)
        if (!m_pointCloud->isEffectivePoint(vertexIds[i])) return -1;
    faceId = -1;
    PolygonFaceS record;
    for (int i = 0; i < count; ++i) record.mVtxId[i] = vertexIds[i];
    if (count == 3) record.mVtxId[3] = record.mVtxId[2];

    const bool reuse = !m_deletedFaces.empty();
    try {
        // Everything that may allocate happens before the mesh changes.
        growVertexLists();
        for (int i = 0; i < count; ++i) m_vertexFaces[static_cast<std::size_t>(vertexIds[i])].prepareAppend();
        if (!reuse) {
            reserveGeometric(m_faceTable, m_faceTable.size() + 1);
            for (auto& table : m_attributes.values) reserveGeometric(table, table.size() + 1);
        }
    } catch (const std::bad_alloc&) {
        return -9;
    }

    std::int32_t id;
    if (reuse) {
        id = m_deletedFaces.popOldest();
        m_faceTable[static_cast<std::size_t>(id)] = record;
    } else {
        id = static_cast<std::int32_t>(m_faceTable.size());
        m_faceTable.push_back(record);
    }
    // A template must name a slot that held a face before this one was made.
    const bool copy = isFaceSlot(attributeTemplate) && (reuse || attributeTemplate != id);
    m_attributes.fillSlot(id, copy ? attributeTemplate : -1);
    linkFace(id);
    faceId = id;
    return 0;
}

int PolyHedron::deleteFace(std::int32_t faceId, bool deleteVertices, std::vector<std::int32_t>* deletedVertices,
                           bool check) {
    dropFaceAcrossEdges();
    if (deletedVertices) deletedVertices->clear();
    if (!isFaceSlot(faceId)) return -1;
    if (m_deletedFaces.contains(faceId)) return check ? -1 : 0;
    // Marked first: the face never leaves the incidence lists without being deleted.
    try {
        m_deletedFaces.insert(faceId);
    } catch (const std::bad_alloc&) {
        return -9;
    }
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    const int n = f.getNumberOfVertex();
    for (int i = 0; i < n; ++i) {
        const std::int32_t v = f.mVtxId[i];
        if (!repeatsEarlier(f, i) && static_cast<std::size_t>(v) < m_vertexFaces.size())
            m_vertexFaces[static_cast<std::size_t>(v)].removeFirst(faceId);
    }
    if (!deleteVertices) return 0;
    int status = 0;
    try {
        for (int i = 0; i < n; ++i) {
            const std::int32_t v = f.mVtxId[i];
            if (repeatsEarlier(f, i) || !facesOfVertex(v).empty()) continue;
            status = m_pointCloud->deletePoint(v, false);
            if (status < 0) return status;
            if (deletedVertices) deletedVertices->push_back(v);
        }
    } catch (const std::bad_alloc&) {
        return -9;
    }
    return status;
}

int PolyHedron::deleteFaces(const std::vector<std::int32_t>& faceIds, bool deleteVertices,
                            std::vector<std::int32_t>* deletedVertices, bool check) {
    dropFaceAcrossEdges();
    if (faceIds.empty()) return 0;
    if (deletedVertices) deletedVertices->clear();
    for (std::int32_t f : faceIds)
        if (!isFaceSlot(f) || (check && m_deletedFaces.contains(f))) return -1;
    if (faceIds.size() == 1) return deleteFace(faceIds.front(), deleteVertices, deletedVertices, false);

    const auto [lo, hi] = std::minmax_element(faceIds.begin(), faceIds.end());
    const std::int32_t first = *lo;
    std::vector<std::int32_t> inserted;
    try {
        std::vector<std::uint8_t> marked(static_cast<std::size_t>(*hi - first) + 1, 0);
        std::vector<std::int32_t> vertices;
        vertices.reserve(4 * faceIds.size());
        for (std::int32_t f : faceIds) {
            if (m_deletedFaces.contains(f)) continue; // already deleted: nothing to change
            marked[static_cast<std::size_t>(f - first)] = 1;
            const PolygonFaceS& rec = m_faceTable[static_cast<std::size_t>(f)];
            const int n = rec.getNumberOfVertex();
            for (int i = 0; i < n; ++i) vertices.push_back(rec.mVtxId[i]);
        }
        std::sort(vertices.begin(), vertices.end());
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());

        // Marked first: no face leaves the incidence lists without being deleted.
        inserted.reserve(faceIds.size());
        for (std::int32_t f : faceIds)
            if (m_deletedFaces.insert(f)) inserted.push_back(f);

        for (std::int32_t v : vertices) {
            if (static_cast<std::size_t>(v) >= m_vertexFaces.size()) continue;
            FaceIdList& list = m_vertexFaces[static_cast<std::size_t>(v)];
            list.retain([&](std::int32_t f) {
                const std::int64_t k = static_cast<std::int64_t>(f) - first;
                return k < 0 || k >= static_cast<std::int64_t>(marked.size()) || !marked[static_cast<std::size_t>(k)];
            });
        }
        inserted.clear(); // the lists are rebuilt: the marks stay whatever follows
        if (deleteVertices) {
            for (std::int32_t v : vertices) {
                if (!facesOfVertex(v).empty()) continue;
                const int status = m_pointCloud->deletePoint(v, false);
                if (status < 0) return status;
                if (deletedVertices) deletedVertices->push_back(v);
            }
        }
    } catch (const std::bad_alloc&) {
        for (std::int32_t f : inserted) m_deletedFaces.erase(f);
        return -9;
    }
    return 0;
}

bool PolyHedron::hasDeletedFace() const { return !m_deletedFaces.empty(); }

int PolyHedron::getNumberOfFaceSlots() const { return static_cast<int>(m_faceTable.size()); }

void PolyHedron::reserveFaces(int count) {
    if (count <= 0) return;
    m_faceTable.reserve(static_cast<std::size_t>(count));
    m_attributes.reserve(static_cast<std::size_t>(count));
}

void PolyHedron::reserveVertices(int count) {
    if (count <= 0) return;
    m_vertexFaces.reserve(static_cast<std::size_t>(count));
    m_pointCloud->reserve(count);
}

void PolyHedron::copyTopology(std::vector<PolygonFaceS>& faces, std::vector<FaceIdList>& vertexFaces,
                              FifoIdSet& deletedFaces) const {
    if (&faces != &m_faceTable) faces = m_faceTable;
    if (&vertexFaces != &m_vertexFaces) vertexFaces = m_vertexFaces;
    if (&deletedFaces != &m_deletedFaces) deletedFaces = m_deletedFaces;
}

} // namespace Facetta
