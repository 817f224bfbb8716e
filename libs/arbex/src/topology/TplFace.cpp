#include "topology/TplFace.h"

#include <memory>
#include <new>
#include <set>

#include <arbex/TopologicalOperator.h>
#include <arbex/Tpl3DPolyLineApproximatorI.h>
#include <arbex/TplBoundaryEdgeIteratorI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/LoggerI.h>
#include <numerix/Matrix4.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoSurfaceI.h>

#include "topology/TplBoundaryIterator.h"

namespace Arbex {

namespace {
constexpr int kNoSurface = eTplMissingPart;
} // namespace

TplFace::TplFace(TopologicalManagerI& manager) : TplObjectT(manager, eTplKindCell, eCellFace) { registerSelf(); }

TplFace::TplFace(TopologicalManagerI& manager, int id) : TplObjectT(manager, eTplKindCell, eCellFace) { setId(id); }

TplFace::~TplFace() = default;

// ---- Parts -------------------------------------------------------------

TplSurfaceI* TplFace::getSurface() const { return dynamic_cast<TplSurfaceI*>(resolve(m_surfaceId)); }
TplSurfaceI* TplFace::getSurface() { return dynamic_cast<TplSurfaceI*>(resolve(m_surfaceId)); }

const Vectora::GeoSurfaceI* TplFace::surfaceGeometry() const {
    const TplSurfaceI* surface = getSurface();
    return surface ? surface->getGeometry() : nullptr;
}

TplBoundaryI* TplFace::loopAt(std::size_t index) const {
    return index < m_boundaries.size() ? dynamic_cast<TplBoundaryI*>(resolve(m_boundaries[index])) : nullptr;
}

// ---- Notices -----------------------------------------------------------

ETplReturn TplFace::onReferenceUpdated(int id, int kind, int type) {
    const bool loop = kind == eTplKindDomain && type == eDomainFaceBoundary &&
                      std::find(m_boundaries.begin(), m_boundaries.end(), id) != m_boundaries.end();
    const bool surface = kind == eTplKindCell && type == eCellSurface && id >= 0 && id == m_surfaceId;
    if (!loop && !surface) return eTplSuccess;
    clearTessellation();
    return notifyUpdate();
}

ETplReturn TplFace::onReferenceRemoved(int id, int kind, int type) {
    if (kind == eTplKindCell && type == eCellSurface && id >= 0 && id == m_surfaceId) {
        m_surfaceId = -1;
    } else if (kind == eTplKindDomain && type == eDomainFaceBoundary) {
        auto it = std::find(m_boundaries.begin(), m_boundaries.end(), id);
        if (it == m_boundaries.end()) return eTplSuccess;
        m_boundaries.erase(it);
    } else {
        return eTplSuccess;
    }
    clearTessellation();
    return getManager().markUpdated(getId(), id);
}

// ---- Surface function --------------------------------------------------

int TplFace::getGeometricType() const {
    const TplSurfaceI* s = getSurface();
    return s ? s->getGeometricType() : Vectora::eGeoGeneral;
}
int TplFace::getDimension() const {
    const TplSurfaceI* s = getSurface();
    return s ? s->getDimension() : -1;
}
int TplFace::getMaxDerivativeOrder() const {
    const TplSurfaceI* s = getSurface();
    return s ? s->getMaxDerivativeOrder() : -1;
}
bool TplFace::getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& ranges, double tolerance) const {
    const TplSurfaceI* s = getSurface();
    return s && s->getDegenerateRanges(ranges, tolerance);
}
bool TplFace::getPeriodicity(Vectora::ESurfaceParameter direction, int* kind,
                             Numerix::RangeT<double>* period) const {
    const TplSurfaceI* s = getSurface();
    return s && s->getPeriodicity(direction, kind, period);
}
int TplFace::evalPoint(double u, double v, double* point) const {
    const TplSurfaceI* s = getSurface();
    return s ? s->evalPoint(u, v, point) : kNoSurface;
}
int TplFace::evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const {
    const TplSurfaceI* s = getSurface();
    return s ? s->evalDeriv1(u, v, p, su, sv, uSide, vSide) : kNoSurface;
}
int TplFace::evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                        double* svv, int uSide, int vSide) const {
    const TplSurfaceI* s = getSurface();
    return s ? s->evalDeriv2(u, v, p, su, sv, suu, suv, svv, uSide, vSide) : kNoSurface;
}
int TplFace::evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                        double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const {
    const TplSurfaceI* s = getSurface();
    return s ? s->evalDeriv3(u, v, p, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv, uSide, vSide) : kNoSurface;
}
int TplFace::evalDerivatives(Numerix::PointT<double, 3>* entries, double u, double v, int order, int uSide,
                             int vSide) const {
    const TplSurfaceI* s = getSurface();
    return s ? s->evalDerivatives(entries, u, v, order, uSide, vSide) : kNoSurface;
}
int TplFace::getCurvature(double u, double v, double* k1, double* k2, double* direction1, double* direction2) const {
    const TplSurfaceI* s = getSurface();
    if (!s) return kNoSurface;
    // A failed evaluation is passed on: its curvatures are not values.
    const int st = s->getCurvature(u, v, k1, k2, direction1, direction2);
    if (st < 0) return st;
    if (m_side == eFaceSideRev) {
        if (k1) *k1 = -*k1;
        if (k2) *k2 = -*k2;
    }
    return 0;
}
int TplFace::evalNormal(double u, double v, double* normal) const {
    const TplSurfaceI* s = getSurface();
    return s ? s->evalNormal(u, v, normal) : kNoSurface;
}

