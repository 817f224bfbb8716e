#include "polyline/ParameterizedPolyLine.h"

#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

ParameterizedPolyLine::ParameterizedPolyLine(const double* tolerance, int dimension)
    : m_line(std::make_unique<PolyLine>(tolerance, dimension, 100000)) {}

ParameterizedPolyLine::ParameterizedPolyLine(const PolyLineI& source, bool copyAttributes)
    : m_line(std::make_unique<PolyLine>(source, copyAttributes)) {
    if (const auto* other = dynamic_cast<const ParameterizedPolyLine*>(&source)) {
        if (other->m_paramsValid) {
            m_params = other->m_params;
            m_range[0] = other->m_range[0];
            m_range[1] = other->m_range[1];
            m_paramsValid = true;
        }
    } else {
        computeParameters();
    }
}

ParameterizedPolyLine::ParameterizedPolyLine(const double* tolerance, PointCloudI*& cloud,
                                             const std::vector<std::int32_t>& ids)
    : m_line(std::make_unique<PolyLine>(tolerance, cloud, ids, PolyLine::TakeOver{})) {
    computeParameters();
}

ParameterizedPolyLine::ParameterizedPolyLine(int dimension, std::vector<Point3>& points,
                                             const std::vector<double>& parameters) {
    if ((dimension != 2 && dimension != 3) || points.size() < 2 || parameters.size() != points.size())
        throw std::bad_exception();
    const std::size_t n = points.size();
    PointCloudI* cloud = PointCloudFactory::createPointCloud(points, dimension);
    if (!cloud) throw std::bad_alloc();
    std::vector<std::int32_t> ids(n);
    for (std::size_t i = 0; i < n; ++i) ids[i] = static_cast<std::int32_t>(i);
    const double tolerance[2] = {0.0, 0.0};
    try {
        m_line = std::make_unique<PolyLine>(tolerance, cloud, ids, PolyLine::TakeOver{});
    } catch (...) {
        delete cloud;
        throw;
    }
    m_params = parameters;
    m_range[0] = parameters.front();
    m_range[1] = parameters.back();
    m_paramsValid = true;
}

ParameterizedPolyLine::ParameterizedPolyLine(std::unique_ptr<PolyLine> line) : m_line(std::move(line)) {
    if (!m_line) throw std::bad_exception();
    computeParameters();
}

int ParameterizedPolyLine::changed(int status) {
    m_paramsValid = false;
    return status;
}

int ParameterizedPolyLine::idCount() const { return m_line->getNumberOfPoints() + (m_line->isClosed() ? 1 : 0); }

double ParameterizedPolyLine::distance(const Point3& a, const Point3& b) const {
    if (m_line->getDimension() == 2) return std::hypot(a[0] - b[0], a[1] - b[1]);
    return a.distance(b);
}

// Plain polyline operations.

int ParameterizedPolyLine::getDimension() const { return m_line->getDimension(); }
int ParameterizedPolyLine::getNumberOfPoints() const { return m_line->getNumberOfPoints(); }
int ParameterizedPolyLine::getCoordinatesOfPoint(int index, Point3& point, bool check) const {
    return m_line->getCoordinatesOfPoint(index, point, check);
}
int ParameterizedPolyLine::getCoordinates(std::vector<double>& coordinates, bool append, bool check) const {
    return m_line->getCoordinates(coordinates, append, check);
}
int ParameterizedPolyLine::getPoints(std::vector<Point3>& points, bool append, bool check) const {
    return m_line->getPoints(points, append, check);
}
int ParameterizedPolyLine::getIdsOfPoints(std::vector<std::int32_t>& ids) const { return m_line->getIdsOfPoints(ids); }
int ParameterizedPolyLine::insertPoint(int index, const double* coordinates, bool check) {
    return changed(m_line->insertPoint(index, coordinates, check));
}
int ParameterizedPolyLine::addPoint(const double* coordinates, bool check) {
    return changed(m_line->addPoint(coordinates, check));
}
int ParameterizedPolyLine::setCoordinatesOfPoint(int index, const double* coordinates, bool check) {
    return changed(m_line->setCoordinatesOfPoint(index, coordinates, check));
}
int ParameterizedPolyLine::deletePoint(int index, bool check) { return changed(m_line->deletePoint(index, check)); }
void ParameterizedPolyLine::clear() { m_line->clear(); }
int ParameterizedPolyLine::join(const PolyLineI& other, bool copyAttributes) {
    return changed(m_line->join(other, copyAttributes));
}

PolyLineI* ParameterizedPolyLine::wrapPiece(PolyLineI* piece) const {
    auto* plain = dynamic_cast<PolyLine*>(piece);
    if (!plain) return piece;
    std::unique_ptr<PolyLine> owned(plain);
    try {
        return new ParameterizedPolyLine(std::move(owned));
    } catch (...) {
        return nullptr;
    }
}

