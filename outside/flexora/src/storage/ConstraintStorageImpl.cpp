#include "storage/ConstraintStorageImpl.h"

#include <flexora/ConstraintStorage.h>

#include <numerix/LoggerI.h>

#include <limits>
#include <new>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;

ConstraintStorageI::~ConstraintStorageI() = default;

ConstraintStorageI* ConstraintStorage::create()
{
    return new (std::nothrow) ConstraintStorageImpl();
}

std::unique_ptr<ConstraintStorageI> ConstraintStorage::createUnique()
{
    return std::unique_ptr<ConstraintStorageI>(create());
}

// ---- counting and listing -------------------------------------------------

int ConstraintStorageImpl::getNumberOfConstraints() const
{
    return static_cast<int>(m_table.size());
}

int ConstraintStorageImpl::getNumberOfG0Constraints() const
{
    return m_countG0 + m_countG1 + m_countG2 + m_countG3;
}

int ConstraintStorageImpl::getNumberOfG1Constraints() const
{
    return m_countG1 + m_countG2 + m_countG3;
}

int ConstraintStorageImpl::getNumberOfG2Constraints() const
{
    return m_countG2 + m_countG3;
}

int ConstraintStorageImpl::getNumberOfG3Constraints() const
{
    return m_countG3;
}

void ConstraintStorageImpl::collectIds(std::int32_t minOrder, int count, std::vector<std::int32_t>& ids) const
{
    ids.clear();
    ids.reserve(static_cast<std::size_t>(count));
    const auto n = static_cast<std::int32_t>(m_table.size());
    for (std::int32_t id = 0; id < n; ++id)
        if (m_table[id].kind >= minOrder) ids.push_back(id);
}

void ConstraintStorageImpl::getG0ConstraintIds(std::vector<std::int32_t>& ids) const
{
    collectIds(eConstraintG0, getNumberOfG0Constraints(), ids);
}

void ConstraintStorageImpl::getG1ConstraintIds(std::vector<std::int32_t>& ids) const
{
    collectIds(eConstraintG1, getNumberOfG1Constraints(), ids);
}

void ConstraintStorageImpl::getG2ConstraintIds(std::vector<std::int32_t>& ids) const
{
    collectIds(eConstraintG2, getNumberOfG2Constraints(), ids);
}

void ConstraintStorageImpl::getG3ConstraintIds(std::vector<std::int32_t>& ids) const
{
    collectIds(eConstraintG3, getNumberOfG3Constraints(), ids);
}

// ---- adding ---------------------------------------------------------------

namespace {

// Appends one constraint's records; a failed step takes back the earlier
// ones, so a failed add leaves the storage as it was.
template <typename Entry, typename S, typename T>
std::int32_t appendConstraint(std::vector<Entry>& table, std::int32_t order, std::vector<S>& sources,
                              std::vector<T>& targets, std::int32_t& count, const S& source, const T& target)
{
    const auto newId = static_cast<std::int32_t>(table.size());
    table.push_back(Entry{order, static_cast<std::int32_t>(sources.size())});
    try {
        sources.push_back(source);
        try {
            targets.push_back(target);
        } catch (...) {
            sources.pop_back();
            throw;
        }
    } catch (...) {
        table.pop_back();
        throw;
    }
    ++count;
    return newId;
}

} // namespace

void ConstraintStorageImpl::addG0Constraint(const Point3& source, const Point3& target, std::int32_t* id)
{
    const std::int32_t newId =
        appendConstraint(m_table, eConstraintG0, m_sourceG0, m_targetG0, m_countG0, source, target);
    if (id) *id = newId;
}

// The lower-order adds copy only their own parts: callers may pass records
// of a higher order.
void ConstraintStorageImpl::addG1Constraint(const G1SourceInfoS& source, const G1TargetInfoS& target,
                                            std::int32_t* id)
{
    const std::int32_t newId = appendConstraint(m_table, eConstraintG1, m_sourceG1, m_targetG1, m_countG1,
                                                G1SourceInfoS(source), G1TargetInfoS(target));
    if (id) *id = newId;
}

void ConstraintStorageImpl::addG2Constraint(const G2SourceInfoS& source, const G2TargetInfoS& target,
                                            std::int32_t* id)
{
    const std::int32_t newId = appendConstraint(m_table, eConstraintG2, m_sourceG2, m_targetG2, m_countG2,
                                                G2SourceInfoS(source), G2TargetInfoS(target));
    if (id) *id = newId;
}

void ConstraintStorageImpl::addG3Constraint(const G3SourceInfoS& source, const G3TargetInfoS& target,
                                            std::int32_t* id)
{
    const std::int32_t newId =
        appendConstraint(m_table, eConstraintG3, m_sourceG3, m_targetG3, m_countG3, source, target);
    if (id) *id = newId;
}

