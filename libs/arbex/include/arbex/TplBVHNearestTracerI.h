#pragma once

#include <vector>

#include <arbex/TplBVHObjectI.h>

namespace Arbex {

// The nearest object found by a nearest-object tracer. Parameters: (u, v)
// on a face, t first on an edge or vertex, the mesh face id on a
// tessellated surface.
struct TplBVHNearestResultS {
    double point[3] = {0.0, 0.0, 0.0};
    double squaredDistance = 1.7976931348623157e308;
    int id = -1;
    int cellType = 23;
    double parameters[2] = {0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
    bool normalValid = false;
};

// The object of a traced object tree nearest to a query point. Mode 1
// faces only, 2 boundary edges of faces (and indexed edges), 7 faces, edges
// and vertices, any other faces and edges. One record is appended per trace
// that finds something.
class ARBEX_EXPORT TplBVHNearestTracerI : public TplBVHObjectTracerI {
public:
    ~TplBVHNearestTracerI() override = default;
    virtual void setQueryPoint(const Numerix::PointT<double, 3>& point) = 0;
    virtual void setQueryPoint(double x, double y, double z) = 0;
    virtual void setMode(int mode) = 0;
    virtual void setUseMaxDistance(bool use) = 0;
    virtual bool setMaxDistance(double distance) = 0;
    virtual void setResultContainer(std::vector<TplBVHNearestResultS>* results) = 0;
    virtual void setComputeNormal(bool compute) = 0;
    virtual bool setTolerance(double tolerance) = 0;
};

// The object of a traced object tree nearest to a line (mode as for the
// point tracer). The container ends with one record: appended to an empty
// container, else replacing the last record when nearer.
class ARBEX_EXPORT TplBVHLineNearestTracerI : public TplBVHObjectTracerI {
public:
    ~TplBVHLineNearestTracerI() override = default;
    // Without raw the direction is normalised; shorter than 1e-14: refused.
    virtual bool setLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                         bool raw) = 0;
    virtual bool setLine(const double* origin, const double* direction, bool raw) = 0;
    virtual void setResultContainer(std::vector<TplBVHNearestResultS>* results) = 0;
    virtual void setMode(int mode) = 0;
    // Kept for the caller; the query does not read them.
    virtual void setUseMaxDistance(bool use) = 0;
    virtual bool setMaxDistance(double distance) = 0;
    virtual void setComputeNormal(bool compute) = 0;
    virtual bool setTolerance(double tolerance) = 0;
};

} // namespace Arbex
