#include "polyline/PolyLoop.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointI.h>

#include <cmath>
#include <limits>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

PolyLoop::PolyLoop(PolyHedronI* mesh, int count, const std::int32_t* ids) : m_mesh(mesh) {
    if (count > 0 && ids) m_ids.assign(ids, ids + count);
}

PolyLoop::PolyLoop(PolyHedronI* mesh, const std::vector<std::int32_t>& ids) : m_ids(ids), m_mesh(mesh) {}

int PolyLoop::getNumberOfVertices() const { return static_cast<int>(m_ids.size()); }

bool PolyLoop::getVertexId(int index, std::int32_t& vertexId) const {
    if (index < 0 || index > getNumberOfVertices() - 1) return false;
    vertexId = m_ids[static_cast<std::size_t>(index)];
    return true;
}

bool PolyLoop::getCoordinatesOfVertex(int index, Point3& point) const {
    if (index < 0 || index > getNumberOfVertices() - 1 || !m_mesh) return false;
    double xyz[3] = {0.0, 0.0, 0.0};
    if (m_mesh->getPointCloudI()->getCoordinatesOfPoint(m_ids[static_cast<std::size_t>(index)], xyz, true) != 0)
        return false;
    point = Point3(xyz);
    return true;
}

bool PolyLoop::getVertexIds(std::vector<std::int32_t>& vertexIds) const {
    if (m_ids.empty()) return false;
    vertexIds = m_ids;
    return true;
}

template <typename Measure>
bool PolyLoop::nearest(Measure measure, ResultPointI* result) const {
    if (m_ids.empty() || !result) return false;
    double best = std::numeric_limits<double>::max();
    int bestIndex = -1;
    Point3 bestPoint;
    for (int i = 0; i < getNumberOfVertices(); ++i) {
        Point3 v;
        if (!getCoordinatesOfVertex(i, v)) return false;
        const double d = measure(v);
        if (d < best) {
            best = d;
            bestIndex = i;
            bestPoint = v;
        }
    }
    if (bestIndex < 0) return false;
    result->setSquaredDistance(best);
    result->setPoint(bestPoint);
    const int info[2] = {m_ids[static_cast<std::size_t>(bestIndex)], bestIndex};
    result->setInformation(3, 2, info);
    return true;
}

bool PolyLoop::getNearestVertexToLine(const Point3& point, const Point3& direction, ResultPointI* result) const {
    return nearest(
        [&](const Point3& v) {
            const Point3 d = v - point;
            const double h = d.dot(direction);
            return (direction * h - d).squaredLength();
        },
        result);
}

bool PolyLoop::getNearestVertex(const Point3& point, ResultPointI* result) const {
    return nearest([&](const Point3& v) { return v.squaredDistance(point); }, result);
}

bool PolyLoop::getLength(double& length) const {
    const int n = getNumberOfVertices();
    if (n < 2) return false;
    length = 0.0;
    Point3 first, previous, current;
    if (!getCoordinatesOfVertex(0, first)) return false;
    previous = first;
    for (int i = 1; i < n; ++i) {
        if (!getCoordinatesOfVertex(i, current)) return false;
        length += current.distance(previous);
        previous = current;
    }
    length += first.distance(previous);
    return true;
}

bool PolyLoop::getLengthBetween(int indexA, int indexB, bool forward, double& length) const {
    const int n = getNumberOfVertices();
    if (n < 2 || indexA < 0 || indexA > n - 1 || indexB < 0 || indexB > n - 1) return false;
    if (indexA == indexB) return getLength(length);
    const int start = forward ? indexA : indexB;
    const int end = forward ? indexB : indexA;
    const int steps = end > start ? end - start : n + end - start;
    double sum = 0.0;
    Point3 previous, current;
    if (!getCoordinatesOfVertex(start, previous)) return false;
    for (int k = 1; k <= steps; ++k) {
        if (!getCoordinatesOfVertex((start + k) % n, current)) return false;
        sum += current.distance(previous);
        previous = current;
    }
    length = sum;
    return true;
}

PolyHedronI* PolyLoop::getPolyHedronI() const { return m_mesh; }

bool PolyLoop::getCoordinatesOfVertices(std::vector<Point3>& points) const {
    if (m_ids.empty() || !m_mesh) return false;
    points.clear();
    for (std::int32_t id : m_ids) {
        Point3 p;
        if (m_mesh->getCoordinatesOfPoint(id, p) != 0) return false;
        points.push_back(p);
    }
    return true;
}