void ConstraintStorageImpl::clear()
{
    m_table.clear();
    m_countG0 = m_countG1 = m_countG2 = m_countG3 = 0;
    m_sourceG0.clear();
    m_targetG0.clear();
    m_sourceG1.clear();
    m_targetG1.clear();
    m_sourceG2.clear();
    m_targetG2.clear();
    m_sourceG3.clear();
    m_targetG3.clear();
}

// ---- record access --------------------------------------------------------

const ConstraintStorageImpl::Entry* ConstraintStorageImpl::qualifying(std::int32_t id, std::int32_t minOrder) const
{
    if (!inTable(id)) return nullptr;
    const Entry& e = m_table[id];
    return e.kind >= minOrder ? &e : nullptr;
}

const Point3& ConstraintStorageImpl::sourcePoint(const Entry& e) const
{
    switch (e.kind) {
    case eConstraintG0: return m_sourceG0[e.index];
    case eConstraintG1: return m_sourceG1[e.index].point;
    case eConstraintG2: return m_sourceG2[e.index].point;
    default: return m_sourceG3[e.index].point;
    }
}

const Point3& ConstraintStorageImpl::targetPoint(const Entry& e) const
{
    switch (e.kind) {
    case eConstraintG0: return m_targetG0[e.index];
    case eConstraintG1: return m_targetG1[e.index].point;
    case eConstraintG2: return m_targetG2[e.index].point;
    default: return m_targetG3[e.index].point;
    }
}

const G1SourceInfoS& ConstraintStorageImpl::g1Source(const Entry& e) const
{
    switch (e.kind) {
    case eConstraintG1: return m_sourceG1[e.index];
    case eConstraintG2: return m_sourceG2[e.index];
    default: return m_sourceG3[e.index];
    }
}

const G1TargetInfoS& ConstraintStorageImpl::g1Target(const Entry& e) const
{
    switch (e.kind) {
    case eConstraintG1: return m_targetG1[e.index];
    case eConstraintG2: return m_targetG2[e.index];
    default: return m_targetG3[e.index];
    }
}

const G2SourceInfoS& ConstraintStorageImpl::g2Source(const Entry& e) const
{
    if (e.kind == eConstraintG2) return m_sourceG2[e.index];
    return m_sourceG3[e.index];
}

const G2TargetInfoS& ConstraintStorageImpl::g2Target(const Entry& e) const
{
    if (e.kind == eConstraintG2) return m_targetG2[e.index];
    return m_targetG3[e.index];
}

bool ConstraintStorageImpl::getConstraint(std::int32_t id, std::int32_t* kind, G3SourceInfoS& source,
                                          G3TargetInfoS& target) const
{
    if (!inTable(id)) return false;
    const Entry& e = m_table[id];
    if (kind) *kind = e.kind;
    switch (e.kind) {
    case eConstraintG0:
        source.point = m_sourceG0[e.index];
        target.point = m_targetG0[e.index];
        return true;
    case eConstraintG1:
        static_cast<G1SourceInfoS&>(source) = m_sourceG1[e.index];
        static_cast<G1TargetInfoS&>(target) = m_targetG1[e.index];
        return true;
    case eConstraintG2:
        static_cast<G2SourceInfoS&>(source) = m_sourceG2[e.index];
        static_cast<G2TargetInfoS&>(target) = m_targetG2[e.index];
        return true;
    case eConstraintG3:
        source = m_sourceG3[e.index];
        target = m_targetG3[e.index];
        return true;
    default:
        return false;
    }
}

bool ConstraintStorageImpl::getG0Constraint(std::int32_t id, Point3& source, Point3& target) const
{
    const Entry* e = qualifying(id, eConstraintG0);
    if (!e) return false;
    source = sourcePoint(*e);
    target = targetPoint(*e);
    return true;
}

bool ConstraintStorageImpl::getG1Constraint(std::int32_t id, G1SourceInfoS& source, G1TargetInfoS& target) const
{
    const Entry* e = qualifying(id, eConstraintG1);
    if (!e) return false;
    source = g1Source(*e);
    target = g1Target(*e);
    return true;
}

bool ConstraintStorageImpl::getG2Constraint(std::int32_t id, G2SourceInfoS& source, G2TargetInfoS& target) const
{
    const Entry* e = qualifying(id, eConstraintG2);
    if (!e) return false;
    source = g2Source(*e);
    target = g2Target(*e);
    return true;
}

