#include "storage/DerivativeConstraintStorageImpl.h"

#include <flexora/DerivativeConstraintStorage.h>

#include <new>

#include <numerix/LoggerI.h>

namespace Flexora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Pairs owned by a surface constraint of orders 0, 1, 2.
constexpr int kSurfacePairCount[3] = {1, 3, 6};

void printVector(LoggerI& logger, int level, const wchar_t* format, const Point3& p)
{
    logger.printLine(level, format, p[0], p[1], p[2]);
}

} // namespace

DerivativeConstraintStorageI::~DerivativeConstraintStorageI() = default;

DerivativeConstraintStorageI* DerivativeConstraintStorage::create()
{
    return new (std::nothrow) DerivativeConstraintStorageImpl();
}

DerivativeConstraintStorageImpl::~DerivativeConstraintStorageImpl() = default;

int DerivativeConstraintStorageImpl::countConstraints(int minimumOrder) const
{
    int count = 0;
    for (const Entry& e : m_entries)
        if (e.order >= minimumOrder) ++count;
    return count;
}

int DerivativeConstraintStorageImpl::getNumberOfConstraints() const
{
    return static_cast<int>(m_entries.size());
}

void DerivativeConstraintStorageImpl::getConstraintIds(int minimumOrder, int type, std::vector<int>& ids) const
{
    ids.clear();
    const int count = static_cast<int>(m_entries.size());
    for (int i = 0; i < count; ++i) {
        const Entry& e = m_entries[i];
        if (e.order < minimumOrder) continue;
        // Only a derivative request narrows by type; every constraint has a point.
        if (minimumOrder > 0 && e.type != type) continue;
        ids.push_back(i);
    }
}

void DerivativeConstraintStorageImpl::append(int order, int type, const Point3* sources, const Point3* targets,
                                         int pairCount)
{
    Entry entry{};
    entry.order = order;
    entry.type = type;
    entry.pairIds.fill(0);
    entry.vectorId = -1;
    const int first = static_cast<int>(m_pairs.size());
    m_pairs.reserve(m_pairs.size() + static_cast<std::size_t>(pairCount));
    m_entries.reserve(m_entries.size() + 1);
    for (int i = 0; i < pairCount; ++i) {
        entry.pairIds[static_cast<std::size_t>(i)] = first + i;
        m_pairs.push_back(Pair{sources[i], targets[i]});
    }
    m_entries.push_back(entry);
}

bool DerivativeConstraintStorageImpl::addCurveConstraint(int order, const DerivativeCurveInfoS& source,
                                                     const DerivativeCurveInfoS& target, int* id)
{
    if (id) *id = static_cast<int>(m_entries.size());
    if (order < 0 || order > 2) return false;
    const Point3 sources[3] = {source.point, source.tangent, source.secondDerivative};
    const Point3 targets[3] = {target.point, target.tangent, target.secondDerivative};
    append(order, eDerivativeCurve, sources, targets, order + 1);
    return true;
}

bool DerivativeConstraintStorageImpl::addSurfaceConstraint(int order, const DerivativeSurfaceInfoS& source,
                                                       const DerivativeSurfaceInfoS& target, int* id)
{
    if (id) *id = static_cast<int>(m_entries.size());
    if (order < 0 || order > 2) return false;
    const Point3 sources[6] = {source.point,          source.uVector,        source.vVector,
                               source.secondOrder[0], source.secondOrder[1], source.secondOrder[2]};
    const Point3 targets[6] = {target.point,          target.uVector,        target.vVector,
                               target.secondOrder[0], target.secondOrder[1], target.secondOrder[2]};
    append(order, eDerivativeSurface, sources, targets, kSurfacePairCount[order]);
    return true;
}

void DerivativeConstraintStorageImpl::addPointConstraint(const Point3& source, const Point3& target, int* id)
{
    if (id) *id = static_cast<int>(m_entries.size());
    append(0, eDerivativePoint, &source, &target, 1);
}

bool DerivativeConstraintStorageImpl::setConstraintVector(int id, const Point3& vector)
{
    if (!isValidId(id)) return false;
    Entry& e = m_entries[static_cast<std::size_t>(id)];
    if (e.vectorId < 0) {
        m_vectors.push_back(vector);
        e.vectorId = static_cast<std::int32_t>(m_vectors.size() - 1);
    } else {
        m_vectors[static_cast<std::size_t>(e.vectorId)] = vector;
    }
    return true;
}

bool DerivativeConstraintStorageImpl::getConstraintType(int id, int* type) const
{
    if (!isValidId(id) || !type) return false;
    *type = m_entries[static_cast<std::size_t>(id)].type;
    return true;
}

bool DerivativeConstraintStorageImpl::getCurveConstraint(int id, int* order, DerivativeCurveInfoS* source,
                                                     DerivativeCurveInfoS* target) const
{
    if (!isValidId(id) || !source || !target) return false;
    const Entry& e = m_entries[static_cast<std::size_t>(id)];
    if (e.type != eDerivativeCurve) return false;
    if (order) *order = e.order;
    Point3* sources[3] = {&source->point, &source->tangent, &source->secondDerivative};
    Point3* targets[3] = {&target->point, &target->tangent, &target->secondDerivative};
    for (int i = 0; i <= e.order; ++i) {
        const Pair& p = m_pairs[static_cast<std::size_t>(e.pairIds[static_cast<std::size_t>(i)])];
        *sources[i] = p.source;
        *targets[i] = p.target;
    }
    return true;
}

