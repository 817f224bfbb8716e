#include <facetta/PolyHedron.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include <facetta/PointCloud.h>
#include <facetta/SubPolyS.h>

#include "mesh/FaceAcrossEdges.h"

namespace Facetta {

namespace {

void checkDimension(int dimension) {
    if (dimension != 2 && dimension != 3) throw std::invalid_argument("mesh dimension must be 2 or 3");
}

// Renumbers vertices in the order of their first use while faces are copied
// into a new mesh: a dense table over the source's slots does the lookup, and
// the caller's map is filled once at the end.
class VertexRenumbering {
public:
    explicit VertexRenumbering(std::size_t sourceSlots) : m_newOfOld(sourceSlots, -1) {}

    // The new id of an old vertex, assigned on first use.
    std::int32_t map(std::int32_t oldId) {
        if (oldId < 0 || static_cast<std::size_t>(oldId) >= m_newOfOld.size())
            throw std::out_of_range("face refers to a vertex outside the source cloud");
        std::int32_t& n = m_newOfOld[static_cast<std::size_t>(oldId)];
        if (n < 0) {
            n = static_cast<std::int32_t>(m_oldOfNew.size());
            m_oldOfNew.push_back(oldId);
        }
        return n;
    }

    const std::vector<std::int32_t>& oldIds() const { return m_oldOfNew; }

    void fill(IdMap& map) const {
        map.clear();
        map.reserve(m_oldOfNew.size());
        for (std::size_t n = 0; n < m_oldOfNew.size(); ++n) map.emplace(m_oldOfNew[n], static_cast<std::int32_t>(n));
    }

private:
    std::vector<std::int32_t> m_newOfOld;
    std::vector<std::int32_t> m_oldOfNew;
};

// Tells effective vertex slots apart without a virtual call per id when the
// cloud is the library's own (or has no deleted point at all).
class SlotFilter {
public:
    explicit SlotFilter(const PointCloudI& cloud)
        : m_cloud(cloud), m_all(cloud.getNumberOfEffectivePoints() == cloud.getNumberOfPoints()) {
        if (!m_all)
            if (const auto* own = dynamic_cast<const PointCloud*>(&cloud)) m_deleted = &own->getDeletedPoints();
    }
    // For ids in [0, number of slots).
    bool effective(std::int32_t v) const {
        if (m_all) return true;
        return m_deleted ? !m_deleted->contains(v) : m_cloud.isEffectivePoint(v);
    }

private:
    const PointCloudI& m_cloud;
    bool m_all;
    const FifoIdSet* m_deleted = nullptr;
};

// Capacity for at least the given count, growing geometrically so that a
// run of single appends stays amortised constant.
template <typename V>
void reserveGeometric(V& v, std::size_t needed) {
    if (v.capacity() < needed) v.reserve(needed > 2 * v.capacity() ? needed : 2 * v.capacity());
}

// Appends a face to the incidence list of each distinct vertex of its record.
void linkRecord(std::vector<FaceIdList>& lists, const PolygonFaceS& f, std::int32_t faceId) {
    const int n = f.getNumberOfVertex();
    for (int i = 0; i < n; ++i) {
        const std::int32_t v = f.mVtxId[i];
        bool repeated = false;
        for (int j = 0; j < i; ++j) repeated = repeated || f.mVtxId[j] == v;
        if (!repeated) lists[static_cast<std::size_t>(v)].push_back(faceId);
    }
}

} // namespace

// ---------------------------------------------------------------- construction

PolyHedron::PolyHedron(int dimension, int capacity) {
    checkDimension(dimension);
    m_pointCloud = std::make_unique<PointCloud>(dimension, capacity);
    const std::size_t n = 2 * static_cast<std::size_t>(capacity);
    m_faceTable.reserve(n);
    m_vertexFaces.reserve(n);
}

PolyHedron::PolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces,
                       std::vector<std::vector<std::int32_t>>& vertexFaces) {
    const std::size_t np = points.size(), nf = faces.size();
    for (const PolygonFaceS& f : faces)
        for (std::int32_t v : f.mVtxId)
            if (v < 0 || static_cast<std::size_t>(v) >= np) throw std::out_of_range("face refers to a missing vertex");
    for (std::size_t v = 0; v < vertexFaces.size(); ++v) {
        if (v >= np && !vertexFaces[v].empty()) throw std::out_of_range("incidence list of a missing vertex");
        for (std::int32_t f : vertexFaces[v])
            if (f < 0 || static_cast<std::size_t>(f) >= nf) throw std::out_of_range("incidence list names a missing face");
    }
    m_vertexFaces.reserve(np);
    for (std::size_t v = 0; v < vertexFaces.size() && v < np; ++v) m_vertexFaces.emplace_back(vertexFaces[v]);
    m_vertexFaces.resize(np);
    m_pointCloud = std::make_unique<PointCloud>(points, 3, nullptr);
    m_faceTable.swap(faces);
    faces.clear();
    vertexFaces.clear();
}

