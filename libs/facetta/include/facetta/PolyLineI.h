#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PointAttributeU.h>

#include <numerix/ELogLevel.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

class LoggerI;

namespace Facetta {

class PointCloudI;

// An ordered sequence of 2D or 3D points kept in a point cloud, open or
// closed (a closed polyline repeats its first id at the end). The order of the
// virtual operations is part of the binary contract.
class FACETTA_EXPORT PolyLineI {
public:
    virtual ~PolyLineI() = default;
    virtual int getDimension() const = 0;
    virtual int getNumberOfPoints() const = 0;
    virtual int getCoordinatesOfPoint(int index, Numerix::PointT<double, 3>& point, bool check) const = 0;
    virtual int getCoordinates(std::vector<double>& coordinates, bool append, bool check) const = 0;
    virtual int getPoints(std::vector<Numerix::PointT<double, 3>>& points, bool append, bool check) const = 0;
    virtual int getIdsOfPoints(std::vector<std::int32_t>& ids) const = 0;
    virtual int insertPoint(int index, const double* coordinates, bool check) = 0;
    virtual int addPoint(const double* coordinates, bool check) = 0;
    virtual int setCoordinatesOfPoint(int index, const double* coordinates, bool check) = 0;
    virtual int deletePoint(int index, bool check) = 0;
    virtual void clear() = 0;
    virtual int join(const PolyLineI& other, bool copyAttributes) = 0;
    virtual int insertPointAndSplit(int index, const double* coordinates, PolyLineI*& piece) = 0;
    virtual int split(const std::vector<int>& indices, std::vector<PolyLineI*>& pieces, bool copyAttributes) = 0;
    virtual int split(int index, PolyLineI*& piece, bool copyAttributes) = 0;
    virtual void reset(const double* tolerance) = 0;
    virtual bool isClosed() const = 0;
    virtual bool close() = 0;
    virtual void getTolerance(double* tolerance) const = 0;
    virtual bool isValidIndex(int index) const = 0;
    virtual int reverse() = 0;
    virtual int getOrientation(int& orientation) const = 0;
    virtual int getLength(double& length) const = 0;
    virtual int getAverageSegmentLength(double& length) const = 0;
    virtual int subdivideByLength(double length) = 0;
    virtual int enableAttribute(std::int32_t attributeId, const PointAttributeU& initialValue) = 0;
    virtual bool isEnabledAttribute(std::int32_t attributeId) const = 0;
    virtual int getAttribute(int index, std::int32_t attributeId, PointAttributeU& value, bool check) const = 0;
    virtual int setAttribute(int index, std::int32_t attributeId, const PointAttributeU& value, bool check) = 0;
    virtual void getAttributeList(std::vector<std::int32_t>& attributeIds,
                                  std::vector<PointAttributeU>& initialValues) const = 0;
    virtual int setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) = 0;
    virtual const PointCloudI* getPointCloudI() const = 0;
    virtual PointCloudI* getPointCloudI() = 0;
    virtual void logData(LoggerI& logger, ELogLevel level, bool withCoordinates, bool withAttributes) const = 0;
};

} // namespace Facetta
