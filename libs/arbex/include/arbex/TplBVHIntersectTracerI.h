#pragma once

#include <vector>

#include <arbex/TplBVHObjectI.h>

namespace Arbex {

// One place where the line meets an indexed face or tessellated surface,
// named by the face, boundary edge or vertex it lies on. Parameters: (u, v)
// on a face, t first on an edge, the mesh face id on a tessellated surface.
struct TplBVHIntersectResultS {
    double point[3] = {0.0, 0.0, 0.0};
    int id = -1;
    int cellType = 23;
    double parameters[2] = {0.0, 0.0};
    double squaredDistance = 0.0; // of the point from the line
    double normal[3] = {0.0, 0.0, 0.0};
    bool normalValid = false;
};

// Every place where a line meets the faces and tessellated surfaces of a
// traced object tree; records are appended, one per distinct place.
class ARBEX_EXPORT TplBVHIntersectTracerI : public TplBVHObjectTracerI {
public:
    ~TplBVHIntersectTracerI() override = default;
    // Without raw the direction is normalised; shorter than 1e-14: refused.
    virtual bool setLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                         bool raw) = 0;
    virtual bool setLine(const double* origin, const double* direction, bool raw) = 0;
    virtual void setResultContainer(std::vector<TplBVHIntersectResultS>* results) = 0;
    virtual void setMode(int mode) = 0;
    virtual void setComputeNormal(bool compute) = 0;
    virtual bool setTolerance(double tolerance) = 0;
};

} // namespace Arbex