PolyHedron::PolyHedron(std::vector<Point3>& points, std::vector<PolygonFaceS>& faces) {
    const std::size_t np = points.size();
    for (const PolygonFaceS& f : faces)
        for (std::int32_t v : f.mVtxId)
            if (v < 0 || static_cast<std::size_t>(v) >= np) throw std::out_of_range("face refers to a missing vertex");
    m_pointCloud = std::make_unique<PointCloud>(points, 3, nullptr);
    m_faceTable.swap(faces);
    faces.clear();
    buildVertexLists();
}

PolyHedron::PolyHedron(std::vector<Point3>& points, const std::vector<Numerix::PolygonT<int, 3>>& triangles) {
    const std::size_t np = points.size();
    m_faceTable.reserve(triangles.size());
    for (const auto& t : triangles) {
        for (int i = 0; i < 3; ++i)
            if (t[i] < 0 || static_cast<std::size_t>(t[i]) >= np)
                throw std::out_of_range("triangle refers to a missing vertex");
        m_faceTable.emplace_back(t[0], t[1], t[2]);
    }
    m_pointCloud = std::make_unique<PointCloud>(points, 3, nullptr);
    buildVertexLists();
}

PolyHedron::PolyHedron(std::vector<Numerix::PointT<double, 2>>& points, std::vector<PolygonFaceS>& faces) {
    const std::size_t np = points.size();
    for (const PolygonFaceS& f : faces)
        for (std::int32_t v : f.mVtxId)
            if (v < 0 || static_cast<std::size_t>(v) >= np) throw std::out_of_range("face refers to a missing vertex");
    m_pointCloud = std::make_unique<PointCloud>(points);
    m_faceTable.swap(faces);
    faces.clear();
    buildVertexLists();
}

PolyHedron::PolyHedron(PointCloudI*& cloud, std::vector<PolygonFaceS>& faces,
                       const std::vector<std::int32_t>* deletedFaces) {
    if (!cloud) throw std::invalid_argument("no point cloud");
    checkDimension(cloud->getDimension());
    const std::int32_t nf = static_cast<std::int32_t>(faces.size());
    FifoIdSet deleted;
    if (deletedFaces) {
        for (std::int32_t f : *deletedFaces)
            if (f < 0 || f >= nf) throw std::out_of_range("deleted face id outside the faces");
        deleted.reserve(deletedFaces->size());
        for (std::int32_t f : *deletedFaces) deleted.insert(f);
    }
    // Every record must name vertex slots; live faces must name live vertices.
    const std::int32_t np = cloud->getNumberOfPoints();
    const SlotFilter filter(*cloud);
    for (std::int32_t i = 0; i < nf; ++i) {
        const PolygonFaceS& f = faces[static_cast<std::size_t>(i)];
        const bool live = deleted.empty() || !deleted.contains(i);
        for (std::int32_t v : f.mVtxId) {
            if (v < 0 || v >= np) throw std::out_of_range("face refers to a missing vertex");
            if (live && !filter.effective(v))
                throw std::invalid_argument("face refers to a deleted vertex");
        }
    }
    m_faceTable.swap(faces);
    faces.clear();
    m_deletedFaces = std::move(deleted);
    m_pointCloud.reset(cloud);
    cloud = nullptr;
    buildVertexLists();
}

