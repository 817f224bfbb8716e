#pragma once

#include <arbex/ConstraintDerivativesS.h>
#include <arbex/TplVertexI.h>
#include <numerix/EContinuity.h>

namespace Arbex {

// A constraint vertex (cell type 22): the point counterpart of a constraint
// edge. It tells a deformation that one point must move to another and, when
// asked for continuity, gives the derivatives of what the two points touch.
// It has no point entity and stays temporary in its manager.
class ARBEX_EXPORT TplConstraintVertexI : public TplVertexI {
public:
    ~TplConstraintVertexI() override;

    virtual ETplReturn getDerivativeConstraint(Numerix::EContinuity continuity, double searchRadius,
                                               double tracerTolerance, Numerix::EContinuity& achieved,
                                               ConstraintDerivativesS& source,
                                               ConstraintDerivativesS& target) const = 0;
};

} // namespace Arbex
