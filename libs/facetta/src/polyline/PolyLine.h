#pragma once

#include <facetta/PolyLineI.h>

#include <vector>

namespace Facetta {

class PolyLine final : public PolyLineI {
public:
    // 1. Empty, over a new owned cloud.
    PolyLine(const double* tolerance, int dimension, int capacity);
    // 2. Deep copy owning a copy of the source's cloud.
    PolyLine(const PolyLineI& source, bool copyAttributes);
    struct TakeOver {};
    // 3. Takes over the cloud (the caller's pointer becomes null).
    PolyLine(const double* tolerance, PointCloudI*& cloud, const std::vector<std::int32_t>& ids, TakeOver);
    // 4. Refers to the cloud without owning it.
    PolyLine(const double* tolerance, PointCloudI* cloud, const std::vector<std::int32_t>& ids);
    ~PolyLine() override;

    PolyLine(const PolyLine&) = delete;
    PolyLine& operator=(const PolyLine&) = delete;

    int getDimension() const override;
    int getNumberOfPoints() const override;
    int getCoordinatesOfPoint(int index, Numerix::PointT<double, 3>& point, bool check) const override;
    int getCoordinates(std::vector<double>& coordinates, bool append, bool check) const override;
    int getPoints(std::vector<Numerix::PointT<double, 3>>& points, bool append, bool check) const override;
    int getIdsOfPoints(std::vector<std::int32_t>& ids) const override;
    int insertPoint(int index, const double* coordinates, bool check) override;
    int addPoint(const double* coordinates, bool check) override;
    int setCoordinatesOfPoint(int index, const double* coordinates, bool check) override;
    int deletePoint(int index, bool check) override;
    void clear() override;
    int join(const PolyLineI& other, bool copyAttributes) override;
    int insertPointAndSplit(int index, const double* coordinates, PolyLineI*& piece) override;
    int split(const std::vector<int>& indices, std::vector<PolyLineI*>& pieces, bool copyAttributes) override;
    int split(int index, PolyLineI*& piece, bool copyAttributes) override;
    void reset(const double* tolerance) override;
    bool isClosed() const override;
    bool close() override;
    void getTolerance(double* tolerance) const override;
    bool isValidIndex(int index) const override;
    int reverse() override;
    int getOrientation(int& orientation) const override;
    int getLength(double& length) const override;
    int getAverageSegmentLength(double& length) const override;
    int subdivideByLength(double length) override;
    int enableAttribute(std::int32_t attributeId, const PointAttributeU& initialValue) override;
    bool isEnabledAttribute(std::int32_t attributeId) const override;
    int getAttribute(int index, std::int32_t attributeId, PointAttributeU& value, bool check) const override;
    int setAttribute(int index, std::int32_t attributeId, const PointAttributeU& value, bool check) override;
    void getAttributeList(std::vector<std::int32_t>& attributeIds,
                          std::vector<PointAttributeU>& initialValues) const override;
    int setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) override;
    const PointCloudI* getPointCloudI() const override;
    PointCloudI* getPointCloudI() override;
    void logData(LoggerI& logger, ELogLevel level, bool withCoordinates, bool withAttributes) const override;

    // The lines of logData between its first and last line.
    void logBody(LoggerI& logger, int level, bool withCoordinates, bool withAttributes) const;

private:
    int read(std::int32_t id, Numerix::PointT<double, 3>& point, bool check) const;
    // 1 coincide, 0 not, negative: a failed read or an unusable dimension.
    int coincide(const Numerix::PointT<double, 3>& a, const Numerix::PointT<double, 3>& b) const;
    int coincideWithId(const double* coordinates, std::int32_t id) const;
    bool isEndPointsCoincident() const;
    // Join test: coincident under the tolerance, or exactly at one place.
    bool meets(const Numerix::PointT<double, 3>& a, const Numerix::PointT<double, 3>& b) const;
    int createPoint(const double* coordinates, std::int32_t& id);
    int sumLengths(double& length) const;
    // A new polyline owning copies of the listed points.
    PolyLine* makePiece(const std::vector<std::int32_t>& ids, bool copyAttributes) const;

    int m_dimension = 3;
    std::vector<std::int32_t> m_ids;
    double m_tolerance[2] = {0.0, 0.0};
    bool m_referenceOnly = false;
    PointCloudI* m_cloud = nullptr;
};

} // namespace Facetta