PolyHedron::PolyHedron(const PolyHedronI& source, bool dense, IdMap* vertexMap, bool copyAttributes) {
    const PointCloudI* sourceCloud = source.getPointCloudI();
    if (!sourceCloud) throw std::invalid_argument("source mesh has no point cloud");

    if (!dense || !source.hasDeletedFace()) {
        m_pointCloud = std::make_unique<PointCloud>(*sourceCloud, copyAttributes);
        source.copyTopology(m_faceTable, m_vertexFaces, m_deletedFaces);
        if (copyAttributes) source.copyAttributes(m_attributes.ids, m_attributes.values, m_attributes.initialValues);
        validateFaces();
        if (dense && vertexMap) {
            // The copy keeps every id, so each vertex maps onto itself; callers
            // of a dense copy read the map to relate new vertices to old ones.
            vertexMap->clear();
            std::vector<std::int32_t> ids;
            m_pointCloud->getAllIdOfPoint(ids);
            vertexMap->reserve(ids.size());
            for (std::int32_t v : ids) vertexMap->emplace(v, v);
        }
        return;
    }

    std::vector<std::int32_t> oldFaces;
    if (source.getAllIdOfFace(oldFaces) != 0) throw std::runtime_error("face list of the source cannot be read");
    VertexRenumbering renumbering(static_cast<std::size_t>(sourceCloud->getNumberOfPoints()));
    m_faceTable.reserve(oldFaces.size());
    // At most every source vertex, at most four per face.
    m_vertexFaces.reserve(std::min(static_cast<std::size_t>(sourceCloud->getNumberOfEffectivePoints()),
                                   4 * oldFaces.size()));
    for (std::int32_t oldFace : oldFaces) {
        const PolygonFaceS* f = source.getPointerOfFace(oldFace);
        if (!f) throw std::runtime_error("face of the source cannot be read");
        const std::int32_t newFace = static_cast<std::int32_t>(m_faceTable.size());
        PolygonFaceS record;
        const int n = f->getNumberOfVertex();
        for (int i = 0; i < n; ++i) record.mVtxId[i] = renumbering.map(f->mVtxId[i]);
        if (n == 3) record.mVtxId[3] = record.mVtxId[2];
        if (renumbering.oldIds().size() > m_vertexFaces.size()) m_vertexFaces.resize(renumbering.oldIds().size());
        m_faceTable.push_back(record);
        linkRecord(m_vertexFaces, record, newFace);
    }
    if (copyAttributes) {
        source.getAttributeList(m_attributes.ids, &m_attributes.initialValues);
        m_attributes.values.resize(m_attributes.ids.size());
        for (std::size_t a = 0; a < m_attributes.ids.size(); ++a) {
            std::vector<FaceAttributeU>& table = m_attributes.values[a];
            table.resize(oldFaces.size());
            for (std::size_t i = 0; i < oldFaces.size(); ++i)
                if (source.getAttributeByIndex(oldFaces[i], static_cast<int>(a), table[i], false) != 0)
                    throw std::runtime_error("face attribute of the source cannot be read");
        }
    }
    m_pointCloud = std::make_unique<PointCloud>(*sourceCloud, renumbering.oldIds(), copyAttributes);
    if (vertexMap) renumbering.fill(*vertexMap);
}

PolyHedron::PolyHedron(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes) {
    const PolyHedronI* source = subPoly.mMasterSP;
    if (!source) throw std::invalid_argument("sub-mesh without a mesh");
    const PointCloudI* sourceCloud = source->getPointCloudI();
    if (!sourceCloud) throw std::invalid_argument("source mesh has no point cloud");
    const std::vector<std::int32_t>& oldFaces = subPoly.mFaceIds;
    VertexRenumbering renumbering(static_cast<std::size_t>(sourceCloud->getNumberOfPoints()));
    m_faceTable.reserve(oldFaces.size());
    m_vertexFaces.reserve(2 * oldFaces.size());
    for (std::int32_t oldFace : oldFaces) {
        PolygonFaceS f;
        if (source->getPolygonFace(oldFace, f) != 0) throw std::runtime_error("listed face cannot be read");
        const std::int32_t newFace = static_cast<std::int32_t>(m_faceTable.size());
        PolygonFaceS record;
        const int n = f.getNumberOfVertex();
        for (int i = 0; i < n; ++i) record.mVtxId[i] = renumbering.map(f.mVtxId[i]);
        if (n == 3) record.mVtxId[3] = record.mVtxId[2];
        if (renumbering.oldIds().size() > m_vertexFaces.size()) m_vertexFaces.resize(renumbering.oldIds().size());
        m_faceTable.push_back(record);
        linkRecord(m_vertexFaces, record, newFace);
    }
    if (copyAttributes) {
        source->getAttributeList(m_attributes.ids, &m_attributes.initialValues);
        m_attributes.values.resize(m_attributes.ids.size());
        for (std::size_t a = 0; a < m_attributes.ids.size(); ++a) {
            std::vector<FaceAttributeU>& table = m_attributes.values[a];
            table.resize(oldFaces.size());
            for (std::size_t i = 0; i < oldFaces.size(); ++i)
                if (source->getAttribute(oldFaces[i], m_attributes.ids[a], table[i], false) != 0)
                    throw std::runtime_error("face attribute of the source cannot be read");
        }
    }
    m_pointCloud = std::make_unique<PointCloud>(*sourceCloud, renumbering.oldIds(), copyAttributes);
    if (vertexMap) renumbering.fill(*vertexMap);
}

