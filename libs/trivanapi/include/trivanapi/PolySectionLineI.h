#pragma once

#include <trivanapi/TrivanapiExport.h>

#include <numerix/PointT.h>

#include <memory>
#include <vector>

namespace Facetta {
class PolyHedronI;
class PolyLineI;
} // namespace Facetta

namespace Numerix {
template <typename T, int N>
class AABBT;
}

namespace TrivanApi {

// Cuts a triangle mesh with planes and returns, for every plane, the
// polylines in which it meets the surface. Faces are cut as the triangle of
// their first three vertices. The mesh is referred to, never owned or
// changed. Modes: 0 the explicit planes, 1 parallel planes over a box.
class TRIVANAPI_EXPORT PolySectionLineI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~PolySectionLineI() = default;
    // With use false the tool is left without a mesh.
    virtual void setPolyHedron(Facetta::PolyHedronI* mesh, bool use) = 0;
    virtual void setSectionMode(int mode) = 0;
    virtual void clearPlanes() = 0;
    // The normal is taken as a unit vector. 0, or -9 when the plane lists
    // are out of step.
    virtual int addPlane(const Point3& point, const Point3& normal) = 0;
    virtual void setRangeBox(const Numerix::AABBT<double, 3>& box) = 0;
    // 0 by pitch, 1 by number of planes.
    virtual void setRangeType(int type) = 0;
    virtual void setDirection(const Point3& direction) = 0;
    virtual void setPitch(double pitch) = 0;
    virtual void setNumberOfPlanes(int count) = 0;
    // On success (0, also when nothing is cut) the vector is replaced by the
    // new polylines, which the caller owns. -9 for an unknown mode, a failed
    // range computation or no mesh; the vector is then untouched.
    virtual int computeSectionLines(std::vector<Facetta::PolyLineI*>& lines) = 0;
};

// tolerance: the distance tolerance of the result polylines (callers pass
// the model tolerance).
TRIVANAPI_EXPORT std::unique_ptr<PolySectionLineI> createPolySectionLine(double tolerance);

} // namespace TrivanApi
