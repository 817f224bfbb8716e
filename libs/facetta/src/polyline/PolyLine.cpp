#include "polyline/PolyLine.h"

#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

PolyLine::PolyLine(const double* tolerance, int dimension, int capacity) : m_dimension(dimension) {
    if (tolerance) {
        m_tolerance[0] = tolerance[0];
        m_tolerance[1] = tolerance[1];
    }
    m_cloud = PointCloudFactory::createPointCloud(dimension, capacity);
    if (!m_cloud) throw std::bad_alloc();
}

PolyLine::PolyLine(const PolyLineI& source, bool copyAttributes) {
    if (const auto* line = dynamic_cast<const PolyLine*>(&source)) {
        m_ids = line->m_ids;
        m_dimension = line->m_dimension;
        m_tolerance[0] = line->m_tolerance[0];
        m_tolerance[1] = line->m_tolerance[1];
        m_cloud = PointCloudFactory::createPointCloud(*line->m_cloud, copyAttributes);
    } else {
        if (source.getIdsOfPoints(m_ids) < 0) throw std::bad_exception();
        source.getTolerance(m_tolerance);
        m_dimension = source.getDimension();
        const PointCloudI* cloud = source.getPointCloudI();
        if (!cloud) throw std::bad_exception();
        m_cloud = PointCloudFactory::createPointCloud(*cloud, copyAttributes);
    }
    if (!m_cloud) throw std::bad_alloc();
}

PolyLine::PolyLine(const double* tolerance, PointCloudI*& cloud, const std::vector<std::int32_t>& ids, TakeOver)
    : m_ids(ids), m_cloud(cloud) {
    if (!cloud) throw std::bad_exception();
    if (tolerance) {
        m_tolerance[0] = tolerance[0];
        m_tolerance[1] = tolerance[1];
    }
    m_dimension = cloud->getDimension();
    cloud = nullptr;
}

PolyLine::PolyLine(const double* tolerance, PointCloudI* cloud, const std::vector<std::int32_t>& ids)
    : m_ids(ids), m_referenceOnly(true), m_cloud(cloud) {
    if (!cloud) throw std::bad_exception();
    if (tolerance) {
        m_tolerance[0] = tolerance[0];
        m_tolerance[1] = tolerance[1];
    }
    m_dimension = cloud->getDimension();
}

PolyLine::~PolyLine() {
    if (!m_referenceOnly) delete m_cloud;
}

int PolyLine::read(std::int32_t id, Point3& point, bool check) const {
    double xyz[3] = {0.0, 0.0, 0.0};
    const int status = m_cloud->getCoordinatesOfPoint(id, xyz, check);
    if (status == 0) point = Point3(xyz);
    return status;
}

int PolyLine::coincide(const Point3& a, const Point3& b) const {
    double d2 = 0.0;
    if (m_dimension == 2) {
        d2 = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
    } else if (m_dimension == 3) {
        d2 = a.squaredDistance(b);
    } else {
        return -9;
    }
    return m_tolerance[0] * m_tolerance[0] > d2 ? 1 : 0;
}

int PolyLine::coincideWithId(const double* coordinates, std::int32_t id) const {
    Point3 stored;
    const int status = read(id, stored, true);
    if (status != 0) return status < 0 ? status : -status;
    Point3 given;
    for (int i = 0; i < std::min(m_dimension, 3); ++i) given[i] = coordinates[i];
    return coincide(given, stored);
}

