#include "deform_support/TplOffsetConstraintEdge_Ver1.h"

#include <stdexcept>

#include <arbex/TplFaceI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/PolyHedronI.h>
#include <numerix/LoggerI.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

TplOffsetConstraintEdge_Ver1::TplOffsetConstraintEdge_Ver1(const TplEdgeI& edge, Vectora::EOffsetDirectionType type,
                                                           const Vectora::OffsetInfoU& offset,
                                                           const TplBVHObjectI* bvh)
    : TplConstraintEdgeBase(edge, bvh), m_type(type) {
    if (type == Vectora::eOffsetByVector) {
        for (int k = 0; k < 3; ++k) m_offset[k] = offset.vector[k];
    } else if (type == Vectora::eOffsetAlongNormal) {
        if (!bvh) throw std::runtime_error("normal offset without search tree");
        m_offset[0] = offset.distance;
    } else {
        throw std::runtime_error("unknown offset type");
    }
}

TplOffsetConstraintEdge_Ver1::~TplOffsetConstraintEdge_Ver1() = default;

void TplOffsetConstraintEdge_Ver1::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:constraint_edge id:%d", getId());
}

ETplReturn TplOffsetConstraintEdge_Ver1::getDerivativeConstraint(double t, Numerix::EContinuity, double searchRadius,
                                                                 double tracerTolerance,
                                                                 Numerix::EContinuity& achieved,
                                                                 ConstraintDerivativesS& source,
                                                                 ConstraintDerivativesS& target,
                                                                 double* sourceTangent,
                                                                 double* targetTangent) const {
    Numerix::PointT<double, 3> p, d;
    if (evalSource(t, sourceTangent || targetTangent, p, d) != eTplSuccess) return eTplInvalid;
    if (sourceTangent) writeUnitOrZero(d, sourceTangent);
    if (targetTangent) writeUnitOrZero(d, targetTangent);

    Numerix::PointT<double, 3> shift(m_offset[0], m_offset[1], m_offset[2]);
    if (m_type == Vectora::eOffsetAlongNormal) {
        if (!m_bvh) return eTplInvalid;
        NearestHitS hit;
        bool found = false;
        int mode = 1;
        const ETplReturn st = searchTouched(*m_bvh, p, searchRadius, tracerTolerance, 1, false, hit, found, mode);
        if (st < 0) return st;
        if (!found) return eTplInvalid;
        TplObjectI* object = getManager().getTplObject(hit.objectId);
        if (!object || object->getObjectKind() != eTplKindCell) return eTplWrongDimension;
        Numerix::PointT<double, 3> normal;
        switch (static_cast<TplCellI*>(object)->getCellType()) {
        case eCellFace: {
            const auto* face = dynamic_cast<const TplFaceI*>(object);
            if (!face || face->evalNormal(Numerix::PointT<double, 2>(hit.parameters[0], hit.parameters[1]), normal) != 0)
                return eTplInvalid;
            break;
        }
        case eCellTessellatedSurface: {
            const auto* surface = dynamic_cast<const TplTSurfaceI*>(object);
            const Facetta::PolyHedronI* mesh = surface ? surface->getPolyHedron() : nullptr;
            if (!mesh || mesh->getNormalOfFace(static_cast<std::int32_t>(hit.parameters[0]), normal) < 0)
                return eTplInvalid;
            break;
        }
        default:
            return eTplWrongDimension;
        }
        shift = normal * m_offset[0];
    }
    achieved = Numerix::eG0;
    source.kind = target.kind = 0;
    source.position = p;
    target.position = p + shift;
    return eTplSuccess;
}

} // namespace Arbex