// ---- Side, box, surface --------------------------------------------------

ETplReturn TplFace::evalNormal(const Numerix::PointT<double, 2>& uv, double* normal) const {
    const TplSurfaceI* s = getSurface();
    if (!s) return eTplMissingPart;
    const int st = s->evalNormal(uv[0], uv[1], normal);
    if (st < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(st));
    if (m_side == eFaceSideRev)
        for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    return eTplSuccess;
}

ETplReturn TplFace::evalNormal(const Numerix::PointT<double, 2>& uv, Numerix::PointT<double, 3>& normal) const {
    double n[3] = {0.0, 0.0, 0.0};
    const ETplReturn st = evalNormal(uv, n);
    if (st >= 0) normal = Numerix::PointT<double, 3>(n);
    return st;
}

ETplReturn TplFace::setSide(EFaceSide side, bool noNotify) {
    if (side == m_side) return eTplSuccess;
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_side = side;
    return eTplSuccess;
}

bool TplFace::getParameterArea(Numerix::AABBT<double, 2>& box) const {
    box = m_box;
    return true;
}

bool TplFace::getParameterArea(Numerix::RangeT<double>& uRange, Numerix::RangeT<double>& vRange) const {
    uRange.set(m_box.getMin()[0], m_box.getMax()[0]);
    vRange.set(m_box.getMin()[1], m_box.getMax()[1]);
    return true;
}

bool TplFace::setParameterArea(const Numerix::AABBT<double, 2>& box, bool noNotify) {
    if (box.getMin()[0] > box.getMax()[0] || box.getMin()[1] > box.getMax()[1]) return false;
    if (!noNotify && notifyUpdate() < 0) return false;
    m_box = box;
    return true;
}

bool TplFace::setParameterArea(const Numerix::RangeT<double>& uRange, const Numerix::RangeT<double>& vRange,
                               bool noNotify) {
    return setParameterArea(
        Numerix::AABBT<double, 2>({uRange.getLower(), vRange.getLower()}, {uRange.getUpper(), vRange.getUpper()}),
        noNotify);
}

ETplReturn TplFace::setSurfaceReference(int surfaceId, EFaceSide side, bool removeOld, bool noNotify) {
    if (surfaceId < 0) return eTplInvalid;
    bool stored = false;
    const ETplReturn st = replacePart(m_surfaceId, surfaceId, removeOld, noNotify, &stored);
    if (stored) {
        m_side = side;
        clearTessellation();
    }
    return st;
}

ETplReturn TplFace::setSurfaceReference(TplSurfaceI& surface, EFaceSide side, bool removeOld, bool noNotify) {
    return setSurfaceReference(surface.getId(), side, removeOld, noNotify);
}

// ---- Loops -------------------------------------------------------------

