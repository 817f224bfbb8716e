#pragma once

#include <unordered_map>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <arbex/TessellatedMultiFaceBVHS.h>
#include <flexora/ConstraintRecords.h>
#include <numerix/EContinuity.h>
#include <numerix/PointT.h>

class ResultPointI;

namespace Arbex {

class TplFaceI;

// The constraint a point receives from the faces it touches: position and,
// where a face is touched, its tangent plane (du negated on a reversed
// face). These are the bodies of the deform-support operator's
// getConstraintFromTouchedFace forms.
namespace TplTouchedFaceConstraint {

// The nearest face of the map within the tolerance (a later face wins a
// tie); continuity 0 or 1.
ARBEX_EXPORT ETplReturn fromFaces(const Numerix::PointT<double, 3>& point,
                                  const std::unordered_map<int, TplFaceI*>& faces, double tolerance,
                                  const double* searchTolerances, Numerix::EContinuity requested,
                                  Numerix::EContinuity& continuity, Flexora::G3SourceInfoS& record,
                                  ResultPointI* holder);

// The nearest triangle of a multi-face tree within the maximum distance,
// refined on its face's surface; continuity 0, 1 or 2 as requested and
// reached.
ARBEX_EXPORT ETplReturn fromTree(const Numerix::PointT<double, 3>& point, const TessellatedMultiFaceBVHS& tree,
                                 double maxDistance, double tolerance, Numerix::EContinuity requested,
                                 Numerix::EContinuity& continuity, Numerix::PointT<double, 3>& position,
                                 Numerix::PointT<double, 3>* du, Numerix::PointT<double, 3>* dv,
                                 Numerix::PointT<double, 3>* duu, Numerix::PointT<double, 3>* duv,
                                 Numerix::PointT<double, 3>* dvv, Numerix::PointT<double, 3>* normal,
                                 Numerix::PointT<double, 3>* direction1, Numerix::PointT<double, 3>* direction2);

} // namespace TplTouchedFaceConstraint

} // namespace Arbex