bool DerivativeConstraintStorageImpl::getSurfaceConstraint(int id, int* order, DerivativeSurfaceInfoS* source,
                                                       DerivativeSurfaceInfoS* target) const
{
    if (!isValidId(id) || !source || !target) return false;
    const Entry& e = m_entries[static_cast<std::size_t>(id)];
    if (e.type != eDerivativeSurface) return false;
    if (order) *order = e.order;
    Point3* sources[6] = {&source->point,          &source->uVector,        &source->vVector,
                          &source->secondOrder[0], &source->secondOrder[1], &source->secondOrder[2]};
    Point3* targets[6] = {&target->point,          &target->uVector,        &target->vVector,
                          &target->secondOrder[0], &target->secondOrder[1], &target->secondOrder[2]};
    for (int i = 0; i < kSurfacePairCount[e.order]; ++i) {
        const Pair& p = m_pairs[static_cast<std::size_t>(e.pairIds[static_cast<std::size_t>(i)])];
        *sources[i] = p.source;
        *targets[i] = p.target;
    }
    return true;
}

bool DerivativeConstraintStorageImpl::getPointConstraint(int id, Point3* source, Point3* target) const
{
    if (!isValidId(id) || !source || !target) return false;
    const Pair& p = m_pairs[static_cast<std::size_t>(m_entries[static_cast<std::size_t>(id)].pairIds[0])];
    *source = p.source;
    *target = p.target;
    return true;
}

bool DerivativeConstraintStorageImpl::getConstraintVector(int id, Point3* vector) const
{
    if (!isValidId(id) || !vector) return false;
    const Entry& e = m_entries[static_cast<std::size_t>(id)];
    if (e.vectorId < 0) return false;
    *vector = m_vectors[static_cast<std::size_t>(e.vectorId)];
    return true;
}

void DerivativeConstraintStorageImpl::getSourceBoundaryBox(Numerix::AABBT<double, 3>& box) const
{
    if (m_entries.empty()) {
        box.set(Point3(), Point3());
        return;
    }
    box.reset();
    for (const Entry& e : m_entries)
        if (e.order >= 0) box.add(m_pairs[static_cast<std::size_t>(e.pairIds[0])].source);
}

void DerivativeConstraintStorageImpl::clear()
{
    m_entries.clear();
    m_pairs.clear();
}

void DerivativeConstraintStorageImpl::setAttribute(const std::wstring& key, const std::wstring& value)
{
    m_attributes.emplace(key, value);
}

bool DerivativeConstraintStorageImpl::getAttribute(const std::wstring& key, std::wstring& value) const
{
    const auto it = m_attributes.find(key);
    if (it == m_attributes.end()) return false;
    value = it->second;
    return true;
}

void DerivativeConstraintStorageImpl::log(LoggerI& logger, ELogLevel level) const
{
    const int lv = level;
    static const wchar_t* const kPoint = L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>";
    static const wchar_t* const kU = L"\t\t\t<u_vector x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>";
    static const wchar_t* const kV = L"\t\t\t<v_vector x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>";
    static const wchar_t* const kT = L"\t\t\t<t_vector x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>";

    logger.printLine(lv, L"--- begin DerivativeConstraintStorage log ---");
    logger.printLine(lv, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    logger.printLine(lv, L"<constraint_body>");
    for (const Entry& e : m_entries) {
        auto pair = [&](int i) -> const Pair& {
            return m_pairs[static_cast<std::size_t>(e.pairIds[static_cast<std::size_t>(i)])];
        };
        if (e.order == 0) {
            logger.printLine(lv, L"\t<constraint type=\"displace\">");
            logger.printLine(lv, L"\t\t<before>");
            printVector(logger, lv, kPoint, pair(0).source);
            logger.printLine(lv, L"\t\t</before>");
            logger.printLine(lv, L"\t\t<after>");
            printVector(logger, lv, kPoint, pair(0).target);
            logger.printLine(lv, L"\t\t</after>");
            logger.printLine(lv, L"\t</constraint>");
        } else if (e.order == 1 && e.type == eDerivativeSurface) {
            logger.printLine(lv, L"\t<constraint type=\"derivative_surface\">");
            logger.printLine(lv, L"\t\t<before>");
            printVector(logger, lv, kPoint, pair(0).source);
            printVector(logger, lv, kU, pair(1).source);
            printVector(logger, lv, kV, pair(2).source);
            logger.printLine(lv, L"\t\t</before>");
            logger.printLine(lv, L"\t\t<after>");
            printVector(logger, lv, kPoint, pair(0).target);
            printVector(logger, lv, kU, pair(1).target);
            printVector(logger, lv, kV, pair(2).target);
            logger.printLine(lv, L"\t\t</after>");
            logger.printLine(lv, L"\t</constraint>");
        } else if (e.order == 1) {
            logger.printLine(lv, L"\t<constraint type=\"derivative_curve\">");
            logger.printLine(lv, L"\t\t<before>");
            printVector(logger, lv, kPoint, pair(0).source);
            printVector(logger, lv, kT, pair(1).source);
            logger.printLine(lv, L"\t\t</before>");
            logger.printLine(lv, L"\t\t<after>");
            printVector(logger, lv, kPoint, pair(0).target);
            printVector(logger, lv, kT, pair(1).target);
            logger.printLine(lv, L"\t\t</after>");
            logger.printLine(lv, L"\t</constraint>");
        }
        // Second-order constraints have no form in the dump.
    }
    logger.printLine(lv, L"</constraint_body>");
    logger.printLine(lv, L"--- end DerivativeConstraintStorage log ---");
}

} // namespace Flexora
