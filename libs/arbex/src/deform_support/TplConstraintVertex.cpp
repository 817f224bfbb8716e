#include "deform_support/TplConstraintVertex.h"

#include <stdexcept>

#include <arbex/TplFaceI.h>
#include <numerix/LoggerI.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

TplConstraintVertexI::~TplConstraintVertexI() = default;

TplConstraintVertexCommon::TplConstraintVertexCommon(TopologicalManagerI& manager,
                                                     const Numerix::PointT<double, 3>& point)
    : ConstraintObjectT(manager, eTplKindCell, eCellConstraintVertex), m_point(point) {}

ETplReturn TplConstraintVertexCommon::setAttribute(int key, const Payload& payload, bool noNotify) {
    return m_attributes.set(key, payload, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplConstraintVertexCommon::removeAttribute(int key, bool noNotify) {
    return m_attributes.remove(key, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplConstraintVertexCommon::clearAttributes(bool noNotify) {
    return m_attributes.clear(noNotify, [this] { return notifyUpdate(); });
}

bool TplConstraintVertexCommon::getCoordinates(double* coordinates) const {
    for (int k = 0; k < 3; ++k) coordinates[k] = m_point[k];
    return true;
}

bool TplConstraintVertexCommon::getPoint(Numerix::PointT<double, 3>& point) const {
    point = m_point;
    return true;
}

TplConstraintVertex::TplConstraintVertex(TopologicalManagerI& manager, const Numerix::PointT<double, 3>& source,
                                         const Numerix::PointT<double, 3>& target, const TplBVHObjectI* sourceBVH,
                                         const TplBVHObjectI* targetBVH)
    : TplConstraintVertexCommon(manager, source), m_target(target), m_sourceBVH(sourceBVH), m_targetBVH(targetBVH) {}

void TplConstraintVertex::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:constraint_vertex src_coord:%.4f, %.4f, %.4f, tgt_coord:%.4f, %.4f, %.4f",
                     m_point[0], m_point[1], m_point[2], m_target[0], m_target[1], m_target[2]);
}

ETplReturn TplConstraintVertex::getDerivativeConstraint(Numerix::EContinuity continuity, double searchRadius,
                                                        double tracerTolerance, Numerix::EContinuity& achieved,
                                                        ConstraintDerivativesS& source,
                                                        ConstraintDerivativesS& target) const {
    achieved = Numerix::eG0;
    if (continuity != Numerix::eG0 && m_sourceBVH && m_targetBVH) {
        NearestQueryS query;
        for (int k = 0; k < 3; ++k) query.point[k] = m_point[k];
        query.searchRadius = searchRadius;
        query.tolerance = tracerTolerance;
        query.mode = 3;
        NearestHitS hit;
        bool found = false;
        ETplReturn st = traceNearest(*m_sourceBVH, query, hit, found);
        if (st < 0) return st;
        if (found) {
            st = touchedObjectDerivatives(getManager(), hit, continuity, true, source);
            if (st < 0) return st;
            achieved = continuity;
            for (int k = 0; k < 3; ++k) query.point[k] = m_target[k];
            st = traceNearest(*m_targetBVH, query, hit, found);
            if (st < 0) return st;
            if (!found) {
                achieved = Numerix::eG0;
            } else {
                st = touchedObjectDerivatives(getManager(), hit, continuity, true, target);
                if (st < 0) return st;
            }
        }
        if (achieved != Numerix::eG0) return eTplSuccess;
    }
    source.kind = target.kind = 1;
    source.position = m_point;
    target.position = m_target;
    return eTplSuccess;
}

TplOffsetConstraintVertex::TplOffsetConstraintVertex(TopologicalManagerI& manager,
                                                     const Numerix::PointT<double, 3>& point,
                                                     Vectora::EOffsetDirectionType type,
                                                     const Vectora::OffsetInfoU& offset, const TplBVHObjectI* bvh)
    : TplConstraintVertexCommon(manager, point), m_type(type), m_bvh(bvh) {
    if (type == Vectora::eOffsetByVector) {
        for (int k = 0; k < 3; ++k) m_offset[k] = offset.vector[k];
    } else {
        if (!bvh) throw std::runtime_error("normal offset without search tree");
        m_offset[0] = offset.distance;
    }
}

void TplOffsetConstraintVertex::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:offset_constraint_vertex src_coord:%.4f, %.4f, %.4f", m_point[0], m_point[1],
                     m_point[2]);
}

ETplReturn TplOffsetConstraintVertex::getDerivativeConstraint(Numerix::EContinuity, double searchRadius, double,
                                                              Numerix::EContinuity& achieved,
                                                              ConstraintDerivativesS& source,
                                                              ConstraintDerivativesS& target) const {
    achieved = Numerix::eG0;
    if (m_type == Vectora::eOffsetByVector) {
        source.kind = target.kind = 1;
        source.position = m_point;
        target.position = m_point + Numerix::PointT<double, 3>(m_offset[0], m_offset[1], m_offset[2]);
        return eTplSuccess;
    }
    if (!m_bvh) return m_type == Vectora::eOffsetAlongNormal ? eTplNotSetUp : eTplInvalid;
    NearestQueryS query;
    for (int k = 0; k < 3; ++k) query.point[k] = m_point[k];
    query.searchRadius = searchRadius;
    query.mode = 1;
    NearestHitS hit;
    bool found = false;
    const ETplReturn st = traceNearest(*m_bvh, query, hit, found);
    if (st < 0) return st;
    if (!found) return eTplNotSetUp;
    TplObjectI* object = getManager().getTplObject(hit.objectId);
    if (!object || object->getObjectKind() != eTplKindCell ||
        static_cast<TplCellI*>(object)->getCellType() != eCellFace)
        return eTplWrongDimension;
    const auto* face = dynamic_cast<const TplFaceI*>(object);
    Numerix::PointT<double, 3> n;
    if (!face || face->evalNormal(Numerix::PointT<double, 2>(hit.parameters[0], hit.parameters[1]), n) != 0)
        return eTplInvalid;
    source.kind = target.kind = 1;
    source.position = m_point;
    target.position = m_point + n * m_offset[0];
    return eTplSuccess;
}

} // namespace Arbex
