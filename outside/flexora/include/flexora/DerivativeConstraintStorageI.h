#pragma once

#include <string>
#include <vector>

#include <flexora/FlexoraExport.h>
#include <numerix/AABBT.h>
#include <numerix/LoggableI.h>
#include <numerix/PointT.h>

namespace Flexora {

// Values of a curve constraint at one end; order k uses the first k+1 vectors.
struct DerivativeCurveInfoS {
    Numerix::PointT<double, 3> point;
    Numerix::PointT<double, 3> tangent;
    Numerix::PointT<double, 3> secondDerivative;
};

// Values of a surface constraint at one end; order 0 uses the point, order 1
// the first three vectors, order 2 all six.
struct DerivativeSurfaceInfoS {
    Numerix::PointT<double, 3> point;
    Numerix::PointT<double, 3> uVector;
    Numerix::PointT<double, 3> vVector;
    Numerix::PointT<double, 3> secondOrder[3];
};

// Kind of a derivative constraint.
enum EDerivativeConstraintType : int {
    eDerivativePoint = 0,
    eDerivativeCurve = 1,
    eDerivativeSurface = 2,
};

// Space-deformation constraints with derivatives along curves and surfaces.
// Ids are dense from 0 in the order of addition. Output pointers of records
// and points must not be null (a null one gives false).
class FLEXORA_EXPORT DerivativeConstraintStorageI : public LoggableI {
public:
    // log(LoggerI&, ELogLevel) comes first: the XML dump of the constraints.
    virtual ~DerivativeConstraintStorageI();

    // Entries whose order is at least the minimum.
    virtual int countConstraints(int minimumOrder) const = 0;
    virtual int getNumberOfConstraints() const = 0;
    // Ascending ids of the entries of at least the minimum order; with a
    // minimum above 0 only those of the given type.
    virtual void getConstraintIds(int minimumOrder, int type, std::vector<int>& ids) const = 0;

    // Orders 0, 1 and 2; any other order gives false and adds nothing (the
    // would-be id is still written).
    virtual bool addCurveConstraint(int order, const DerivativeCurveInfoS& source, const DerivativeCurveInfoS& target,
                                    int* id) = 0;
    virtual bool addSurfaceConstraint(int order, const DerivativeSurfaceInfoS& source,
                                      const DerivativeSurfaceInfoS& target, int* id) = 0;
    virtual void addPointConstraint(const Numerix::PointT<double, 3>& source, const Numerix::PointT<double, 3>& target,
                                    int* id) = 0;
    // Stores (or overwrites) the constraint vector of an existing constraint.
    virtual bool setConstraintVector(int id, const Numerix::PointT<double, 3>& vector) = 0;

    virtual bool getConstraintType(int id, int* type) const = 0;
    // Curve constraints only; fills the vectors of the constraint's order.
    virtual bool getCurveConstraint(int id, int* order, DerivativeCurveInfoS* source,
                                    DerivativeCurveInfoS* target) const = 0;
    // Surface constraints only; fills the vectors of the constraint's order.
    virtual bool getSurfaceConstraint(int id, int* order, DerivativeSurfaceInfoS* source,
                                      DerivativeSurfaceInfoS* target) const = 0;
    // The points of a constraint of any type.
    virtual bool getPointConstraint(int id, Numerix::PointT<double, 3>* source,
                                    Numerix::PointT<double, 3>* target) const = 0;
    // False when the constraint has no constraint vector.
    virtual bool getConstraintVector(int id, Numerix::PointT<double, 3>* vector) const = 0;

    // Box of the source points; all zero for an empty storage.
    virtual void getSourceBoundaryBox(Numerix::AABBT<double, 3>& box) const = 0;
    // Removes the constraints; constraint vectors already stored and the
    // attributes stay.
    virtual void clear() = 0;

    // The first value set for a key stays.
    virtual void setAttribute(const std::wstring& key, const std::wstring& value) = 0;
    virtual bool getAttribute(const std::wstring& key, std::wstring& value) const = 0;
};

} // namespace Flexora
