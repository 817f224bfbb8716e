#pragma once

#include <cstdint>
#include <vector>

#include <facetta/FacettaExport.h>
#include <facetta/FifoIdSet.h>
#include <facetta/PointAttributeU.h>
#include <numerix/ELogLevel.h>
#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>

class LoggerI;

namespace Numerix {
class Matrix3;
class Matrix4;
} // namespace Numerix

namespace Facetta {

// An indexed set of 2D or 3D points with stable ids, deleted slots and typed
// per-point attributes. Every slot stores three coordinates; a 2D point keeps
// its third at 0. A point id is effective when it is a slot and not deleted.
//
// The order of the virtual operations is part of the binary contract between
// libraries: append, never reorder.
class FACETTA_EXPORT PointCloudI : public Numerix::PointAccessorIT<double, 3> {
public:
    using Point3 = Numerix::PointT<double, 3>;
    // Row-major 4x4 matrix of which the first three rows are used:
    // p' = M[0..2][0..2] p + M[0..2][3].
    using AffineMatrix = double[4][4];

    // The stored coordinates of a slot (deleted ones included); false past the end.
    bool getPoint(std::int32_t index, Point3& point) const override = 0;
    // Number of point slots.
    std::int32_t getNumberOfPoints() const override = 0;

    virtual ~PointCloudI();

    virtual int getDimension() const = 0;
    virtual bool isEffectivePoint(std::int32_t pointId) const = 0;
    virtual int getNumberOfEffectivePoints() const = 0;
    // Advances the position past deleted slots (start with -1): 0 on an
    // effective point, 1 at the end.
    virtual int getNextPoint(std::int32_t& position) const = 0;
    // The effective ids, ascending.
    virtual int getAllIdOfPoint(std::vector<std::int32_t>& ids) const = 0;
    virtual const std::vector<Point3>& getPointArray() const = 0;
    // Address of the three coordinates of the point (unchecked).
    virtual const double* getPointerOfPoint(std::int32_t pointId) const = 0;
    // Copies the first getDimension() coordinates; -1 when checked and not effective.
    virtual int getCoordinatesOfPoint(std::int32_t pointId, double* coordinates, bool check) const = 0;
    // Stores all three coordinates; -1 when checked and not effective.
    virtual int setCoordinatesOfPoint(std::int32_t pointId, const Point3& point, bool check) = 0;
    // With the flag (and some deleted slot) the effective points in id order,
    // otherwise every slot.
    virtual int getAllPoints(std::vector<Point3>& points, bool effectiveOnly) const = 0;
    // Reuses the oldest deleted slot or appends; the new point copies the
    // attribute values of the template point, or gets the initial values when
    // the template is not a slot (conventionally -1).
    virtual int createPoint(const double* coordinates, std::int32_t& pointId, std::int32_t attributeTemplate) = 0;
    // Returns the first effective point within the tolerance instead of
    // creating one; -1 for a null point or a negative tolerance.
    virtual int createPoint(const double* point, std::int32_t& pointId, double tolerance,
                            std::int32_t attributeTemplate) = 0;
    // Adds a translation (3D clouds).
    virtual int movePoint(const double* translation, std::int32_t pointId) = 0;
    // Homogeneous 2D transform (2D clouds).
    virtual int movePoint(const Numerix::Matrix3& matrix, std::int32_t pointId) = 0;
    // Homogeneous 3D transform (3D clouds).
    virtual int movePoint(const Numerix::Matrix4& matrix, std::int32_t pointId) = 0;
    virtual int movePoint(const AffineMatrix& matrix, std::int32_t pointId) = 0;
    // Whole-array moves, deleted slots included.
    virtual int movePoints(const Numerix::Matrix3& matrix) = 0;
    virtual int movePoints(const Numerix::Matrix4& matrix) = 0;
    virtual int movePoints(const AffineMatrix& matrix) = 0;
    virtual int deletePoint(std::int32_t pointId, bool check) = 0;
    // Mean of the listed points over the first getDimension() coordinates.
    virtual int getGravityPoint(const std::vector<std::int32_t>& pointIds, double* gravity, bool skipDeleted) const = 0;
    // Mean of the effective points.
    virtual int getGravityPoint(double* gravity) const = 0;
    virtual int searchPointsByAttribute(std::int32_t attributeId, const PointAttributeU& reference,
                                        PointAttributePredicate predicate,
                                        std::vector<std::int32_t>& pointIds) const = 0;
    virtual int getNumberOfPointSlots() const = 0;
    virtual void reserve(int count) = 0;
    virtual int enableAttribute(std::int32_t attributeId, const PointAttributeU* initialValue = nullptr) = 0;
    virtual bool hasAttribute() const = 0;
    virtual bool isEnabledAttribute(std::int32_t attributeId, int* index = nullptr) const = 0;
    virtual int getAttribute(std::int32_t pointId, std::int32_t attributeId, PointAttributeU& value,
                             bool check) const = 0;
    virtual int getAttributeByIndex(std::int32_t pointId, int attributeIndex, PointAttributeU& value,
                                    bool check) const = 0;
    virtual int setAttribute(std::int32_t pointId, std::int32_t attributeId, const PointAttributeU& value,
                             bool check) = 0;
    virtual int setAttributeByIndex(std::int32_t pointId, int attributeIndex, const PointAttributeU& value,
                                    bool check) = 0;
    virtual int setAttributeToAllPoints(std::int32_t attributeId, const PointAttributeU& value) = 0;
    virtual int setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) = 0;
    virtual void getAttributeList(std::vector<std::int32_t>& attributeIds,
                                  std::vector<PointAttributeU>* initialValues = nullptr) const = 0;
    // Appends copies of the listed points of another cloud of the same
    // dimension; the new ids go to the optional vector.
    virtual int mergePointCloud(const PointCloudI& other, const std::vector<std::int32_t>& pointIds,
                                std::vector<std::int32_t>* newIds, bool copyAttributes) = 0;
    // Drops every point and attribute; the dimension stays.
    virtual void clear() = 0;
    virtual void logData(LoggerI& logger, ELogLevel level, bool withPoints, bool withAttributes) const = 0;
    virtual void copyPoints(std::vector<Point3>& points, FifoIdSet& deletedPoints) const = 0;
    virtual void copyAttributes(std::vector<std::int32_t>& attributeIds,
                                std::vector<std::vector<PointAttributeU>>& attributeValues,
                                std::vector<PointAttributeU>& initialValues) const = 0;

protected:
    PointCloudI() = default;
    PointCloudI(const PointCloudI&) = default;
    PointCloudI& operator=(const PointCloudI&) = default;
};

} // namespace Facetta
