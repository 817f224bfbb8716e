#pragma once

#include <arbex/ETplReturn.h>
#include <numerix/PointT.h>

#include <vector>

class SandBox;

namespace Arbex {

class TplBoundaryI;
class TplFaceI;

// Uv segments and loops of a face traced on its surface as 3D polylines,
// refined at chord midpoints until every chord lies within the tolerance or
// the pass limit is reached.
class TplSurfaceApproximation {
public:
    TplSurfaceApproximation(const TplFaceI& face, double tolerance, int maxPasses)
        : m_face(face), m_tolerance(tolerance), m_maxPasses(maxPasses) {}

    // -50 when a point cannot be evaluated.
    ETplReturn approximateSegment(const Numerix::PointT<double, 2>& start, const Numerix::PointT<double, 2>& end,
                                  std::vector<Numerix::PointT<double, 3>>& points,
                                  std::vector<Numerix::PointT<double, 2>>* uv) const;
    // The loop's member uv edges on the face, in loop order; the 3D polyline
    // closes on its first point, the uv polygon does not repeat it.
    ETplReturn approximateLoop(const TplBoundaryI& loop, std::vector<Numerix::PointT<double, 3>>& points,
                               std::vector<Numerix::PointT<double, 2>>& uv, SandBox* box) const;

private:
    const TplFaceI& m_face;
    double m_tolerance;
    int m_maxPasses;
};

} // namespace Arbex
