#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/PointT.h>

class SandBox;

namespace Facetta {
class ParameterizedPolyLineI;
class PolyLineI;
} // namespace Facetta

namespace Arbex {

class TplEdgeI;

// Turns an edge into points along its curve: mode 0 by a division number,
// 1 by a pitch, 2 (default) adaptively until every segment midpoint lies
// within the tolerance (default 0.1) of its chord midpoint.
class ARBEX_EXPORT TplPolyLineApproximatorI {
public:
    virtual ~TplPolyLineApproximatorI();

    // Unchecked; any mode other than 0, 1, 2 makes approximate give -100.
    virtual void setMode(int mode) = 0;
    // The setters refuse negative values (false, unchanged).
    virtual bool setPitch(double pitch) = 0;
    virtual bool setDivisionNumber(int count) = 0;
    virtual bool setTolerance(double tolerance) = 0;
    // unit 0 degrees, 1 radians; no mode reads it.
    virtual bool setAngleTolerance(double angle, int unit) = 0;
    // Mode 2 seeds a B-spline curve with its distinct knots instead of its
    // Greville parameters.
    virtual void setUseDistinctKnots(bool use) = 0;

    // Clears and fills the points (and the curve parameter of each) over the
    // edge's range, from its end to its start when followSense is set and
    // the edge runs backward. Statuses: 0; 4 mode 2 stopped refining at
    // 1,000,000 points; -3 mode 1 with pitch 0 or more than 10,000,000
    // points; -50 missing range, failed evaluation or length; -100 unknown
    // mode; -103 mode 2 without curve.
    virtual int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points,
                            std::vector<double>* parameters, SandBox* sandbox, bool followSense) const = 0;
    virtual int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points, SandBox* sandbox,
                            bool followSense) const = 0;
    // Into a polyline of the edge's dimension (else -3), emptied and filled
    // unmerged after a successful run, left as it was on failure. Scratch
    // comes from the pool (a private one without): -99 nothing lent, -98 a
    // failed give-back to the caller's pool.
    virtual int approximate(const TplEdgeI& edge, Facetta::PolyLineI& polyline, SandBox* sandbox,
                            bool followSense) const = 0;
    // A new parameterised polyline of the edge's dimension (2 or 3, else
    // -3); -99 when it cannot be made (fewer than two points included).
    virtual int approximate(const TplEdgeI& edge, Facetta::ParameterizedPolyLineI*& polyline, SandBox* sandbox,
                            bool followSense) const = 0;
    // A new 3D polyline, handed out on success only.
    virtual int approximate(const TplEdgeI& edge, Facetta::PolyLineI*& polyline, SandBox* sandbox,
                            bool followSense) const = 0;

    // Null when allocation fails.
    static TplPolyLineApproximatorI* createTplPolyLineApproximator();
};

} // namespace Arbex