int ParameterizedPolyLine::insertPointAndSplit(int index, const double* coordinates, PolyLineI*& piece) {
    const int status = insertPoint(index, coordinates, true);
    if (status != 0) return status;
    return split(index + 1, piece, true);
}

int ParameterizedPolyLine::split(const std::vector<int>& indices, std::vector<PolyLineI*>& pieces,
                                 bool copyAttributes) {
    const int status = m_line->split(indices, pieces, copyAttributes);
    int result = status;
    for (PolyLineI*& piece : pieces) {
        piece = wrapPiece(piece);
        if (!piece && result == 0) result = -10;
    }
    pieces.erase(std::remove(pieces.begin(), pieces.end(), nullptr), pieces.end());
    return changed(result);
}

int ParameterizedPolyLine::split(int index, PolyLineI*& piece, bool copyAttributes) {
    PolyLineI* plain = nullptr;
    const int status = m_line->split(index, plain, copyAttributes);
    if (plain) {
        piece = wrapPiece(plain);
        if (!piece && status == 0) return changed(-10);
    }
    return changed(status);
}

void ParameterizedPolyLine::reset(const double* tolerance) { m_line->reset(tolerance); }
bool ParameterizedPolyLine::isClosed() const { return m_line->isClosed(); }
bool ParameterizedPolyLine::close() {
    m_paramsValid = false;
    return m_line->close();
}
void ParameterizedPolyLine::getTolerance(double* tolerance) const { m_line->getTolerance(tolerance); }
bool ParameterizedPolyLine::isValidIndex(int index) const { return m_line->isValidIndex(index); }
int ParameterizedPolyLine::reverse() { return changed(m_line->reverse()); }
int ParameterizedPolyLine::getOrientation(int& orientation) const { return m_line->getOrientation(orientation); }
int ParameterizedPolyLine::getLength(double& length) const { return m_line->getLength(length); }
int ParameterizedPolyLine::getAverageSegmentLength(double& length) const {
    return m_line->getAverageSegmentLength(length);
}
int ParameterizedPolyLine::subdivideByLength(double length) { return changed(m_line->subdivideByLength(length)); }
int ParameterizedPolyLine::enableAttribute(std::int32_t attributeId, const PointAttributeU& initialValue) {
    return m_line->enableAttribute(attributeId, initialValue);
}
bool ParameterizedPolyLine::isEnabledAttribute(std::int32_t attributeId) const {
    return m_line->isEnabledAttribute(attributeId);
}
int ParameterizedPolyLine::getAttribute(int index, std::int32_t attributeId, PointAttributeU& value,
                                        bool check) const {
    return m_line->getAttribute(index, attributeId, value, check);
}
int ParameterizedPolyLine::setAttribute(int index, std::int32_t attributeId, const PointAttributeU& value,
                                        bool check) {
    return m_line->setAttribute(index, attributeId, value, check);
}
void ParameterizedPolyLine::getAttributeList(std::vector<std::int32_t>& attributeIds,
                                             std::vector<PointAttributeU>& initialValues) const {
    m_line->getAttributeList(attributeIds, initialValues);
}
int ParameterizedPolyLine::setInitialValueOfAttribute(std::int32_t attributeId, const PointAttributeU& value) {
    return m_line->setInitialValueOfAttribute(attributeId, value);
}
const PointCloudI* ParameterizedPolyLine::getPointCloudI() const { return m_line->getPointCloudI(); }
PointCloudI* ParameterizedPolyLine::getPointCloudI() { return m_line->getPointCloudI(); }

void ParameterizedPolyLine::logData(LoggerI& logger, ELogLevel level, bool withCoordinates,
                                    bool withAttributes) const {
    const int l = static_cast<int>(level);
    logger.printLine(l, L"--- begin log ParameterizedPolyLine datas ---");
    m_line->logBody(logger, l, withCoordinates, withAttributes);
    logger.printLine(l, L"--- end log ParameterizedPolyLine datas ---");
}

// Parameters.

int ParameterizedPolyLine::computeParameters() {
    const int n = idCount();
    if (n == 0) {
        m_paramsValid = false;
        return 0;
    }
    const int dimension = m_line->getDimension();
    if (dimension != 2 && dimension != 3) return -9;
    std::vector<double> params(static_cast<std::size_t>(n), 0.0);
    Point3 previous;
    int status = m_line->getCoordinatesOfPoint(0, previous, true);
    if (status < 0) return status;
    for (int i = 1; i < n; ++i) {
        Point3 current;
        status = m_line->getCoordinatesOfPoint(i, current, true);
        if (status < 0) return status;
        params[static_cast<std::size_t>(i)] = params[static_cast<std::size_t>(i) - 1] + distance(previous, current);
        previous = current;
    }
    m_params.swap(params);
    m_range[0] = 0.0;
    m_range[1] = m_params.back();
    m_paramsValid = true;
    return 0;
}

