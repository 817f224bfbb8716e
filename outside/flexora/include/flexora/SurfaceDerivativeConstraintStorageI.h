#pragma once

#include <vector>

#include <flexora/FlexoraExport.h>
#include <numerix/AABBT.h>
#include <numerix/LoggableI.h>
#include <numerix/PointT.h>

namespace Flexora {

// Constraints of a parametric surface function: at a parameter (u, v) the
// surface takes a point and, for orders 1 and 2, the derivatives along a
// direction of the parameter plane. An order below 0 marks an inactive
// constraint that keeps its id and parameters but has no values. Getters give
// false and write nothing for an id outside the entries.
class FLEXORA_EXPORT SurfaceDerivativeConstraintStorageI : public LoggableI {
public:
    // log(LoggerI&, ELogLevel) comes first: the XML dump of the constraints.
    virtual ~SurfaceDerivativeConstraintStorageI();

    // Entries whose order is at least the minimum.
    virtual int countConstraints(int minimumOrder) const = 0;
    // All entries, inactive ones included.
    virtual int getNumberOfConstraints() const = 0;
    virtual void getConstraintIds(int minimumOrder, std::vector<int>& ids) const = 0;

    // values holds order+1 points (the point, then the derivatives along the
    // direction); false for an order above 2 or missing arrays, nothing added.
    virtual bool addConstraint(int order, const double parameter[2], const double direction[2],
                               const Numerix::PointT<double, 3>* values, int* id) = 0;
    // addConstraint of order 1 with values = point, first derivative.
    virtual bool addG1Constraint(const double parameter[2], const double direction[2], const double values[6],
                                 int* id) = 0;

    virtual bool getConstraintOrder(int id, int* order) const = 0;
    virtual bool getParameter(int id, double parameter[2]) const = 0;
    // Writes order+1 values (none for an inactive constraint).
    virtual bool getConstraint(int id, int* order, double parameter[2], double direction[2],
                               Numerix::PointT<double, 3>* values) const = 0;
    // The point and the first derivative of a constraint of order 1 or 2.
    virtual bool getG1Constraint(int id, double parameter[2], double direction[2], double values[6]) const = 0;

    // Box of the points of the active constraints; all zero for an empty storage.
    virtual void getBoundaryBox(Numerix::AABBT<double, 3>& box) const = 0;
    virtual void clear() = 0;
};

} // namespace Flexora