ETplReturn TplFace::addBoundary(int boundaryId, bool noNotify) {
    if (boundaryId < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_boundaries.push_back(boundaryId);
    clearTessellation();
    return getManager().addReference(boundaryId, getId());
}

ETplReturn TplFace::addBoundary(TplBoundaryI& boundary, bool noNotify) {
    return addBoundary(boundary.getId(), noNotify);
}

TplBoundaryIteratorI* TplFace::createBoundaryIterator() {
    return new (std::nothrow) TplBoundaryIterator(*this, m_boundaries);
}

ETplReturn TplFace::getBoundaries(std::vector<int>& ids) const {
    ids = m_boundaries;
    return eTplSuccess;
}

ETplReturn TplFace::getBoundaries(std::vector<TplBoundaryI*>& boundaries) const {
    boundaries.clear();
    boundaries.reserve(m_boundaries.size());
    for (std::size_t i = 0; i < m_boundaries.size(); ++i) {
        TplBoundaryI* loop = loopAt(i);
        if (!loop) return eTplMissingPart;
        boundaries.push_back(loop);
    }
    return eTplSuccess;
}

namespace {
// The first failure of a sequence of steps that all run.
ETplReturn firstFailure(std::initializer_list<ETplReturn> statuses) {
    for (ETplReturn st : statuses)
        if (st < 0) return st;
    return eTplSuccess;
}
} // namespace

ETplReturn TplFace::replaceBoundary(std::size_t index, int boundaryId, bool noNotify) {
    if (index >= m_boundaries.size()) return eTplOutOfRange;
    if (noNotify) {
        m_boundaries[index] = boundaryId;
        clearTessellation();
        return eTplSuccess;
    }
    // The notice goes first so that a refusal leaves the face as it was.
    const ETplReturn notice = notifyUpdate();
    if (notice < 0) return notice;
    const int oldId = m_boundaries[index];
    const ETplReturn removed = getManager().removeReference(oldId, getId());
    m_boundaries[index] = boundaryId;
    clearTessellation();
    const ETplReturn added = getManager().addReference(boundaryId, getId());
    return firstFailure({removed, added});
}

ETplReturn TplFace::replaceBoundary(std::size_t index, TplBoundaryI& boundary, bool noNotify) {
    return replaceBoundary(index, boundary.getId(), noNotify);
}

ETplReturn TplFace::removeBoundary(int boundaryId, bool noNotify) {
    auto it = std::find(m_boundaries.begin(), m_boundaries.end(), boundaryId);
    if (it == m_boundaries.end()) return eTplSuccess;
    if (noNotify) {
        m_boundaries.erase(it);
        clearTessellation();
        return eTplSuccess;
    }
    const ETplReturn notice = notifyUpdate();
    if (notice < 0) return notice;
    m_boundaries.erase(it);
    clearTessellation();
    return getManager().removeReference(boundaryId, getId());
}

ETplReturn TplFace::removeAllBoundaries(bool noNotify) {
    if (noNotify) {
        m_boundaries.clear();
        clearTessellation();
        return eTplSuccess;
    }
    const ETplReturn notice = notifyUpdate();
    if (notice < 0) return notice;
    ETplReturn result = eTplSuccess;
    for (int id : m_boundaries) {
        const ETplReturn st = getManager().removeReference(id, getId());
        if (st < 0 && result >= 0) result = st;
    }
    m_boundaries.clear();
    clearTessellation();
    return result;
}

bool TplFace::reverse() {
    if (m_side != eFaceSideTop && m_side != eFaceSideRev) return false;
    // Every loop is resolved before anything changes, so that a missing one
    // leaves the face whole.
    std::vector<TplBoundaryI*> loops;
    if (getBoundaries(loops) < 0) return false;
    m_side = m_side == eFaceSideTop ? eFaceSideRev : eFaceSideTop;
    for (TplBoundaryI* loop : loops) loop->reverse();
    return true;
}

// ---- Edges through the loops ---------------------------------------------

ETplReturn TplFace::replaceEdge(int oldEdgeId, int newEdgeId) {
    int last = 0;
    for (int id : m_boundaries) {
        TplObjectI* object = nullptr;
        last = getManager().onReference(id, object);
        auto* loop = dynamic_cast<TplBoundaryI*>(object);
        if (last < 0 || !loop) break;
        if (loop->replaceEdge(oldEdgeId, newEdgeId)) clearTessellation();
    }
    return toTplReturnFromCellStatus(last);
}

ETplReturn TplFace::replaceEdges(const TplBoundaryI::EdgeReplacementMap& replacements) {
    int last = 0;
    for (int id : m_boundaries) {
        TplObjectI* object = nullptr;
        last = getManager().onReference(id, object);
        auto* loop = dynamic_cast<TplBoundaryI*>(object);
        if (last < 0 || !loop) break;
        if (loop->replaceEdges(replacements)) clearTessellation();
    }
    return toTplReturnFromCellStatus(last);
}

template <class T, class Fill>
ETplReturn TplFace::collect(std::vector<T>& out, std::vector<int>* directions, std::vector<std::size_t>* loopIndices,
                            Fill&& fill) const {
    out.clear();
    if (directions) directions->clear();
    if (loopIndices) loopIndices->clear();
    ETplReturn result = eTplSuccess;
    std::vector<T> items;
    std::vector<Numerix::EDirection> dirs;
    for (std::size_t i = 0; i < m_boundaries.size(); ++i) {
        TplBoundaryI* loop = loopAt(i);
        if (!loop) return eTplMissingPart;
        result = fill(*loop, items, directions ? &dirs : nullptr);
        if (result < 0) return directions ? eTplMissingPart : result;
        out.insert(out.end(), items.begin(), items.end());
        if (directions)
            for (Numerix::EDirection d : dirs) directions->push_back(static_cast<int>(d));
        if (loopIndices) loopIndices->resize(out.size(), i);
    }
    return result;
}

ETplReturn TplFace::getEdges(std::vector<int>& ids, std::vector<int>* directions,
                             std::vector<std::size_t>* loopIndices) const {
    return collect(ids, directions, loopIndices, [](TplBoundaryI& loop, std::vector<int>& items, auto* dirs) {
        return loop.getEdges(items, dirs);
    });
}

ETplReturn TplFace::getEdges(std::vector<TplEdgeI*>& edges, std::vector<int>* directions,
                             std::vector<std::size_t>* loopIndices) const {
    return collect(edges, directions, loopIndices,
                   [](TplBoundaryI& loop, std::vector<TplEdgeI*>& items, auto* dirs) {
                       return loop.getEdges(items, dirs);
                   });
}

ETplReturn TplFace::getUVEdges(std::vector<int>& ids, std::vector<int>* directions,
                               std::vector<std::size_t>* loopIndices) const {
    const int self = getId();
    return collect(ids, directions, loopIndices, [self](TplBoundaryI& loop, std::vector<int>& items, auto* dirs) {
        return loop.getUVEdges(items, self, dirs);
    });
}

ETplReturn TplFace::getUVEdges(std::vector<TplEdgeI*>& edges, std::vector<int>* directions,
                               std::vector<std::size_t>* loopIndices) const {
    const int self = getId();
    return collect(edges, directions, loopIndices,
                   [self](TplBoundaryI& loop, std::vector<TplEdgeI*>& items, auto* dirs) {
                       return loop.getUVEdges(items, self, dirs);
                   });
}

TplBoundaryEdgeIteratorI* TplFace::createBoundaryEdgeIterator(int edgeId) {
    for (std::size_t i = 0; i < m_boundaries.size(); ++i) {
        TplBoundaryI* loop = loopAt(i);
        if (!loop) return nullptr;
        if (TplBoundaryEdgeIteratorI* it = loop->createEdgeIterator(edgeId)) return it;
    }
    return nullptr;
}

bool TplFace::hasEdge(int edgeId, int& direction) const {
    for (std::size_t i = 0; i < m_boundaries.size(); ++i) {
        TplBoundaryI* loop = loopAt(i);
        if (!loop) return false;
        Numerix::EDirection d = Numerix::eForward;
        if (loop->hasEdge(edgeId, d)) {
            direction = static_cast<int>(d);
            return true;
        }
    }
    return false;
}

bool TplFace::hasUVEdge(int uvEdgeId, int& direction) const {
    for (std::size_t i = 0; i < m_boundaries.size(); ++i) {
        TplBoundaryI* loop = loopAt(i);
        if (!loop) return false;
        Numerix::EDirection d = Numerix::eForward;
        if (loop->hasUVEdge(uvEdgeId, getId(), d)) {
            direction = static_cast<int>(d);
            return true;
        }
    }
    return false;
}

namespace {
// Walks the bundled edges of every loop; visit(edge) per bundled edge.
template <class Visit>
ETplReturn forBundledEdges(const std::vector<TplBoundaryI*>& loops, Visit&& visit) {
    std::vector<TplEdgeI*> edges;
    for (TplBoundaryI* loop : loops) {
        const ETplReturn st = loop->getEdges(edges, nullptr);
        if (st < 0) return st;
        for (TplEdgeI* e : edges)
            if (e->getCellType() == eCellBundledEdge)
                if (auto* b = dynamic_cast<TplBundledEdgeI*>(e)) visit(*b);
    }
    return eTplSuccess;
}
} // namespace

ETplReturn TplFace::getAdjacentFaces(std::vector<int>& ids) const {
    ids.clear();
    std::vector<TplBoundaryI*> loops;
    if (getBoundaries(loops) < 0) return eTplMissingPart;
    std::set<int> faces;
    std::vector<int> related;
    const ETplReturn st = forBundledEdges(loops, [&](TplBundledEdgeI& b) {
        b.getAssociatedFaces(related);
        faces.insert(related.begin(), related.end());
    });
    if (st < 0) return st;
    for (int id : faces)
        if (id != getId()) ids.push_back(id);
    return eTplSuccess;
}

ETplReturn TplFace::getAdjacentFaces(std::vector<TplFaceI*>& faces) const {
    faces.clear();
    std::vector<int> ids;
    const ETplReturn st = getAdjacentFaces(ids);
    if (st < 0) return st;
    for (int id : ids) {
        auto* face = dynamic_cast<TplFaceI*>(resolve(id));
        if (!face) return eTplMissingPart;
        faces.push_back(face);
    }
    return eTplSuccess;
}

ETplReturn TplFace::getAdjacentFaceEdges(AdjacentEdgeMap& edges) const {
    edges.clear();
    std::vector<TplBoundaryI*> loops;
    if (getBoundaries(loops) < 0) return eTplMissingPart;
    std::vector<int> related;
    return forBundledEdges(loops, [&](TplBundledEdgeI& b) {
        b.getAssociatedFaces(related);
        for (int id : related)
            if (id != getId()) edges[id].push_back(&b);
    });
}

// ---- Other operations ------------------------------------------------------

ETplReturn TplFace::transform(const Numerix::Matrix4& matrix) {
    TplSurfaceI* surface = getSurface();
    if (!surface) return eTplMissingPart;
    if (notifyUpdate() < 0) return eTplOtherFailure;
    return surface->transform(matrix);
}

bool TplFace::getExtraRecord(TplFaceExtraRecordS& record) const {
    if (!m_hasExtra) return false;
    record = m_extra;
    return true;
}

ETplReturn TplFace::setExtraRecord(const TplFaceExtraRecordS& record, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_extra = record;
    m_hasExtra = true;
    return eTplSuccess;
}

ETplReturn TplFace::getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const {
    const auto& records = m_attributes.records();
    keys.resize(records.size());
    payloads.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        keys[i] = records[i].key;
        payloads[i] = records[i].payload;
    }
    return eTplSuccess;
}

