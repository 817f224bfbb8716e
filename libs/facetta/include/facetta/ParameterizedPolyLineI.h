#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyLineI.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// A polyline with one parameter per id (by default the accumulated chord
// length). Every change of the points invalidates the parameters until
// computeParameters runs again; the parameter queries then answer -20.
// Its operations follow those of PolyLineI, in this order.
class FACETTA_EXPORT ParameterizedPolyLineI : public PolyLineI {
public:
    virtual int computeParameters() = 0;
    virtual int getParameters(int indexA, int indexB, double* parameters, bool check) const = 0;
    virtual int getParameterRange(double* range) const = 0;
    virtual int getParameter(int index, double& parameter, bool check) const = 0;
    virtual int getPointAtParameter(double parameter, Numerix::PointT<double, 3>& point) const = 0;
    virtual int getSubPolyLine(const double* range, std::vector<Numerix::PointT<double, 3>>& points,
                               std::vector<double>* parameters) const = 0;
    virtual int getLengthBetweenParameters(const double* range, double& length) const = 0;
    virtual int getNearestPointToLine(const Numerix::PointT<double, 3>& linePoint,
                                      const Numerix::PointT<double, 3>& lineDirection,
                                      Numerix::PointT<double, 3>& onPolyLine, Numerix::PointT<double, 3>& onLine,
                                      double* distance, double* parameter, double* lineParameter) const = 0;
};

} // namespace Facetta