bool PolyLoop::leastSquarePlane(Point3& normal, Point3* centre) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyLoop::leastSquarePlane");
    std::vector<Point3> points;
    if (!getCoordinatesOfVertices(points)) return false;
    Point3 origin, n;
    Numerix::MathematicalOperator::fittingPlaneByLSM(points, origin, n);
    normal = n;
    if (centre) *centre = origin;
    if (trace) {
        logger.printLine(2, L"PolyLoop::leastSquarePlane: gravity center= %g %g %g", origin[0], origin[1], origin[2]);
        logger.printLine(4, L"PolyLoop::leastSquarePlane normal= %g %g %g", n[0], n[1], n[2]);
    }
    return true;
}

bool PolyLoop::getArea(double& area) const {
    area = 0.0;
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyLoop::getArea");
    std::vector<Point3> points;
    if (!getCoordinatesOfVertices(points)) return false;
    Point3 c, n;
    Numerix::MathematicalOperator::fittingPlaneByLSM(points, c, n);
    if (trace) {
        logger.printLine(2, L"PolyLoop::getArea: gravity center= %g %g %g", c[0], c[1], c[2]);
        logger.printLine(4, L"PolyLoop::getArea normal= %g %g %g", n[0], n[1], n[2]);
    }
    for (Point3& v : points) v = v - n * (v - c).dot(n);
    points.push_back(points.front());
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) sum += 0.5 * n.dot((points[i] - c).cross(points[i + 1] - c));
    area = std::fabs(sum);
    if (trace) logger.printLine(4, L"PolyLoop::getArea: area= %g", area);
    return true;
}

bool PolyLoop::isZeroArea() const {
    GetLogger(nullptr).isEnabled("Facetta::PolyLoop::isZeroArea");
    std::vector<Point3> points;
    if (!getCoordinatesOfVertices(points)) return false;
    Point3 c;
    for (const Point3& p : points) c += p;
    c /= static_cast<double>(points.size());
    points.push_back(points.front());
    Point3 a;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) a += (points[i] - c).cross(points[i + 1] - c) * 0.5;
    return std::fabs(a[0]) < 1e-14 && std::fabs(a[1]) < 1e-14 && std::fabs(a[2]) < 1e-14;
}

int PolyLoop::classifyVertices(std::vector<std::int32_t>& innerVertices,
                               std::vector<std::int32_t>& outerVertices) const {
    innerVertices.clear();
    outerVertices.clear();
    const int n = getNumberOfVertices();
    if (n == 0) return 0;
    if (!m_mesh) return -1;
    // inner[i]: the ring edge from position i to position i + 1 carries two or more faces.
    std::vector<char> inner(static_cast<std::size_t>(n), 0);
    std::vector<std::int32_t> faces;
    int status = 0;
    for (int i = 0; i < n; ++i) {
        status = m_mesh->getAdjacentFacesOfEdge(m_ids[static_cast<std::size_t>(i)],
                                                m_ids[static_cast<std::size_t>((i + 1) % n)], faces);
        if (status != 0) return status;
        inner[static_cast<std::size_t>(i)] = faces.size() >= 2;
    }
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        const bool touches = inner[static_cast<std::size_t>((i + n - 1) % n)] || inner[static_cast<std::size_t>(i)];
        (touches ? innerVertices : outerVertices).push_back(m_ids[static_cast<std::size_t>(i)]);
    }
    return status;
}

bool PolyLoop::findVertex(std::int32_t vertexId, int* index) const {
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == vertexId) {
            if (index) *index = static_cast<int>(i);
            return true;
        }
    return false;
}

bool PolyLoop::findEdge(const std::int32_t* idPair, int* indexPair) const {
    if (!idPair) return false;
    int k = 0;
    if (!findVertex(idPair[0], &k)) return false;
    const int n = getNumberOfVertices();
    const int next = (k + 1) % n;
    const int previous = (k - 1 + n) % n;
    if (m_ids[static_cast<std::size_t>(next)] == idPair[1]) {
        if (indexPair) {
            indexPair[0] = k;
            indexPair[1] = next;
        }
        return true;
    }
    if (m_ids[static_cast<std::size_t>(previous)] == idPair[1]) {
        if (indexPair) {
            indexPair[0] = previous;
            indexPair[1] = k;
        }
        return true;
    }
    return false;
}

void PolyLoop::setPolyHedronI(PolyHedronI* mesh) { m_mesh = mesh; }

} // namespace Facetta
