#pragma once

#include "simplify/QEMBase.h"

#include <facetta/FacettaExport.h>

namespace Facetta {

// Placement of a merged vertex when the summed quadric has no usable minimum:
// along each well-determined eigen-direction the quadric's own minimum, along
// the others the midpoint's coordinate; when exactly one direction is free
// and one end lies on that line of minima (within the snap distance) while
// the other does not, that end. smallIndex (optional) receives the index, in
// the solver's descending order, of the only small eigenvalue, or -1.
FACETTA_EXPORT void placeAroundMidpoint(const double* p1, const QEMBase::Quadric3& q1, const double* p2,
                         const QEMBase::Quadric3& q2, double snapDistance, double eigenThreshold, double* placement,
                         int* smallIndex = nullptr);

} // namespace Facetta