int ParameterizedPolyLine::getParameters(int indexA, int indexB, double* parameters, bool check) const {
    if (!m_paramsValid) return -20;
    if (indexA >= indexB || !parameters) return -1;
    const int n = static_cast<int>(m_params.size());
    if ((check && (!isValidIndex(indexA) || !isValidIndex(indexB))) || indexA < 0 || indexB >= n) return -1;
    parameters[0] = m_params[static_cast<std::size_t>(indexA)];
    parameters[1] = m_params[static_cast<std::size_t>(indexB)];
    return 0;
}

int ParameterizedPolyLine::getParameterRange(double* range) const {
    if (!m_paramsValid) return -20;
    if (!range) return -1;
    range[0] = m_range[0];
    range[1] = m_range[1];
    return 0;
}

int ParameterizedPolyLine::getParameter(int index, double& parameter, bool check) const {
    if (!m_paramsValid) return -20;
    if ((check && !isValidIndex(index)) || index < 0 || index >= static_cast<int>(m_params.size())) return -1;
    parameter = m_params[static_cast<std::size_t>(index)];
    return 0;
}

bool ParameterizedPolyLine::inRange(double t) const { return t >= m_params.front() && t <= m_params.back(); }

int ParameterizedPolyLine::getPointAtParameter(double t, Point3& point) const {
    if (!m_paramsValid || m_params.empty()) return -20;
    if (!inRange(t)) return -1;
    const int count = static_cast<int>(m_params.size());
    // A single point has no segment; its place is the answer.
    if (count < 2) return m_line->getCoordinatesOfPoint(0, point, true);
    int k = 0;
    if (t == m_params.front()) {
        k = 0;
    } else if (t == m_params.back()) {
        k = count - 2;
    } else {
        const auto it = std::upper_bound(m_params.begin(), m_params.end(), t);
        if (it == m_params.begin() || it == m_params.end()) return -9;
        k = static_cast<int>(it - m_params.begin()) - 1;
    }
    Point3 a, b;
    int status = m_line->getCoordinatesOfPoint(k, a, true);
    if (status < 0) return status;
    status = m_line->getCoordinatesOfPoint(k + 1, b, true);
    if (status < 0) return status;
    const double span = m_params[static_cast<std::size_t>(k) + 1] - m_params[static_cast<std::size_t>(k)];
    const double u = span != 0.0 ? (t - m_params[static_cast<std::size_t>(k)]) / span : 0.0;
    point = a * (1.0 - u) + b * u;
    return 0;
}

int ParameterizedPolyLine::interpolateOnSegment(int segment, double t, Point3& point, double* parameter) const {
    if (segment < 0 || segment >= idCount() - 1 || t < 0.0 || t > 1.0) return -1;
    Point3 a, b;
    if (m_line->getCoordinatesOfPoint(segment, a, true) != 0) return -9;
    if (m_line->getCoordinatesOfPoint(segment + 1, b, true) != 0) return -9;
    point = a * (1.0 - t) + b * t;
    if (parameter) {
        const auto s = static_cast<std::size_t>(segment);
        *parameter = (1.0 - t) * m_params[s] + t * m_params[s + 1];
    }
    return 0;
}

bool ParameterizedPolyLine::findSegments(double a, double b, int& e, int& f) const {
    const int segments = static_cast<int>(m_params.size()) - 1;
    e = -1;
    for (int i = 0; i < segments; ++i)
        if (m_params[static_cast<std::size_t>(i) + 1] > a) {
            e = i;
            break;
        }
    if (e < 0) return false;
    f = -1;
    for (int i = e; i < segments; ++i)
        if (m_params[static_cast<std::size_t>(i) + 1] >= b) {
            f = i;
            break;
        }
    return f >= 0;
}

