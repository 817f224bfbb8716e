#pragma once

#include <cstdint>
#include <vector>

#include <facetta/FacettaExport.h>
#include <facetta/FifoIdSet.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/detail/AttributeTable.h>

namespace Facetta {

// The point cloud. Made through PointCloudFactory; constructors throw on bad
// input, which the factory turns into a null result.
class FACETTA_EXPORT PointCloud : public PointCloudI {
public:
    // Empty cloud of dimension 2 or 3 with room for the capacity.
    PointCloud(int dimension, int capacity);
    // Takes over the points (the caller's vector is left empty) and marks the
    // listed ids deleted.
    PointCloud(std::vector<Point3>& points, int dimension, const std::vector<std::int32_t>* deletedIds);
    // 2D cloud of copies of the points (z = 0); the caller's vector is emptied.
    explicit PointCloud(std::vector<Numerix::PointT<double, 2>>& points);
    // Copy with the same slots, ids and deleted marks; attributes on request.
    PointCloud(const PointCloudI& source, bool copyAttributes);
    // Copies of the listed points, in list order, with ids 0 to n - 1.
    PointCloud(const PointCloudI& source, const std::vector<std::int32_t>& pointIds, bool copyAttributes);
    ~PointCloud() override;

    PointCloud(const PointCloud&) = delete;
    PointCloud& operator=(const PointCloud&) = delete;

    bool getPoint(std::int32_t index, Point3& point) const override;
    std::int32_t getNumberOfPoints() const override;
    int getDimension() const override;
    bool isEffectivePoint(std::int32_t pointId) const override;
    int getNumberOfEffectivePoints() const override;
    int getNextPoint(std::int32_t& position) const override;
    int getAllIdOfPoint(std::vector<std::int32_t>& ids) const override;
    const std::vector<Point3>& getPointArray() const override;
    const double* getPointerOfPoint(std::int32_t pointId) const override;
    int getCoordinatesOfPoint(std::int32_t pointId, double* coordinates, bool check) const override;
    int setCoordinatesOfPoint(std::int32_t pointId, const Point3& point, bool check) override;
    int getAllPoints(std::vector<Point3>& points, bool effectiveOnly) const override;
    int createPoint(const double* coordinates, std::int32_t& pointId, std::int32_t attributeTemplate) override;
    int createPoint(const double* point, std::int32_t& pointId, double tolerance,
                    std::int32_t attributeTemplate) override;
    int movePoint(const double* translation, std::int32_t pointId) override;
    int movePoint(const Numerix::Matrix3& matrix, std::int32_t pointId) override;
    int movePoint(const Numerix::Matrix4& matrix, std::int32_t pointId) override;
    int movePoint(const AffineMatrix& matrix, std::int32_t pointId) override;
    int movePoints(const Numerix::Matrix3& matrix) override;
    int movePoints(const Numerix::Matrix4& matrix) override;
    int movePoints(const AffineMatrix& matrix) override;
    int deletePoint(std::int32_t pointId, bool check) override;
    int getGravityPoint(const std::vector<std::int32_t>& pointIds, double* gravity, bool skipDeleted) const override;
    int getGravityPoint(double* gravity) const override;
    int searchPointsByAttribute(std::int32_t attributeId, const PointAttributeU& reference,
                                PointAttributePredicate predicate, std::vector<std::int32_t>& pointIds) const override;
    int getNumberOfPointSlots() const override;
    void reserve(int count) override;
    int enableAttribute(std::int32_t attributeId, const PointAttributeU* initialValue = nullptr) override;
    bool hasAttribute() const override;
    bool isEnabledAttribute(std::int32_t attributeId, int* index = nullptr) const override;
    int getAttribute(std::int32_t pointId, std::int32_t attributeId, PointAttributeU& value, bool check) const override;
    int getAttributeByIndex(std::int32_t pointId, int attributeIndex, PointAttributeU& value,
                            bool check) const override;
    int setAttribute(std::int32_t pointId, std::int32_t attributeId, const PointAttributeU& value, bool check) override;
    int setAttributeByIndex(std::int32_t pointId, int attributeIndex, const PointAttributeU& value,
                            bool check) override;
    int setAttributeToAllPoints(std::int32_t attributeId, const PointAttributeU& value) override;
    int setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) override;
    void getAttributeList(std::vector<std::int32_t>& attributeIds,
                          std::vector<PointAttributeU>* initialValues = nullptr) const override;
    int mergePointCloud(const PointCloudI& other, const std::vector<std::int32_t>& pointIds,
                        std::vector<std::int32_t>* newIds, bool copyAttributes) override;
    void clear() override;
    void logData(LoggerI& logger, ELogLevel level, bool withPoints, bool withAttributes) const override;
    void copyPoints(std::vector<Point3>& points, FifoIdSet& deletedPoints) const override;
    void copyAttributes(std::vector<std::int32_t>& attributeIds,
                        std::vector<std::vector<PointAttributeU>>& attributeValues,
                        std::vector<PointAttributeU>& initialValues) const override;

    // Deleted slots, oldest first.
    const FifoIdSet& getDeletedPoints() const { return m_deletedPoints; }
    // Grows with every change of the points or of their slots, so that what
    // is derived from the coordinates can tell that it is out of date.
    std::uint64_t getEditCount() const { return m_edits; }

private:
    bool inRange(std::int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < m_points.size(); }
    bool effective(std::int32_t id) const { return inRange(id) && !m_deletedPoints.contains(id); }

    int m_dimension;
    std::vector<Point3> m_points;
    FifoIdSet m_deletedPoints;
    detail::AttributeTable<PointAttributeU> m_attributes;
    std::uint64_t m_edits = 0;
};

} // namespace Facetta