ETplReturn TplFace::setAttribute(int key, const Payload& payload, bool noNotify) {
    return m_attributes.set(key, payload, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplFace::removeAttribute(int key, bool noNotify) {
    return m_attributes.remove(key, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplFace::clearAttributes(bool noNotify) {
    return m_attributes.clear(noNotify, [this] { return notifyUpdate(); });
}

// ---- Annotations -----------------------------------------------------------

bool TplFace::addPAnnotationUVEdgePolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                           TplEdgeI& uvEdge, double tolerance, int colour, int style) {
    if (!map.isEnabled(id)) return false;
    const Vectora::GeoSurfaceI* geometry = surfaceGeometry();
    if (!geometry || uvEdge.getDimension() != 2) return false;
    const std::unique_ptr<Tpl3DPolyLineApproximatorI> approximator(
        Tpl3DPolyLineApproximatorI::create3DPolyLineApproximator());
    if (!approximator || !approximator->setTolerance(tolerance)) return false;
    std::vector<Numerix::PointT<double, 3>> points;
    if (approximator->approximateEdge(uvEdge, *geometry, points, nullptr, false) < 0 || points.size() < 2)
        return false;
    return map.addPolyLineAnnotation(id, points, colour, style);
}

bool TplFace::addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                     double tolerance, int a, int b, int c, int d) {
    if (!map.isEnabled(id)) return true;
    std::vector<std::vector<Numerix::PointT<double, 3>>> first, second;
    if (TopologicalOperator::getFaceOutline(*this, tolerance, first, second, nullptr, 16) < 0) return false;
    map.addPolyLineAnnotation(id, first, a, b);
    map.addPolyLineAnnotation(id, second, c, d);
    return true;
}

bool TplFace::annotationPoint(const TplEdgeI& uvEdge, Numerix::PointT<double, 3>& point) const {
    const Vectora::GeoSurfaceI* geometry = surfaceGeometry();
    if (!geometry || uvEdge.getDimension() != 2) return false;
    Numerix::RangeT<double> range;
    if (!uvEdge.getParameterArea(range)) return false;
    double uv[3] = {0.0, 0.0, 0.0};
    if (uvEdge.evalPoint((range.getLower() + range.getUpper()) * 0.5, uv) < 0) return false;
    double p[3] = {0.0, 0.0, 0.0};
    if (geometry->evalPoint(uv[0], uv[1], p) < 0) return false;
    point = Numerix::PointT<double, 3>(p);
    return true;
}

bool TplFace::addPAnnotationUVEdgeText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                       TplEdgeI& uvEdge, const std::wstring& text) {
    if (!map.isEnabled(id)) return false;
    Numerix::PointT<double, 3> point;
    if (!annotationPoint(uvEdge, point)) return false;
    return map.addTextAnnotation(id, text, point);
}

bool TplFace::addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                 const std::wstring& text) {
    if (!map.isEnabled(id)) return true;
    const Numerix::PointT<double, 2> centre = m_box.getCenter();
    double p[3] = {0.0, 0.0, 0.0};
    if (m_boundaries.empty()) {
        if (evalPoint(centre[0], centre[1], p) < 0) return false;
        return map.addTextAnnotation(id, text, Numerix::PointT<double, 3>(p));
    }
    bool inside = false;
    if (isInFace(centre, getManager().getCoarseTolerance(), inside, nullptr, nullptr) >= 0 && inside &&
        evalPoint(centre[0], centre[1], p) >= 0)
        return map.addTextAnnotation(id, text, Numerix::PointT<double, 3>(p));
    // The centre is not on the face: the middle of the first uv edge is.
    TplBoundaryI* first = loopAt(0);
    std::vector<TplEdgeI*> uvEdges;
    if (!first || first->getUVEdges(uvEdges, getId(), nullptr) < 0 || uvEdges.empty()) return false;
    Numerix::PointT<double, 3> point;
    if (!annotationPoint(*uvEdges.front(), point)) return false;
    return map.addTextAnnotation(id, text, point);
}