bool ConstraintStorageImpl::getG3Constraint(std::int32_t id, G3SourceInfoS& source, G3TargetInfoS& target) const
{
    const Entry* e = qualifying(id, eConstraintG3);
    if (!e) return false;
    source = m_sourceG3[e->index];
    target = m_targetG3[e->index];
    return true;
}

// Unchecked references trust the caller; checked ones fall back to the zero
// records.
const Point3* ConstraintStorageImpl::referG0Source(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG0) : &m_table[id];
    return e ? &sourcePoint(*e) : &m_zeroSource.point;
}

const Point3* ConstraintStorageImpl::referG0Target(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG0) : &m_table[id];
    return e ? &targetPoint(*e) : &m_zeroTarget.point;
}

const G1SourceInfoS* ConstraintStorageImpl::referG1Source(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG1) : &m_table[id];
    return e ? &g1Source(*e) : &m_zeroSource;
}

const G1TargetInfoS* ConstraintStorageImpl::referG1Target(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG1) : &m_table[id];
    return e ? &g1Target(*e) : &m_zeroTarget;
}

const G2SourceInfoS* ConstraintStorageImpl::referG2Source(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG2) : &m_table[id];
    return e ? &g2Source(*e) : &m_zeroSource;
}

const G2TargetInfoS* ConstraintStorageImpl::referG2Target(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG2) : &m_table[id];
    return e ? &g2Target(*e) : &m_zeroTarget;
}

const G3SourceInfoS* ConstraintStorageImpl::referG3Source(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG3) : &m_table[id];
    return e ? &m_sourceG3[e->index] : &m_zeroSource;
}

const G3TargetInfoS* ConstraintStorageImpl::referG3Target(std::int32_t id, bool check) const
{
    const Entry* e = check ? qualifying(id, eConstraintG3) : &m_table[id];
    return e ? &m_targetG3[e->index] : &m_zeroTarget;
}

// ---- points and box -------------------------------------------------------

void ConstraintStorageImpl::getSourcePoints(std::vector<Point3>& points) const
{
    points = m_sourceG0;
    for (const auto& r : m_sourceG1) points.push_back(r.point);
    for (const auto& r : m_sourceG2) points.push_back(r.point);
    for (const auto& r : m_sourceG3) points.push_back(r.point);
}

void ConstraintStorageImpl::getTargetPoints(std::vector<Point3>& points) const
{
    points = m_targetG0;
    for (const auto& r : m_targetG1) points.push_back(r.point);
    for (const auto& r : m_targetG2) points.push_back(r.point);
    for (const auto& r : m_targetG3) points.push_back(r.point);
}

void ConstraintStorageImpl::getSourceBoundaryBox(Numerix::AABBT<double, 3>& box) const
{
    if (m_table.empty()) {
        box.set(Point3(), Point3());
        return;
    }
    box.reset();
    for (const auto& e : m_table) box.add(sourcePoint(e));
}

// ---- dump -----------------------------------------------------------------

void ConstraintStorageImpl::log(LoggerI& logger, ELogLevel level) const
{
    const int lv = static_cast<int>(level);
    logger.printLine(lv, L"--- begin ConstraintStorage log ---");
    logger.printLine(lv, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    logger.printLine(lv, L"<constraint_body>");
    for (const auto& e : m_table) {
        if (e.kind != eConstraintG0 && e.kind != eConstraintG1) continue;
        const bool g1 = e.kind == eConstraintG1;
        const Point3& s = sourcePoint(e);
        const Point3& t = targetPoint(e);
        logger.printLine(lv, L"\t<constraint type=\"displace\" weight=\"1.0000\">");
        logger.printLine(lv, L"\t\t<before>");
        logger.printLine(lv, L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", s[0], s[1], s[2]);
        if (g1) {
            const G1SourceInfoS& r = m_sourceG1[e.index];
            logger.printLine(lv, L"\t\t\t<u_vector x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", r.uVector[0], r.uVector[1],
                             r.uVector[2]);
            logger.printLine(lv, L"\t\t\t<v_vector x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", r.vVector[0], r.vVector[1],
                             r.vVector[2]);
        }
        logger.printLine(lv, L"\t\t</before>");
        logger.printLine(lv, L"\t\t<after>");
        logger.printLine(lv, L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", t[0], t[1], t[2]);
        if (g1) {
            const G1TargetInfoS& r = m_targetG1[e.index];
            logger.printLine(lv, L"\t\t\t<normal_vector x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", r.normal[0],
                             r.normal[1], r.normal[2]);
        }
        logger.printLine(lv, L"\t\t</after>");
        logger.printLine(lv, L"\t</constraint>");
    }
    logger.printLine(lv, L"</constraint_body>");
    logger.printLine(lv, L"--- end ConstraintStorage log ---");
}

} // namespace Flexora