PolyHedron::~PolyHedron() { dropFaceAcrossEdges(); }

// ---------------------------------------------------------------- internals

const FaceIdList& PolyHedron::emptyList() {
    static const FaceIdList empty;
    return empty;
}

const FaceAcrossEdges& PolyHedron::faceAcrossEdges() const {
    if (const FaceAcrossEdges* made = m_faceAcrossEdges.load(std::memory_order_acquire)) return *made;
    auto fresh = std::make_unique<FaceAcrossEdges>(*this);
    const FaceAcrossEdges* expected = nullptr;
    if (m_faceAcrossEdges.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
        return *fresh.release();
    return *expected;  // another reader was first
}

void PolyHedron::dropFaceAcrossEdges() noexcept {
    ++m_faceEdits;
    delete m_faceAcrossEdges.exchange(nullptr, std::memory_order_acq_rel);
}

std::uint64_t PolyHedron::getEditCount() const {
    const auto* own = dynamic_cast<const PointCloud*>(m_pointCloud.get());
    return m_faceEdits + (own ? own->getEditCount() : 0);
}

void PolyHedron::growVertexLists() {
    const std::size_t n = static_cast<std::size_t>(m_pointCloud->getNumberOfPoints());
    if (m_vertexFaces.size() < n) m_vertexFaces.resize(n);
}

void PolyHedron::linkFace(std::int32_t faceId) {
    dropFaceAcrossEdges();
    linkRecord(m_vertexFaces, m_faceTable[static_cast<std::size_t>(faceId)], faceId);
}

void PolyHedron::buildVertexLists() {
    dropFaceAcrossEdges();
    m_vertexFaces.clear();
    m_vertexFaces.resize(static_cast<std::size_t>(m_pointCloud->getNumberOfPoints()));
    const std::int32_t nf = static_cast<std::int32_t>(m_faceTable.size());
    const bool anyDeleted = !m_deletedFaces.empty();
    for (std::int32_t f = 0; f < nf; ++f)
        if (!anyDeleted || !m_deletedFaces.contains(f)) linkFace(f);
}

void PolyHedron::validateFaces() const {
    const std::int32_t np = m_pointCloud->getNumberOfPoints();
    for (const PolygonFaceS& f : m_faceTable)
        for (std::int32_t v : f.mVtxId)
            if (v < 0 || v >= np) throw std::out_of_range("face refers to a missing vertex");
    if (m_vertexFaces.size() > static_cast<std::size_t>(np)) throw std::out_of_range("more vertex lists than vertices");
    const std::int32_t nf = static_cast<std::int32_t>(m_faceTable.size());
    for (std::int32_t f : m_deletedFaces)
        if (f >= nf) throw std::out_of_range("deleted face id outside the faces");
    if (m_attributes.values.size() != m_attributes.size() || m_attributes.initialValues.size() != m_attributes.size())
        throw std::runtime_error("inconsistent face attributes");
    for (const auto& table : m_attributes.values)
        if (table.size() != m_faceTable.size()) throw std::runtime_error("inconsistent face attribute table");
}

// ---------------------------------------------------------------- accessor and vertices

bool PolyHedron::getPolygon(std::int32_t index, Numerix::PolygonT<int, 3>& polygon) const {
    if (!isFaceSlot(index)) return false;
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(index)];
    polygon[0] = f.mVtxId[0];
    polygon[1] = f.mVtxId[1];
    polygon[2] = f.mVtxId[2];
    return true;
}