// ---- Dump --------------------------------------------------------------

void TplFace::log(LoggerI& logger, ELogLevel level) const {
    if (static_cast<int>(level) < 2) {
        logger.printLine(level, L"type:face id:%d, surface_id:%d", getId(), m_surfaceId);
        for (int id : m_boundaries) logger.printLine(level, L"\trelation: boundary_id:%d", id);
        return;
    }
    logger.printLine(level, L"type:face id:%d, surface_id:%d, side= %ls", getId(), m_surfaceId,
                     faceSideWord(m_side));
    logger.printLine(level, L"--- begin snapout AABBT2 ---");
    logger.printLine(level, L"min : %.8f, %.8f", m_box.getMin()[0], m_box.getMin()[1]);
    logger.printLine(level, L"max : %.8f, %.8f", m_box.getMax()[0], m_box.getMax()[1]);
    logger.printLine(level, L"--- end snapout AABBT2 ---");
    if (const Vectora::GeoSurfaceI* geometry = surfaceGeometry())
        geometry->log(logger, level);
    else
        logger.printLine(level, L"surface is null.");
    for (std::size_t i = 0; i < m_boundaries.size(); ++i) {
        logger.printLine(level, L"\trelation: boundary_id:%d", m_boundaries[i]);
        TplBoundaryI* loop = loopAt(i);
        if (!loop) {
            logger.printLine(level, L"can't reference boundary.");
            continue;
        }
        std::vector<int> uvIds;
        if (loop->getUVEdges(uvIds, getId(), nullptr) < 0) {
            logger.printLine(level, L"can't get uv edges.");
            continue;
        }
        for (int uvId : uvIds) {
            if (const TplObjectI* uv = resolve(uvId))
                uv->log(logger, level);
            else
                logger.printLine(level, L"uv edge is null.");
        }
    }
}

} // namespace Arbex
