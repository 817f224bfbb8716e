#include <facetta/PointCloud.h>

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>

#include <omp.h>

#include "mesh/WorkerThreads.h"

namespace Facetta {

namespace {

// Above this many effective points the centre of gravity is summed in parallel.
constexpr int kParallelGravityThreshold = 9999;

void checkDimension(int dimension) {
    if (dimension != 2 && dimension != 3) throw std::invalid_argument("point cloud dimension must be 2 or 3");
}

// Room for one more element with geometric growth, so that a later push_back
// cannot throw and the element count grows in amortised constant time.
template <typename T>
void prepareAppend(std::vector<T>& v) {
    if (v.size() == v.capacity()) v.reserve(v.capacity() < 16 ? 16 : v.capacity() * 2);
}

PointAttributeU zeroValue() {
    PointAttributeU v;
    std::memset(&v, 0, sizeof v);
    return v;
}

void applyAffine(const double (&m)[4][4], double* p) {
    const double x = p[0], y = p[1], z = p[2];
    p[0] = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    p[1] = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    p[2] = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
}

} // namespace

// ---------------------------------------------------------------- construction

PointCloud::PointCloud(int dimension, int capacity) : m_dimension(dimension) {
    checkDimension(dimension);
    if (capacity < 0) throw std::length_error("negative point cloud capacity");
    m_points.reserve(static_cast<std::size_t>(capacity));
}

PointCloud::PointCloud(std::vector<Point3>& points, int dimension, const std::vector<std::int32_t>* deletedIds)
    : m_dimension(dimension) {
    checkDimension(dimension);
    if (deletedIds) {
        for (std::int32_t id : *deletedIds)
            if (id < 0 || static_cast<std::size_t>(id) >= points.size())
                throw std::out_of_range("deleted point id outside the cloud");
        m_deletedPoints.reserve(deletedIds->size());
        for (std::int32_t id : *deletedIds) m_deletedPoints.insert(id);
    }
    m_points.swap(points);
    points.clear();
}

PointCloud::PointCloud(std::vector<Numerix::PointT<double, 2>>& points) : m_dimension(2) {
    m_points.reserve(points.size());
    for (const auto& p : points) m_points.emplace_back(p[0], p[1], 0.0);
    points.clear();
}

PointCloud::PointCloud(const PointCloudI& source, bool copyAttributes) : m_dimension(source.getDimension()) {
    checkDimension(m_dimension);
    source.copyPoints(m_points, m_deletedPoints);
    if (copyAttributes) {
        source.copyAttributes(m_attributes.ids, m_attributes.values, m_attributes.initialValues);
        if (m_attributes.values.size() != m_attributes.ids.size() ||
            m_attributes.initialValues.size() != m_attributes.ids.size())
            throw std::runtime_error("inconsistent point attributes");
        for (const auto& table : m_attributes.values)
            if (table.size() != m_points.size()) throw std::runtime_error("inconsistent point attribute table");
    }
}

PointCloud::PointCloud(const PointCloudI& source, const std::vector<std::int32_t>& pointIds, bool copyAttributes)
    : m_dimension(source.getDimension()) {
    checkDimension(m_dimension);
    const std::vector<Point3>& sourcePoints = source.getPointArray();
    m_points.reserve(pointIds.size());
    for (std::int32_t id : pointIds) {
        if (id < 0 || static_cast<std::size_t>(id) >= sourcePoints.size())
            throw std::out_of_range("point id outside the source cloud");
        const Point3& p = sourcePoints[static_cast<std::size_t>(id)];
        m_points.emplace_back(p[0], p[1], m_dimension == 3 ? p[2] : 0.0);
    }
    if (copyAttributes) {
        source.getAttributeList(m_attributes.ids, &m_attributes.initialValues);
        m_attributes.values.assign(m_attributes.ids.size(), std::vector<PointAttributeU>(pointIds.size(), zeroValue()));
        for (std::size_t a = 0; a < m_attributes.ids.size(); ++a) {
            std::vector<PointAttributeU>& table = m_attributes.values[a];
            for (std::size_t i = 0; i < pointIds.size(); ++i)
                if (source.getAttribute(pointIds[i], m_attributes.ids[a], table[i], false) != 0)
                    throw std::runtime_error("point attribute cannot be read");
        }
    }
}

PointCloud::~PointCloud() = default;

// ---------------------------------------------------------------- points

bool PointCloud::getPoint(std::int32_t index, Point3& point) const {
    if (!inRange(index)) return false;
    point = m_points[static_cast<std::size_t>(index)];
    return true;
}

std::int32_t PointCloud::getNumberOfPoints() const { return static_cast<std::int32_t>(m_points.size()); }

int PointCloud::getDimension() const { return m_dimension; }

bool PointCloud::isEffectivePoint(std::int32_t pointId) const { return effective(pointId); }

int PointCloud::getNumberOfEffectivePoints() const {
    return static_cast<int>(m_points.size() - m_deletedPoints.size());
}

int PointCloud::getNextPoint(std::int32_t& position) const {
    const std::int32_t n = getNumberOfPoints();
    if (position >= n) return 1;
    // A position below -1 restarts from the first slot rather than naming a
    // negative id as effective.
    do {
        ++position;
    } while (position < n && (position < 0 || m_deletedPoints.contains(position)));
    return position >= n ? 1 : 0;
}

int PointCloud::getAllIdOfPoint(std::vector<std::int32_t>& ids) const {
    try {
        ids.clear();
        ids.reserve(static_cast<std::size_t>(getNumberOfEffectivePoints()));
        const std::int32_t n = getNumberOfPoints();
        if (m_deletedPoints.empty()) {
            for (std::int32_t i = 0; i < n; ++i) ids.push_back(i);
        } else {
            for (std::int32_t i = 0; i < n; ++i)
                if (!m_deletedPoints.contains(i)) ids.push_back(i);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -9;
    }
}

const std::vector<PointCloud::Point3>& PointCloud::getPointArray() const { return m_points; }

const double* PointCloud::getPointerOfPoint(std::int32_t pointId) const {
    return inRange(pointId) ? m_points[static_cast<std::size_t>(pointId)].data() : nullptr;
}

int PointCloud::getCoordinatesOfPoint(std::int32_t pointId, double* coordinates, bool check) const {
    // Out-of-range ids are refused even unchecked: they would read past the array.
    if (!coordinates || !inRange(pointId)) return -1;
    if (check && m_deletedPoints.contains(pointId)) return -1;
    const double* p = m_points[static_cast<std::size_t>(pointId)].data();
    coordinates[0] = p[0];
    coordinates[1] = p[1];
    if (m_dimension == 3) coordinates[2] = p[2];
    return 0;
}

int PointCloud::setCoordinatesOfPoint(std::int32_t pointId, const Point3& point, bool check) {
    ++m_edits;
    if (!inRange(pointId)) return -1;
    if (check && m_deletedPoints.contains(pointId)) return -1;
    m_points[static_cast<std::size_t>(pointId)] = point;
    return 0;
}

int PointCloud::getAllPoints(std::vector<Point3>& points, bool effectiveOnly) const {
    try {
        if (effectiveOnly && !m_deletedPoints.empty()) {
            points.clear();
            points.reserve(static_cast<std::size_t>(getNumberOfEffectivePoints()));
            for (std::size_t i = 0; i < m_points.size(); ++i)
                if (!m_deletedPoints.contains(static_cast<std::int32_t>(i))) points.push_back(m_points[i]);
        } else if (&points != &m_points) {
            points = m_points;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -9;
    }
}

int PointCloud::createPoint(const double* coordinates, std::int32_t& pointId, std::int32_t attributeTemplate) {
    ++m_edits;
    pointId = -1;
    if (!coordinates) return -1;
    if (!m_deletedPoints.empty()) {
        const std::int32_t id = m_deletedPoints.popOldest();
        double* p = m_points[static_cast<std::size_t>(id)].data();
        for (int i = 0; i < m_dimension; ++i) p[i] = coordinates[i];
        m_attributes.fillSlot(id, inRange(attributeTemplate) ? attributeTemplate : -1);
        pointId = id;
        return 0;
    }
    try {
        prepareAppend(m_points);
        for (auto& table : m_attributes.values) prepareAppend(table);
    } catch (const std::bad_alloc&) {
        return -9;
    }
    const std::int32_t id = getNumberOfPoints();
    Point3 p;
    for (int i = 0; i < m_dimension; ++i) p[i] = coordinates[i];
    m_points.push_back(p);
    // The template must name a slot that existed before this one.
    m_attributes.fillSlot(id, attributeTemplate != id && inRange(attributeTemplate) ? attributeTemplate : -1);
    pointId = id;
    return 0;
}

int PointCloud::createPoint(const double* point, std::int32_t& pointId, double tolerance,
                            std::int32_t attributeTemplate) {
    ++m_edits;
    pointId = -1;
    if (!point || !(tolerance >= 0.0)) return -1;
    if (m_dimension != 2 && m_dimension != 3) return -9;
    const double tol2 = tolerance * tolerance;
    const std::size_t n = m_points.size();
    const bool anyDeleted = !m_deletedPoints.empty();
    for (std::size_t i = 0; i < n; ++i) {
        if (anyDeleted && m_deletedPoints.contains(static_cast<std::int32_t>(i))) continue;
        const double* q = m_points[i].data();
        const double dx = q[0] - point[0], dy = q[1] - point[1];
        double d2 = dx * dx + dy * dy;
        if (m_dimension == 3) {
            const double dz = q[2] - point[2];
            d2 += dz * dz;
        }
        if (d2 <= tol2) {
            pointId = static_cast<std::int32_t>(i);
            return 0;
        }
    }
    return createPoint(point, pointId, attributeTemplate);
}

int PointCloud::movePoint(const double* translation, std::int32_t pointId) {
    ++m_edits;
    if (!translation || !effective(pointId) || m_dimension != 3) return -1;
    double* p = m_points[static_cast<std::size_t>(pointId)].data();
    p[0] += translation[0];
    p[1] += translation[1];
    p[2] += translation[2];
    return 0;
}

int PointCloud::movePoint(const Numerix::Matrix3& matrix, std::int32_t pointId) {
    ++m_edits;
    if (!effective(pointId) || m_dimension != 2) return -1;
    double* p = m_points[static_cast<std::size_t>(pointId)].data();
    return Numerix::MathematicalOperator::movePoint(p, matrix, p) < 0 ? -9 : 0;
}

int PointCloud::movePoint(const Numerix::Matrix4& matrix, std::int32_t pointId) {
    ++m_edits;
    if (!effective(pointId) || m_dimension != 3) return -1;
    double* p = m_points[static_cast<std::size_t>(pointId)].data();
    return Numerix::MathematicalOperator::movePoint(p, matrix, p) < 0 ? -9 : 0;
}

int PointCloud::movePoint(const AffineMatrix& matrix, std::int32_t pointId) {
    ++m_edits;
    if (!effective(pointId) || m_dimension != 3) return -1;
    applyAffine(matrix, m_points[static_cast<std::size_t>(pointId)].data());
    return 0;
}

int PointCloud::movePoints(const Numerix::Matrix3& matrix) {
    ++m_edits;
    if (m_points.empty() || m_dimension != 2) return -1;
    for (Point3& p : m_points)
        if (Numerix::MathematicalOperator::movePoint(p.data(), matrix, p.data()) < 0) return -9;
    return 0;
}

int PointCloud::movePoints(const Numerix::Matrix4& matrix) {
    ++m_edits;
    if (m_points.empty() || m_dimension != 3) return -1;
    for (Point3& p : m_points)
        if (Numerix::MathematicalOperator::movePoint(p.data(), matrix, p.data()) < 0) return -9;
    return 0;
}

int PointCloud::movePoints(const AffineMatrix& matrix) {
    ++m_edits;
    if (m_points.empty() || m_dimension != 3) return -1;
    for (Point3& p : m_points) applyAffine(matrix, p.data());
    return 0;
}

int PointCloud::deletePoint(std::int32_t pointId, bool check) {
    ++m_edits;
    // Refused without the check flag too: an id outside the slots would
    // corrupt the effective count.
    (void)check;
    if (!inRange(pointId)) return -1;
    try {
        m_deletedPoints.insert(pointId);
    } catch (const std::bad_alloc&) {
        return -9;
    }
    return 0;
}

int PointCloud::getGravityPoint(const std::vector<std::int32_t>& pointIds, double* gravity, bool skipDeleted) const {
    if (pointIds.empty()) return -9;
    if (!gravity) return -1;
    for (int i = 0; i < m_dimension; ++i) gravity[i] = 0.0;
    double sum[3] = {0.0, 0.0, 0.0};
    std::size_t used = 0;
    for (std::int32_t id : pointIds) {
        // Ids outside the slots are refused rather than read past the array.
        if (!inRange(id)) return -1;
        if (skipDeleted && m_deletedPoints.contains(id)) continue;
        const double* p = m_points[static_cast<std::size_t>(id)].data();
        for (int i = 0; i < m_dimension; ++i) sum[i] += p[i];
        ++used;
    }
    if (used == 0) return -9;
    for (int i = 0; i < m_dimension; ++i) gravity[i] = sum[i] / static_cast<double>(used);
    return 0;
}

int PointCloud::getGravityPoint(double* gravity) const {
    const int count = getNumberOfEffectivePoints();
    if (count <= 0 || !gravity) return -1;
    const std::int64_t n = static_cast<std::int64_t>(m_points.size());
    const bool anyDeleted = !m_deletedPoints.empty();
    double sum[3] = {0.0, 0.0, 0.0};
    if (count > kParallelGravityThreshold) {
        // One partial sum per thread over an equal contiguous share of the
        // slots, added in thread order: the result does not depend on timing.
        const int maxThreads = openMpThreads();
        std::vector<Point3> partial(static_cast<std::size_t>(maxThreads));
#pragma omp parallel num_threads(maxThreads)
        {
            const int t = omp_get_thread_num();
            const int nt = omp_get_num_threads();
            const std::int64_t begin = n * t / nt, end = n * (t + 1) / nt;
            Point3 s;
            for (std::int64_t i = begin; i < end; ++i) {
                if (anyDeleted && m_deletedPoints.contains(static_cast<std::int32_t>(i))) continue;
                s += m_points[static_cast<std::size_t>(i)];
            }
            partial[static_cast<std::size_t>(t)] = s;
        }
        for (const Point3& s : partial)
            for (int i = 0; i < 3; ++i) sum[i] += s[i];
    } else {
        for (std::int64_t i = 0; i < n; ++i) {
            if (anyDeleted && m_deletedPoints.contains(static_cast<std::int32_t>(i))) continue;
            const double* p = m_points[static_cast<std::size_t>(i)].data();
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
        }
    }
    for (int i = 0; i < m_dimension; ++i) gravity[i] = sum[i] / static_cast<double>(count);
    return 0;
}

// ---------------------------------------------------------------- attributes

int PointCloud::searchPointsByAttribute(std::int32_t attributeId, const PointAttributeU& reference,
                                        PointAttributePredicate predicate, std::vector<std::int32_t>& pointIds) const {
    try {
        pointIds.clear();
        const int a = m_attributes.indexOf(attributeId);
        if (a < 0 || !predicate) return -1;
        const std::vector<PointAttributeU>& table = m_attributes.values[static_cast<std::size_t>(a)];
        const std::size_t n = m_points.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (m_deletedPoints.contains(static_cast<std::int32_t>(i))) continue;
            if (predicate(table[i], reference)) pointIds.push_back(static_cast<std::int32_t>(i));
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -9;
    }
}

int PointCloud::getNumberOfPointSlots() const { return static_cast<int>(m_points.size()); }

void PointCloud::reserve(int count) {
    if (count <= 0) return;
    m_points.reserve(static_cast<std::size_t>(count));
    m_attributes.reserve(static_cast<std::size_t>(count));
}

int PointCloud::enableAttribute(std::int32_t attributeId, const PointAttributeU* initialValue) {
    return m_attributes.enable(attributeId, initialValue ? *initialValue : zeroValue(), m_points.size());
}

bool PointCloud::hasAttribute() const { return !m_attributes.empty(); }

bool PointCloud::isEnabledAttribute(std::int32_t attributeId, int* index) const {
    const int a = m_attributes.indexOf(attributeId);
    if (a < 0) return false;
    if (index) *index = a;
    return true;
}

int PointCloud::getAttribute(std::int32_t pointId, std::int32_t attributeId, PointAttributeU& value,
                             bool check) const {
    const int a = m_attributes.indexOf(attributeId);
    if (a < 0) return -15;
    return getAttributeByIndex(pointId, a, value, check);
}

int PointCloud::getAttributeByIndex(std::int32_t pointId, int attributeIndex, PointAttributeU& value,
                                    bool check) const {
    if (!m_attributes.isIndex(attributeIndex)) return -15;
    if (!inRange(pointId) || (check && m_deletedPoints.contains(pointId))) return -1;
    value = m_attributes.at(attributeIndex, pointId);
    return 0;
}

int PointCloud::setAttribute(std::int32_t pointId, std::int32_t attributeId, const PointAttributeU& value,
                             bool check) {
    const int a = m_attributes.indexOf(attributeId);
    if (a < 0) return -16;
    return setAttributeByIndex(pointId, a, value, check);
}

int PointCloud::setAttributeByIndex(std::int32_t pointId, int attributeIndex, const PointAttributeU& value,
                                    bool check) {
    if (!m_attributes.isIndex(attributeIndex)) return -15;
    if (!inRange(pointId) || (check && m_deletedPoints.contains(pointId))) return -1;
    m_attributes.at(attributeIndex, pointId) = value;
    return 0;
}

int PointCloud::setAttributeToAllPoints(std::int32_t attributeId, const PointAttributeU& value) {
    return m_attributes.setAll(attributeId, value);
}

int PointCloud::setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) {
    return m_attributes.setInitialValue(attributeId, value);
}

void PointCloud::getAttributeList(std::vector<std::int32_t>& attributeIds,
                                  std::vector<PointAttributeU>* initialValues) const {
    m_attributes.list(attributeIds, initialValues);
}

int PointCloud::mergePointCloud(const PointCloudI& other, const std::vector<std::int32_t>& pointIds,
                                std::vector<std::int32_t>* newIds, bool copyAttributes) {
    ++m_edits;
    if (other.getDimension() != m_dimension) return -1;
    if (newIds) newIds->clear();
    try {
        std::vector<std::int32_t> common;
        if (copyAttributes) {
            std::vector<std::int32_t> otherIds;
            other.getAttributeList(otherIds);
            for (std::int32_t id : otherIds)
                if (m_attributes.indexOf(id) >= 0) common.push_back(id);
        }
        reserve(getNumberOfEffectivePoints() + static_cast<int>(pointIds.size()));
        if (newIds) newIds->reserve(pointIds.size());
        for (std::int32_t id : pointIds) {
            double c[3] = {0.0, 0.0, 0.0};
            int status = other.getCoordinatesOfPoint(id, c, false);
            if (status != 0) return status < 0 ? status : -9;
            std::int32_t newId = -1;
            status = createPoint(c, newId, -1);
            if (status != 0) return status;
            if (newIds) newIds->push_back(newId);
            for (std::int32_t attr : common) {
                PointAttributeU v;
                status = other.getAttribute(id, attr, v, false);
                if (status == 0) status = setAttribute(newId, attr, v, false);
                if (status != 0) return status;
            }
        }
    } catch (const std::bad_alloc&) {
        return -9;
    }
    return 0;
}

void PointCloud::clear() {
    ++m_edits;
    m_deletedPoints.clear();
    m_points.clear();
    m_attributes.clear();
}

void PointCloud::logData(LoggerI& logger, ELogLevel level, bool withPoints, bool withAttributes) const {
    try {
        logger.printLine(level, L"--- begin log PointCloud datas ---");
        logger.printLine(level, L"\tnumber of efective point: %d", getNumberOfEffectivePoints());
        const std::size_t n = m_points.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (m_deletedPoints.contains(static_cast<std::int32_t>(i))) continue;
            logger.printLine(level, L"\tpoint id : %d", static_cast<int>(i));
            if (withPoints) {
                const Point3& p = m_points[i];
                logger.printLine(level, L"\tpoint : %.4f, %.4f, %.4f", p[0], p[1], p[2]);
            }
            if (withAttributes) {
                for (std::size_t a = 0; a < m_attributes.ids.size(); ++a) {
                    const PointAttributeU& v = m_attributes.values[a][i];
                    logger.printLine(level, L"\tattribute id : %d, value = %d or %.4f", m_attributes.ids[a], v.iValue,
                                     v.dValue);
                }
            }
        }
        logger.printLine(level, L"--- end log PointCloud datas ---");
    } catch (...) {
        // A dump is best effort: running out of memory ends it early.
    }
}

void PointCloud::copyPoints(std::vector<Point3>& points, FifoIdSet& deletedPoints) const {
    if (&points != &m_points) points = m_points;
    if (&deletedPoints != &m_deletedPoints) deletedPoints = m_deletedPoints;
}

void PointCloud::copyAttributes(std::vector<std::int32_t>& attributeIds,
                                std::vector<std::vector<PointAttributeU>>& attributeValues,
                                std::vector<PointAttributeU>& initialValues) const {
    m_attributes.copyTo(attributeIds, attributeValues, initialValues);
}

} // namespace Facetta
