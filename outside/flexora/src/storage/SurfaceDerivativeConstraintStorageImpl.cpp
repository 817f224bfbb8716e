#include "storage/SurfaceDerivativeConstraintStorageImpl.h"

#include <flexora/SurfaceDerivativeConstraintStorage.h>

#include <new>

#include <numerix/LoggerI.h>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

SurfaceDerivativeConstraintStorageI::~SurfaceDerivativeConstraintStorageI() = default;

std::unique_ptr<SurfaceDerivativeConstraintStorageI> SurfaceDerivativeConstraintStorage::create()
{
    return std::unique_ptr<SurfaceDerivativeConstraintStorageI>(
        new (std::nothrow) SurfaceDerivativeConstraintStorageImpl());
}

std::unique_ptr<SurfaceDerivativeConstraintStorageI> SurfaceDerivativeConstraintStorage::createOrThrow()
{
    return std::make_unique<SurfaceDerivativeConstraintStorageImpl>();
}

SurfaceDerivativeConstraintStorageImpl::~SurfaceDerivativeConstraintStorageImpl() = default;

int SurfaceDerivativeConstraintStorageImpl::countConstraints(int minimumOrder) const
{
    int count = 0;
    for (const Entry& e : m_entries)
        if (e.order >= minimumOrder) ++count;
    return count;
}

int SurfaceDerivativeConstraintStorageImpl::getNumberOfConstraints() const
{
    return static_cast<int>(m_entries.size());
}

void SurfaceDerivativeConstraintStorageImpl::getConstraintIds(int minimumOrder, std::vector<int>& ids) const
{
    ids.clear();
    const int count = static_cast<int>(m_entries.size());
    for (int i = 0; i < count; ++i)
        if (m_entries[static_cast<std::size_t>(i)].order >= minimumOrder) ids.push_back(i);
}

bool SurfaceDerivativeConstraintStorageImpl::addConstraint(int order, const double parameter[2],
                                                       const double direction[2], const Point3* values, int* id)
{
    if (order > 2 || !parameter || !direction) return false;
    if (order >= 0 && !values) return false;

    const int valueCount = order >= 0 ? order + 1 : 0;
    // Reserve first so that a failed allocation leaves the pools consistent.
    m_entries.reserve(m_entries.size() + 1);
    m_parameters.reserve(m_parameters.size() + 2);
    m_values.reserve(m_values.size() + static_cast<std::size_t>(valueCount));

    Entry entry{};
    entry.order = order;
    entry.valueIds.fill(0);
    entry.parameterId = static_cast<std::int32_t>(m_parameters.size());
    entry.directionId = entry.parameterId + 1;
    m_parameters.emplace_back(parameter[0], parameter[1]);
    m_parameters.emplace_back(direction[0], direction[1]);
    for (int i = 0; i < valueCount; ++i) {
        entry.valueIds[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(m_values.size());
        m_values.push_back(values[i]);
    }
    if (id) *id = static_cast<int>(m_entries.size());
    m_entries.push_back(entry);
    return true;
}

bool SurfaceDerivativeConstraintStorageImpl::addG1Constraint(const double parameter[2], const double direction[2],
                                                         const double values[6], int* id)
{
    if (!values) return false;
    const Point3 points[2] = {Point3(values), Point3(values + 3)};
    return addConstraint(1, parameter, direction, points, id);
}

bool SurfaceDerivativeConstraintStorageImpl::getConstraintOrder(int id, int* order) const
{
    if (!isValidId(id) || !order) return false;
    *order = m_entries[static_cast<std::size_t>(id)].order;
    return true;
}

bool SurfaceDerivativeConstraintStorageImpl::getParameter(int id, double parameter[2]) const
{
    if (!isValidId(id) || !parameter) return false;
    const Point2& p = m_parameters[static_cast<std::size_t>(m_entries[static_cast<std::size_t>(id)].parameterId)];
    parameter[0] = p[0];
    parameter[1] = p[1];
    return true;
}

bool SurfaceDerivativeConstraintStorageImpl::getConstraint(int id, int* order, double parameter[2],
                                                       double direction[2], Point3* values) const
{
    if (!isValidId(id) || !order || !parameter || !direction) return false;
    const Entry& e = m_entries[static_cast<std::size_t>(id)];
    if (e.order >= 0 && !values) return false;
    *order = e.order;
    const Point2& p = m_parameters[static_cast<std::size_t>(e.parameterId)];
    const Point2& d = m_parameters[static_cast<std::size_t>(e.directionId)];
    parameter[0] = p[0];
    parameter[1] = p[1];
    direction[0] = d[0];
    direction[1] = d[1];
    for (int i = 0; i <= e.order; ++i)
        values[i] = m_values[static_cast<std::size_t>(e.valueIds[static_cast<std::size_t>(i)])];
    return true;
}

bool SurfaceDerivativeConstraintStorageImpl::getG1Constraint(int id, double parameter[2], double direction[2],
                                                         double values[6]) const
{
    if (!isValidId(id) || !parameter || !direction || !values) return false;
    const Entry& e = m_entries[static_cast<std::size_t>(id)];
    // A constraint below order 1 has no first derivative to give.
    if (e.order < 1) return false;
    const Point2& p = m_parameters[static_cast<std::size_t>(e.parameterId)];
    const Point2& d = m_parameters[static_cast<std::size_t>(e.directionId)];
    parameter[0] = p[0];
    parameter[1] = p[1];
    direction[0] = d[0];
    direction[1] = d[1];
    for (int i = 0; i < 2; ++i) {
        const Point3& v = m_values[static_cast<std::size_t>(e.valueIds[static_cast<std::size_t>(i)])];
        for (int k = 0; k < 3; ++k) values[3 * i + k] = v[k];
    }
    return true;
}

void SurfaceDerivativeConstraintStorageImpl::getBoundaryBox(Numerix::AABBT<double, 3>& box) const
{
    if (m_entries.empty()) {
        box.set(Point3(), Point3());
        return;
    }
    box.reset();
    for (const Entry& e : m_entries)
        if (e.order >= 0) box.add(m_values[static_cast<std::size_t>(e.valueIds[0])]);
}

void SurfaceDerivativeConstraintStorageImpl::clear()
{
    m_entries.clear();
    m_values.clear();
    m_parameters.clear();
}

void SurfaceDerivativeConstraintStorageImpl::log(LoggerI& logger, ELogLevel level) const
{
    const int lv = level;
    logger.printLine(lv, L"--- begin SurfaceDerivativeConstraintStorage log ---");
    logger.printLine(lv, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    logger.printLine(lv, L"<constraint_body>");
    for (const Entry& e : m_entries) {
        if (e.order < 0) continue;
        const Point2& p = m_parameters[static_cast<std::size_t>(e.parameterId)];
        const Point3& v = m_values[static_cast<std::size_t>(e.valueIds[0])];
        logger.printLine(lv, L"\t<constraint type=\"surface\">");
        logger.printLine(lv, L"\t\t<before>");
        logger.printLine(lv, L"\t\t\t<parameter u=\"%.4f\" v=\"%.4f\"/>", p[0], p[1]);
        logger.printLine(lv, L"\t\t</before>");
        logger.printLine(lv, L"\t\t<after>");
        logger.printLine(lv, L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", v[0], v[1], v[2]);
        logger.printLine(lv, L"\t\t</after>");
        logger.printLine(lv, L"\t</constraint>");
    }
    logger.printLine(lv, L"</constraint_body>");
    logger.printLine(lv, L"--- end SurfaceDerivativeConstraintStorage log ---");
}

} // namespace Flexora