int ParameterizedPolyLine::getSubPolyLine(const double* range, std::vector<Point3>& points,
                                          std::vector<double>* parameters) const {
    points.clear();
    if (parameters) parameters->clear();
    if (!m_paramsValid || m_params.size() < 2) return -20;
    if (!range || !inRange(range[0]) || !inRange(range[1])) return -1;
    const double a = range[0], b = range[1];
    int e = 0, f = 0;
    if (!findSegments(a, b, e, f)) return -9;
    auto local = [&](int s, double t) {
        const auto i = static_cast<std::size_t>(s);
        return (t - m_params[i]) / (m_params[i + 1] - m_params[i]);
    };
    auto emitInterpolated = [&](int s, double t) {
        Point3 p;
        double param = 0.0;
        const int status = interpolateOnSegment(s, t, p, &param);
        if (status == 0) {
            points.push_back(p);
            if (parameters) parameters->push_back(param);
        }
        return status;
    };
    auto emitVertex = [&](int i) {
        Point3 p;
        const int status = m_line->getCoordinatesOfPoint(i, p, true);
        if (status == 0) {
            points.push_back(p);
            if (parameters) parameters->push_back(m_params[static_cast<std::size_t>(i)]);
        }
        return status;
    };
    int status = 0;
    if (e == f) {
        status = emitInterpolated(e, local(e, a));
        if (status != 0) return status;
        return emitInterpolated(e, local(e, b));
    }
    const double ua = local(e, a);
    if (std::fabs(ua) < 1e-14) status = emitVertex(e);
    else if (std::fabs(1.0 - ua) > 1e-14) status = emitInterpolated(e, ua);
    if (status != 0) return status;
    for (int i = e + 1; i <= f; ++i) {
        status = emitVertex(i);
        if (status != 0) return status;
    }
    const double ub = local(f, b);
    if (std::fabs(1.0 - ub) < 1e-14) status = emitVertex(f + 1);
    else if (std::fabs(ub) > 1e-14) status = emitInterpolated(f, ub);
    return status;
}

int ParameterizedPolyLine::getLengthBetweenParameters(const double* range, double& length) const {
    length = 0.0;
    if (!m_paramsValid || m_params.size() < 2) return -20;
    if (!range || !inRange(range[0]) || !inRange(range[1])) return -1;
    const double a = range[0], b = range[1];
    int e = 0, f = 0;
    if (!findSegments(a, b, e, f)) return -9;
    auto segmentLength = [&](int s, double& out) {
        Point3 p, q;
        int status = m_line->getCoordinatesOfPoint(s, p, true);
        if (status == 0) status = m_line->getCoordinatesOfPoint(s + 1, q, true);
        if (status == 0) out = distance(p, q);
        return status;
    };
    auto span = [&](int s) { return m_params[static_cast<std::size_t>(s) + 1] - m_params[static_cast<std::size_t>(s)]; };
    auto start = [&](int s) { return m_params[static_cast<std::size_t>(s)]; };
    double le = 0.0;
    int status = segmentLength(e, le);
    if (status != 0) return status;
    if (e == f) {
        length = le * ((b - start(e)) - (a - start(e))) / span(e);
        return 0;
    }
    double sum = le * (1.0 - (a - start(e)) / span(e));
    for (int s = e + 1; s < f; ++s) {
        double l = 0.0;
        if ((status = segmentLength(s, l)) != 0) return status;
        sum += l;
    }
    double lf = 0.0;
    if ((status = segmentLength(f, lf)) != 0) return status;
    sum += lf * (b - start(f)) / span(f);
    length = sum;
    return 0;
}

int ParameterizedPolyLine::getNearestPointToLine(const Point3& linePoint, const Point3& lineDirection,
                                                 Point3& onPolyLine, Point3& onLine, double* distanceOut,
                                                 double* parameter, double* lineParameter) const {
    // Parameters of a line never computed cannot be reported.
    if (parameter && !m_paramsValid) return -20;
    double tolerance[2] = {0.0, 0.0};
    m_line->getTolerance(tolerance);
    double best = std::numeric_limits<double>::max();
    int found = -1;
    double foundS = 0.0, foundT = 0.0;
    Point3 foundOnLine, foundOnSegment;
    const int n = idCount();
    Point3 a;
    if (n >= 2 && m_line->getCoordinatesOfPoint(0, a, true) != 0) return -9;
    for (int i = 0; i + 1 < n; ++i) {
        Point3 b;
        if (m_line->getCoordinatesOfPoint(i + 1, b, true) != 0) return -9;
        Point3 l, s;
        double d = 0.0, t = 0.0, u = 0.0;
        const auto status = Numerix::MathematicalOperator::getNearestPntOfLineAndLineSegment(
            linePoint, lineDirection, a, b, l, s, d, &t, &u);
        if (status == 0 && d < best) {
            best = d;
            found = i;
            foundOnLine = l;
            foundOnSegment = s;
            foundS = u;
            foundT = t;
        }
        a = b;
        if (best < tolerance[0]) break;
    }
    if (found < 0) return -19;
    onPolyLine = foundOnSegment;
    onLine = foundOnLine;
    if (distanceOut) *distanceOut = best;
    if (parameter) {
        const auto i = static_cast<std::size_t>(found);
        *parameter = (1.0 - foundS) * m_params[i] + foundS * m_params[i + 1];
    }
    if (lineParameter) *lineParameter = foundT;
    return 0;
}

} // namespace Facetta