std::int32_t PolyHedron::getNumberOfPolygons() const { return static_cast<std::int32_t>(m_faceTable.size()); }

int PolyHedron::getDimension() const { return m_pointCloud->getDimension(); }

bool PolyHedron::isParameterized() const { return false; }

const PointCloudI* PolyHedron::getPointCloudI() const { return m_pointCloud.get(); }

PointCloudI* PolyHedron::getPointCloudI() { return m_pointCloud.get(); }

const double* PolyHedron::getPointerOfPoint(std::int32_t vertexId) const {
    return m_pointCloud->getPointerOfPoint(vertexId);
}

int PolyHedron::getCoordinatesOfPoint(std::int32_t vertexId, Point3& point) const {
    return m_pointCloud->getCoordinatesOfPoint(vertexId, point.data(), true);
}

int PolyHedron::movePoints(const AffineMatrix& matrix) {
    if (getDimension() != 3) return -1;
    return m_pointCloud->movePoints(matrix);
}

int PolyHedron::getGravityPoint(Point3& gravity) const { return m_pointCloud->getGravityPoint(gravity.data()); }

bool PolyHedron::isIsolatedVertex(std::int32_t vertexId) const {
    return !m_pointCloud->isEffectivePoint(vertexId) || facesOfVertex(vertexId).empty();
}

int PolyHedron::getNumberOfIsolatedVertices() const {
    const std::int32_t n = m_pointCloud->getNumberOfPoints();
    const SlotFilter filter(*m_pointCloud);
    int count = 0;
    for (std::int32_t v = 0; v < n; ++v)
        if (facesOfVertex(v).empty() && filter.effective(v)) ++count;
    return count;
}

bool PolyHedron::hasIsolatedVertex() const {
    const std::int32_t n = m_pointCloud->getNumberOfPoints();
    const SlotFilter filter(*m_pointCloud);
    for (std::int32_t v = 0; v < n; ++v)
        if (facesOfVertex(v).empty() && filter.effective(v)) return true;
    return false;
}

int PolyHedron::getNonIsolatedVertices(std::vector<std::int32_t>& vertexIds) const {
    try {
        vertexIds.clear();
        const std::int32_t n = m_pointCloud->getNumberOfPoints();
        const SlotFilter filter(*m_pointCloud);
        for (std::int32_t v = 0; v < n; ++v)
            if (!facesOfVertex(v).empty() && filter.effective(v)) vertexIds.push_back(v);
        return 0;
    } catch (const std::bad_alloc&) {
        return -9;
    }
}

int PolyHedron::createVertex(const double* coordinates, std::int32_t& vertexId, std::int32_t attributeTemplate) {
    try {
        // Room for the new list first, so that a created point always has one.
        reserveGeometric(m_vertexFaces, static_cast<std::size_t>(m_pointCloud->getNumberOfPoints()) + 1);
    } catch (const std::bad_alloc&) {
        vertexId = -1;
        return -9;
    }
    const int status = m_pointCloud->createPoint(coordinates, vertexId, attributeTemplate);
    if (status != 0) return status;
    growVertexLists();
    // A reused slot starts with an empty list, which the table across the
    // edges may have read.
    dropFaceAcrossEdges();
    m_vertexFaces[static_cast<std::size_t>(vertexId)].clear();
    return 0;
}

int PolyHedron::createVertex(const Point3& coordinates, std::int32_t& vertexId, std::int32_t attributeTemplate) {
    return createVertex(coordinates.data(), vertexId, attributeTemplate);
}

int PolyHedron::createVertex(const double* coordinates, std::int32_t& vertexId, double tolerance,
                             std::int32_t attributeTemplate) {
    try {
        reserveGeometric(m_vertexFaces, static_cast<std::size_t>(m_pointCloud->getNumberOfPoints()) + 1);
    } catch (const std::bad_alloc&) {
        vertexId = -1;
        return -9;
    }
    const int status = m_pointCloud->createPoint(coordinates, vertexId, tolerance, attributeTemplate);
    if (status != 0) return status;
    growVertexLists();
    return 0;
}

int PolyHedron::createVertex(const Point3& coordinates, std::int32_t& vertexId, double tolerance,
                             std::int32_t attributeTemplate) {
    return createVertex(coordinates.data(), vertexId, tolerance, attributeTemplate);
}

} // namespace Facetta
