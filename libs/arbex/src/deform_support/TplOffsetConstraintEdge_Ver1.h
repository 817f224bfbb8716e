#pragma once

#include <vectora/EOffsetDirectionType.h>
#include <vectora/OffsetInfoU.h>

#include "deform_support/TplConstraintEdgeBase.h"

namespace Arbex {

// Moves an edge by a fixed vector (type 0) or by a distance along the normal
// of the nearest face or tessellated surface in a search tree (type 1).
// Other offset types are refused at construction: the derivative constraint
// knows no third way to read the offset.
class TplOffsetConstraintEdge_Ver1 final : public TplConstraintEdgeBase {
public:
    TplOffsetConstraintEdge_Ver1(const TplEdgeI& edge, Vectora::EOffsetDirectionType type,
                                 const Vectora::OffsetInfoU& offset, const TplBVHObjectI* bvh);
    ~TplOffsetConstraintEdge_Ver1() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ETplReturn getDerivativeConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                       double tracerTolerance, Numerix::EContinuity& achieved,
                                       ConstraintDerivativesS& source, ConstraintDerivativesS& target,
                                       double* sourceTangent, double* targetTangent) const override;

private:
    int m_type;
    double m_offset[3] = {0.0, 0.0, 0.0};
};

} // namespace Arbex