bool PolyLine::meets(const Point3& a, const Point3& b) const {
    const int c = coincide(a, b);
    if (c != 0) return c == 1;
    // Ends at exactly one place meet whatever the tolerance: with a zero
    // tolerance nothing would coincide and pieces cut from one line could
    // never be joined again.
    for (int k = 0; k < m_dimension; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

bool PolyLine::isEndPointsCoincident() const {
    if (m_ids.size() < 2 || (m_dimension != 2 && m_dimension != 3)) return false;
    Point3 a, b;
    if (read(m_ids.front(), a, true) != 0 || read(m_ids.back(), b, true) != 0) return false;
    return coincide(a, b) == 1;
}

int PolyLine::createPoint(const double* coordinates, std::int32_t& id) {
    return m_cloud->createPoint(coordinates, id, -1);
}

int PolyLine::getDimension() const { return m_dimension; }

int PolyLine::getNumberOfPoints() const { return static_cast<int>(m_ids.size()) - (isClosed() ? 1 : 0); }

int PolyLine::getCoordinatesOfPoint(int index, Point3& point, bool check) const {
    if (!isValidIndex(index)) return -1;
    return read(m_ids[static_cast<std::size_t>(index)], point, check);
}

int PolyLine::getCoordinates(std::vector<double>& coordinates, bool append, bool check) const {
    if (!append) coordinates.clear();
    const int n = getNumberOfPoints();
    for (int i = 0; i < n; ++i) {
        Point3 p;
        const int status = read(m_ids[static_cast<std::size_t>(i)], p, check);
        if (status != 0) return status;
        for (int k = 0; k < m_dimension && k < 3; ++k) coordinates.push_back(p[k]);
    }
    return isClosed() ? 1 : 0;
}

int PolyLine::getPoints(std::vector<Point3>& points, bool append, bool check) const {
    if (!append) points.clear();
    const int n = getNumberOfPoints();
    for (int i = 0; i < n; ++i) {
        Point3 p;
        const int status = read(m_ids[static_cast<std::size_t>(i)], p, check);
        if (status != 0) return status;
        points.push_back(p);
    }
    return isClosed() ? 1 : 0;
}

int PolyLine::getIdsOfPoints(std::vector<std::int32_t>& ids) const {
    ids = m_ids;
    return isClosed() ? 1 : 0;
}

int PolyLine::insertPoint(int index, const double* coordinates, bool check) {
    if (!isValidIndex(index) || !coordinates) return -1;
    const auto count = static_cast<int>(m_ids.size());
    if (check) {
        if (count >= 2) {
            const bool atStart = index == 0;
            const bool atEnd = index == count - 1;
            int c = 0;
            if (atStart) {
                c = coincideWithId(coordinates, m_ids.back());
                if (c < 0) return c;
            }
            if (c == 0 && atEnd) {
                c = coincideWithId(coordinates, m_ids.front());
                if (c < 0) return c;
            }
            if (c == 1) {
                m_ids.push_back(m_ids.front());
                return 0;
            }
        }
        for (int k = index; k <= index + 1 && k < count; ++k) {
            const int c = coincideWithId(coordinates, m_ids[static_cast<std::size_t>(k)]);
            if (c < 0) return c;
            if (c == 1) return -1;
        }
    }
    m_ids.insert(m_ids.begin() + index, m_ids[static_cast<std::size_t>(index)]);
    std::int32_t id = -1;
    const int status = createPoint(coordinates, id);
    if (status == 0) m_ids[static_cast<std::size_t>(index)] = id;
    return status;
}

int PolyLine::addPoint(const double* coordinates, bool check) {
    if (isClosed() || !coordinates) return -1;
    if (check && !m_ids.empty()) {
        int c = coincideWithId(coordinates, m_ids.back());
        if (c < 0) return c;
        if (c == 1) return -1;
        if (m_ids.size() >= 2) {
            c = coincideWithId(coordinates, m_ids.front());
            if (c < 0) return c;
            if (c == 1) {
                m_ids.push_back(m_ids.front());
                return 0;
            }
        }
    }
    std::int32_t id = -1;
    const int status = createPoint(coordinates, id);
    if (status == 0) m_ids.push_back(id);
    return status;
}

int PolyLine::setCoordinatesOfPoint(int index, const double* coordinates, bool check) {
    if (!isValidIndex(index) || !coordinates) return -1;
    Point3 p;
    for (int k = 0; k < std::min(m_dimension, 3); ++k) p[k] = coordinates[k];
    return m_cloud->setCoordinatesOfPoint(m_ids[static_cast<std::size_t>(index)], p, check);
}

int PolyLine::deletePoint(int index, bool check) {
    if (m_ids.empty()) return -1;
    if (check ? !isValidIndex(index) : (index < 0 || index >= static_cast<int>(m_ids.size()))) return -1;
    const bool wasClosed = isClosed();
    if (!m_referenceOnly) {
        const int status = m_cloud->deletePoint(m_ids[static_cast<std::size_t>(index)], true);
        if (status != 0) return status;
    }
    const std::size_t before = m_ids.size();
    m_ids.erase(m_ids.begin() + index);
    if (wasClosed && before >= 3 && index == 0) m_ids.back() = m_ids.front();
    return 0;
}

void PolyLine::clear() {
    m_ids.clear();
    if (!m_referenceOnly) m_cloud->clear();
}

int PolyLine::join(const PolyLineI& other, bool copyAttributes) {
    if (isClosed() || other.isClosed()) return -1;
    std::vector<std::int32_t> otherIds;
    int status = other.getIdsOfPoints(otherIds);
    if (status < 0) return status;
    if (m_ids.empty() || otherIds.empty()) return -1;
    Point3 a0, a1, b0, b1;
    if ((status = read(m_ids.front(), a0, false)) != 0) return status;
    if ((status = read(m_ids.back(), a1, false)) != 0) return status;
    if ((status = other.getCoordinatesOfPoint(0, b0, false)) != 0) return status;
    if ((status = other.getCoordinatesOfPoint(static_cast<int>(otherIds.size()) - 1, b1, false)) != 0) return status;
    int mode = 0;
    if (meets(a1, b0)) mode = 1;
    else if (meets(a1, b1)) mode = 2;
    else if (meets(a0, b0)) mode = 3;
    else if (meets(a0, b1)) mode = 4;
    else return -1;
    std::vector<std::int32_t> copied;
    if (mode == 1 || mode == 3) copied.assign(otherIds.begin() + 1, otherIds.end());
    else copied.assign(otherIds.begin(), otherIds.end() - 1);
    std::vector<std::int32_t> newIds;
    const PointCloudI* otherCloud = other.getPointCloudI();
    if (!otherCloud) return -1;
    status = m_cloud->mergePointCloud(*otherCloud, copied, &newIds, copyAttributes);
    if (status < 0) return status;
    switch (mode) {
    case 1: m_ids.insert(m_ids.end(), newIds.begin(), newIds.end()); break;
    case 2: m_ids.insert(m_ids.end(), newIds.rbegin(), newIds.rend()); break;
    case 3: m_ids.insert(m_ids.begin(), newIds.rbegin(), newIds.rend()); break;
    default: m_ids.insert(m_ids.begin(), newIds.begin(), newIds.end()); break;
    }
    Point3 first, last;
    if (m_ids.size() >= 2 && read(m_ids.front(), first, true) == 0 && read(m_ids.back(), last, true) == 0 &&
        meets(first, last) && m_cloud->deletePoint(m_ids.back(), true) == 0)
        m_ids.back() = m_ids.front();
    return 0;
}

int PolyLine::insertPointAndSplit(int index, const double* coordinates, PolyLineI*& piece) {
    const int status = insertPoint(index, coordinates, true);
    if (status != 0) return status;
    return split(index + 1, piece, true);
}

PolyLine* PolyLine::makePiece(const std::vector<std::int32_t>& ids, bool copyAttributes) const {
    try {
        PointCloudI* cloud = PointCloudFactory::createPointCloud(*m_cloud, ids, copyAttributes);
        if (!cloud) return nullptr;
        try {
            std::vector<std::int32_t> dense(ids.size());
            for (std::size_t i = 0; i < dense.size(); ++i) dense[i] = static_cast<std::int32_t>(i);
            return new PolyLine(m_tolerance, cloud, dense, TakeOver{});
        } catch (...) {
            delete cloud;
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}

int PolyLine::split(const std::vector<int>& indices, std::vector<PolyLineI*>& pieces, bool copyAttributes) {
    if (indices.empty()) return -1;
    for (int i : indices)
        if (!isValidIndex(i)) return -1;
    pieces.clear();
    if (indices.size() == 1) {
        PolyLineI* piece = nullptr;
        const int status = split(indices.front(), piece, copyAttributes);
        if (piece) pieces.push_back(piece);
        return status;
    }
    std::vector<int> s(indices);
    std::sort(s.begin(), s.end());
    for (std::size_t k = 1; k < s.size(); ++k) {
        PolyLine* piece = makePiece(std::vector<std::int32_t>(m_ids.begin() + s[k - 1], m_ids.begin() + s[k] + 1),
                                    copyAttributes);
        if (!piece) return -10;
        pieces.push_back(piece);
    }
    const int last = static_cast<int>(m_ids.size()) - 1;
    if (!isClosed()) {
        if (s.back() < last) {
            PolyLine* piece =
                makePiece(std::vector<std::int32_t>(m_ids.begin() + s.back(), m_ids.end()), copyAttributes);
            if (!piece) return -10;
            pieces.push_back(piece);
        }
        for (int i = s.front() + 1; i <= last; ++i) {
            const int status = m_cloud->deletePoint(m_ids[static_cast<std::size_t>(i)], true);
            if (status != 0) return status;
        }
        m_ids.resize(static_cast<std::size_t>(s.front()) + 1);
    } else {
        for (int i = s.front() + 1; i < s.back(); ++i) {
            const int status = m_cloud->deletePoint(m_ids[static_cast<std::size_t>(i)], true);
            if (status != 0) return status;
        }
        std::vector<std::int32_t> kept(m_ids.begin() + s.back(), m_ids.end());
        kept.insert(kept.end(), m_ids.begin() + 1, m_ids.begin() + s.front() + 1);
        m_ids.swap(kept);
    }
    return 0;
}

int PolyLine::split(int index, PolyLineI*& piece, bool copyAttributes) {
    if (!isValidIndex(index)) return -1;
    const int last = static_cast<int>(m_ids.size()) - 1;
    if (!isClosed()) {
        if (index == last) return -1;
        PolyLine* tail = makePiece(std::vector<std::int32_t>(m_ids.begin() + index, m_ids.end()), copyAttributes);
        if (!tail) return -10;
        piece = tail;
        for (int i = index + 1; i <= last; ++i) {
            const int status = m_cloud->deletePoint(m_ids[static_cast<std::size_t>(i)], true);
            if (status != 0) return status;
        }
        m_ids.resize(static_cast<std::size_t>(index) + 1);
        return 0;
    }
    // Opening a closed ring at the index.
    const int n = last;  // distinct points
    const int start = index % n;
    Point3 p;
    int status = read(m_ids[static_cast<std::size_t>(start)], p, true);
    if (status != 0) return status;
    std::vector<std::int32_t> opened;
    opened.reserve(static_cast<std::size_t>(n) + 1);
    for (int k = 0; k < n; ++k) opened.push_back(m_ids[static_cast<std::size_t>((start + k) % n)]);
    std::int32_t id = -1;
    status = createPoint(p.data(), id);
    if (status != 0) return status;
    opened.push_back(id);
    m_ids.swap(opened);
    return 0;
}

void PolyLine::reset(const double* tolerance) {
    if (tolerance) {
        m_tolerance[0] = tolerance[0];
        m_tolerance[1] = tolerance[1];
    }
    clear();
}

bool PolyLine::isClosed() const { return m_ids.size() >= 2 && m_ids.back() == m_ids.front(); }

bool PolyLine::close() {
    if (isEndPointsCoincident()) {
        if (m_cloud->deletePoint(m_ids.back(), true) != 0) return false;
        m_ids.back() = m_ids.front();
    } else if (!m_ids.empty()) {
        m_ids.push_back(m_ids.front());
    }
    return true;
}

void PolyLine::getTolerance(double* tolerance) const {
    if (!tolerance) return;
    tolerance[0] = m_tolerance[0];
    tolerance[1] = m_tolerance[1];
}

bool PolyLine::isValidIndex(int index) const { return index >= 0 && index <= static_cast<int>(m_ids.size()) - 1; }

int PolyLine::reverse() {
    std::reverse(m_ids.begin(), m_ids.end());
    return 0;
}

int PolyLine::getOrientation(int& orientation) const {
    if (m_dimension != 2) return -14;
    const int n = getNumberOfPoints();
    if (n < 1) {
        orientation = 1;
        return 0;
    }
    std::vector<Point3> points;
    const int status = getPoints(points, false, true);
    if (status < 0) return status;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const Point3& a = points[static_cast<std::size_t>(i)];
        const Point3& b = points[static_cast<std::size_t>((i + 1) % n)];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    orientation = sum < 0.0 ? 0 : 1;
    return 0;
}

int PolyLine::sumLengths(double& length) const {
    length = 0.0;
    if (m_ids.size() < 2) return 0;
    int result = 0;
    if (m_dimension != 2 && m_dimension != 3) result = -9;
    Point3 previous;
    int status = read(m_ids.front(), previous, true);
    if (status < 0) return status;
    for (std::size_t i = 1; i < m_ids.size(); ++i) {
        Point3 current;
        status = read(m_ids[i], current, true);
        if (status < 0) return status;
        const Point3 d = current - previous;
        length += m_dimension == 2 ? std::sqrt(d[0] * d[0] + d[1] * d[1]) : d.length();
        previous = current;
    }
    return result;
}

int PolyLine::getLength(double& length) const { return sumLengths(length); }

int PolyLine::getAverageSegmentLength(double& length) const {
    length = 0.0;
    if (m_ids.size() < 2) return 0;
    const int status = sumLengths(length);
    length /= static_cast<double>(m_ids.size() - 1);
    return status;
}

int PolyLine::subdivideByLength(double length) {
    if (m_ids.size() < 2) return -1;
    std::vector<std::int32_t> fresh{m_ids.front()};
    Point3 previous;
    int status = read(m_ids.front(), previous, true);
    if (status != 0) return status;
    for (std::size_t i = 1; i < m_ids.size(); ++i) {
        Point3 current;
        status = read(m_ids[i], current, true);
        if (status != 0) return status;
        const double n = length > 0.0 ? std::trunc(current.distance(previous) / length) : 0.0;
        if (n >= 2.0) {
            const auto pieces = static_cast<int>(n);
            double t = 0.0;
            for (int k = 1; k < pieces; ++k) {
                t += 1.0 / n;
                const Point3 p = previous + (current - previous) * t;
                std::int32_t id = -1;
                status = createPoint(p.data(), id);
                if (status != 0) return status;
                fresh.push_back(id);
            }
        }
        fresh.push_back(m_ids[i]);
        previous = current;
    }
    m_ids.swap(fresh);
    return 0;
}

int PolyLine::enableAttribute(std::int32_t attributeId, const PointAttributeU& initialValue) {
    return m_cloud->enableAttribute(attributeId, &initialValue);
}

bool PolyLine::isEnabledAttribute(std::int32_t attributeId) const { return m_cloud->isEnabledAttribute(attributeId); }

int PolyLine::getAttribute(int index, std::int32_t attributeId, PointAttributeU& value, bool check) const {
    if (!isValidIndex(index)) return -1;
    return m_cloud->getAttribute(m_ids[static_cast<std::size_t>(index)], attributeId, value, check);
}

int PolyLine::setAttribute(int index, std::int32_t attributeId, const PointAttributeU& value, bool check) {
    if (!isValidIndex(index)) return -1;
    return m_cloud->setAttribute(m_ids[static_cast<std::size_t>(index)], attributeId, value, check);
}

void PolyLine::getAttributeList(std::vector<std::int32_t>& attributeIds,
                                std::vector<PointAttributeU>& initialValues) const {
    m_cloud->getAttributeList(attributeIds, &initialValues);
}

int PolyLine::setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) {
    return m_cloud->setInitialValueOfAttribute(attributeId, value);
}

const PointCloudI* PolyLine::getPointCloudI() const { return m_cloud; }

PointCloudI* PolyLine::getPointCloudI() { return m_cloud; }

void PolyLine::logData(LoggerI& logger, ELogLevel level, bool withCoordinates, bool withAttributes) const {
    const int l = static_cast<int>(level);
    logger.printLine(l, L"--- begin log PolyLine datas ---");
    logBody(logger, l, withCoordinates, withAttributes);
    logger.printLine(l, L"--- end log PolyLine datas ---");
}

void PolyLine::logBody(LoggerI& logger, int l, bool withCoordinates, bool withAttributes) const {
    logger.printLine(l, L"\tnumber of vertex: %d", static_cast<int>(m_ids.size()));
    if (isClosed()) logger.printLine(l, L"\tclosed polyline.");
    std::vector<std::int32_t> attributes;
    if (withAttributes) m_cloud->getAttributeList(attributes, nullptr);
    logger.printLine(l, L"\t--- begin log vertex ids ---");
    for (std::int32_t id : m_ids) logger.printLine(l, L"\tvertex id : %d", id);
    logger.printLine(l, L"\t--- end log vertex ids ---");
    logger.printLine(l, L"\t--- begin log vertex coordinates ---");
    for (std::int32_t id : m_ids) {
        if (withCoordinates) {
            Point3 p;
            if (read(id, p, false) != 0) logger.printLine(l, L"\tvertex was destroyed.");
            else if (m_dimension == 2) logger.printLine(l, L"\tcoordinate : %.4f, %.4f", p[0], p[1]);
            else logger.printLine(l, L"\tcoordinate : %.4f, %.4f, %.4f", p[0], p[1], p[2]);
        }
        for (std::int32_t a : attributes) {
            PointAttributeU value;
            if (m_cloud->getAttribute(id, a, value, true) != 0)
                logger.printLine(l, L"\tattribute id : %d, value = destroyed.", a);
            else
                logger.printLine(l, L"\tattribute id : %d, value = %d or %.4f", a, value.iValue, value.dValue);
        }
    }
    logger.printLine(l, L"\t--- end log vertex coordinates ---");
}

} // namespace Facetta
