#include "bvh/BVHConstraintStorage.h"

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

namespace Flexora {

using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr const char* kCreateName = "Flexora::BVHConstraintStorage::create";
constexpr const char* kBuildName = "Flexora::BVHConstraintStorage::createBVHConstraint";
constexpr const char* kEvaluateName = "Flexora::BVHConstraintStorage::evaluteAndGetConstraints";
constexpr const char* kRecursionName = "Flexora::BVHConstraintStorage::evaluteAndgetBVHConstraint";

double squaredDistance(const Point3& a, const Point3& b)
{
    const double d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

template <typename... Args>
void info(bool on, const wchar_t* format, Args... args)
{
    if (on) GetLogger().printLine(eLogLevelInfo, format, args...);
}

std::vector<Point3> sourcesOf(const ConstraintStorageI& storage)
{
    std::vector<std::int32_t> ids;
    storage.getG0ConstraintIds(ids);
    std::vector<Point3> points;
    points.reserve(ids.size());
    for (std::int32_t id : ids) points.push_back(*storage.referG0Source(id, false));
    return points;
}

std::vector<Point3> targetsOf(const ConstraintStorageI& storage)
{
    std::vector<std::int32_t> ids;
    storage.getG0ConstraintIds(ids);
    std::vector<Point3> points;
    points.reserve(ids.size());
    for (std::int32_t id : ids) points.push_back(*storage.referG0Target(id, false));
    return points;
}

} // namespace

BVHConstraintStorageI::~BVHConstraintStorageI() = default;

BVHConstraintStorage::BVHConstraintStorage(const std::vector<Point3>& sources, const std::vector<Point3>& targets,
                                           const std::vector<double>& allowedErrors,
                                           const std::vector<double>* stiffness,
                                           const std::vector<std::vector<std::int32_t>>* neighbours)
    : m_stiffnessEnabled(stiffness != nullptr), m_neighbours(neighbours)
{
    const std::size_t n = sources.size();
    if (n == 0 || targets.size() != n || allowedErrors.size() != n || (stiffness && stiffness->size() != n) ||
        (neighbours && neighbours->size() != n))
        throw std::invalid_argument("displacement lists are empty or of different lengths");
    m_stDsplcA.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        BVHDisplacementS& d = m_stDsplcA[i];
        d.source = sources[i];
        d.target = targets[i];
        d.squaredError = squaredDistance(sources[i], targets[i]);
        d.stiffness = stiffness ? (*stiffness)[i] : 0.0;
        d.allowedSquaredError = allowedErrors[i] * allowedErrors[i];
    }
}

BVHConstraintStorage::~BVHConstraintStorage() = default;

// ---- makers ---------------------------------------------------------------

namespace {

template <typename... Args>
BVHConstraintStorageI* make(Args&&... args)
{
    try {
        return new BVHConstraintStorage(std::forward<Args>(args)...);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

BVHConstraintStorageI* createBVHConstraintStorage(const std::vector<Point3>& sources,
                                                  const std::vector<Point3>& targets,
                                                  const std::vector<double>& allowedErrors,
                                                  const std::vector<double>* stiffness)
{
    return make(sources, targets, allowedErrors, stiffness, nullptr);
}

BVHConstraintStorageI* createBVHConstraintStorage(const std::vector<Point3>& sources,
                                                  const std::vector<Point3>& targets,
                                                  const std::vector<std::vector<std::int32_t>>& neighbours,
                                                  const std::vector<double>& allowedErrors,
                                                  const std::vector<double>* stiffness)
{
    return make(sources, targets, allowedErrors, stiffness, &neighbours);
}

BVHConstraintStorageI* createBVHConstraintStorage(const ConstraintStorageI& storage,
                                                  const std::vector<double>& allowedErrors,
                                                  const std::vector<double>* stiffness)
{
    try {
        return make(sourcesOf(storage), targetsOf(storage), allowedErrors, stiffness, nullptr);
    } catch (...) {
        return nullptr;
    }
}

BVHConstraintStorageI* createBVHConstraintStorage(const std::vector<Point3>& sources,
                                                  const std::vector<Point3>& targets, double allowedError,
                                                  double stiffness)
{
    try {
        const std::vector<double> errors(sources.size(), allowedError);
        const std::vector<double> stiffnesses(sources.size(), stiffness);
        return make(sources, targets, errors, stiffness >= 0.0 ? &stiffnesses : nullptr, nullptr);
    } catch (...) {
        return nullptr;
    }
}

BVHConstraintStorageI* createBVHConstraintStorage(const ConstraintStorageI& storage, double allowedError,
                                                  double stiffness)
{
    try {
        return createBVHConstraintStorage(sourcesOf(storage), targetsOf(storage), allowedError, stiffness);
    } catch (...) {
        return nullptr;
    }
}

// ---- settings -------------------------------------------------------------

bool BVHConstraintStorage::setCostType(int type)
{
    m_costType = type;
    return true;
}

bool BVHConstraintStorage::setSymmetry(bool on)
{
    m_symmetry = on;
    return true;
}

bool BVHConstraintStorage::setSymmetryPlane(const Point3& point, const Point3& unitNormal)
{
    m_planePoint = point;
    m_planeNormal = unitNormal;
    return true;
}

bool BVHConstraintStorage::setMinimumStiffness(double stiffness)
{
    if (!(stiffness >= 0.0)) return false;
    m_minimumStiffness = stiffness;
    return true;
}

void BVHConstraintStorage::getBoundaryBox(Numerix::AABBT<double, 3>& box) const
{
    if (m_stNodeA.empty())
        box.set(Point3(), Point3());
    else
        box = m_stNodeA[0].box;
}

// ---- tree construction ----------------------------------------------------

double BVHConstraintStorage::measure(const Numerix::AABBT<double, 3>& box) const
{
    const double dx = box.getMax()[0] - box.getMin()[0];
    const double dy = box.getMax()[1] - box.getMin()[1];
    const double dz = box.getMax()[2] - box.getMin()[2];
    if (m_costType > 1) return 2.0 * (dx * dy + dy * dz + dz * dx);
    return 2.0 * (dx * dx + dy * dy + dz * dz);
}

void BVHConstraintStorage::evaluateSplit(const std::vector<std::int32_t>& ids, const Numerix::AABBT<double, 3>& box,
                                         int& axis, double& value, double& cost) const
{
    const std::size_t n = ids.size();
    std::vector<std::int32_t> list;
    if (n > 10000) {
        const std::size_t k = n / 1000;
        for (std::size_t i = 0; i < n; i += k) list.push_back(ids[i]);
    } else {
        list = ids;
    }
    const double whole = measure(box);
    const double half = static_cast<double>(n / 2);
    const std::size_t middle = list.size() / 2;
    axis = -1;
    value = 0.0;
    cost = std::numeric_limits<double>::max();
    for (int a = 0; a < 3; ++a) {
        std::stable_sort(list.begin(), list.end(), [&](std::int32_t l, std::int32_t r) {
            return m_stDsplcA[l].source[a] < m_stDsplcA[r].source[a];
        });
        auto left = Numerix::AABBT<double, 3>::emptyBox();
        auto right = Numerix::AABBT<double, 3>::emptyBox();
        for (std::size_t i = 0; i < list.size(); ++i) (i < middle ? left : right).add(m_stDsplcA[list[i]].source);
        const double leftMeasure = middle > 0 ? measure(left) : 0.0;
        const double c = (leftMeasure / whole + measure(right) / whole) * half + 5.0;
        // NaN and infinite costs (a flat box) never compare lower.
        if (c < cost) {
            cost = c;
            axis = a;
            value = m_stDsplcA[list[middle]].source[a];
        }
    }
}

void BVHConstraintStorage::buildNode(std::vector<std::int32_t>& ids, std::int32_t nodeIndex, std::int32_t depth,
                                     bool tracing)
{
    // Depth first, left before right, as a recursion would; an explicit stack
    // keeps long chains of uneven splits off the call stack.
    struct Task {
        std::vector<std::int32_t> ids;
        std::int32_t node;
        std::int32_t depth;
    };
    std::vector<Task> stack;
    stack.push_back(Task{std::move(ids), nodeIndex, depth});
    while (!stack.empty()) {
        Task task = std::move(stack.back());
        stack.pop_back();
        info(tracing, L"--- begin %S ---", kBuildName);
        const std::size_t n = task.ids.size();
        {
            BVHNodeS& node = m_stNodeA[task.node];
            node.depth = task.depth;
            node.used = false;
            if (n == 0) {
                node.box.set(Point3(), Point3());
            } else {
                node.box.reset();
                for (std::int32_t id : task.ids) node.box.add(m_stDsplcA[id].source);
            }
        }
        int axis = -1;
        double value = 0.0, splitCost = std::numeric_limits<double>::max();
        if (n > 0) evaluateSplit(task.ids, m_stNodeA[task.node].box, axis, value, splitCost);
        const double currentCost = static_cast<double>(n);
        bool split = false;
        if (axis >= 0 && currentCost > splitCost) {
            info(tracing, L"node %d be parent. dCurCost = %.4f, dSpltCost = %.4f", task.node, currentCost, splitCost);
            std::int32_t representative = task.ids[0];
            for (std::int32_t id : task.ids)
                if (m_stDsplcA[id].squaredError > m_stDsplcA[representative].squaredError) representative = id;
            std::vector<std::int32_t> left, right;
            for (std::int32_t id : task.ids) {
                if (id == representative) continue;
                (m_stDsplcA[id].source[axis] > value ? left : right).push_back(id);
            }
            info(tracing, L"left child = %d. right child = %d.", static_cast<int>(left.size()),
                 static_cast<int>(right.size()));
            if (!left.empty() && !right.empty()) {
                const auto leftIndex = static_cast<std::int32_t>(m_stNodeA.size());
                m_stNodeA.emplace_back();
                m_stNodeA.emplace_back();
                BVHNodeS& node = m_stNodeA[task.node];
                node.left = leftIndex;
                node.right = leftIndex + 1;
                node.members = {representative};
                stack.push_back(Task{std::move(right), leftIndex + 1, task.depth + 1});
                stack.push_back(Task{std::move(left), leftIndex, task.depth + 1});
                split = true;
            } else {
                info(tracing, L"parent to child.");
            }
        } else {
            info(tracing, L"node %d be child. dCurCost = %.4f, dSpltCost = %.4f", task.node, currentCost, splitCost);
        }
        if (!split) {
            BVHNodeS& node = m_stNodeA[task.node];
            node.members = std::move(task.ids);
            node.left = node.right = -1;
        }
        info(tracing, L"--- end %S ---", kBuildName);
    }
}

int BVHConstraintStorage::create()
{
    const bool tracing = GetLogger().isEnabled(kCreateName);
    const bool buildTracing = GetLogger().isEnabled(kBuildName);
    info(tracing, L"--- begin %S ---", kCreateName);
    const std::size_t n = m_stDsplcA.size();
    std::size_t q = n / 5, capacity = 0;
    for (std::size_t h = q; h > 0; h /= 2) capacity += h;
    if (q == 0) capacity = 10;
    m_stNodeA.clear();
    m_stNodeA.reserve(capacity);
    m_stNodeA.emplace_back();

    std::vector<std::int32_t> ids;
    ids.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (m_symmetry) {
            const Point3& s = m_stDsplcA[i].source;
            const double side = (s[0] - m_planePoint[0]) * m_planeNormal[0] + (s[1] - m_planePoint[1]) * m_planeNormal[1] +
                                (s[2] - m_planePoint[2]) * m_planeNormal[2];
            if (!(side > 0.25)) continue;
        }
        ids.push_back(static_cast<std::int32_t>(i));
    }
    buildNode(ids, 0, 0, buildTracing);

    if (tracing) {
        info(true, L"---begin snapout Node info ---");
        for (std::size_t i = 0; i < m_stNodeA.size(); ++i) {
            const BVHNodeS& node = m_stNodeA[i];
            if (node.isLeaf()) {
                info(true, L"node %d is childNode.", static_cast<int>(i));
                for (std::int32_t id : node.members) info(true, L"has %d const.", id);
            } else if (!node.members.empty()) {
                info(true, L"node %d is parentNode. const id = %d", static_cast<int>(i), node.members[0]);
            } else {
                info(true, L"node %d is invalid parent node.", static_cast<int>(i));
            }
        }
        info(true, L"---end snapout Node info ---");
    }
    info(tracing, L"--- end %S ---", kCreateName);
    return 0;
}

// ---- selection ------------------------------------------------------------

Point3 BVHConstraintStorage::mirror(const Point3& p) const
{
    const double t = (p[0] - m_planePoint[0]) * m_planeNormal[0] + (p[1] - m_planePoint[1]) * m_planeNormal[1] +
                     (p[2] - m_planePoint[2]) * m_planeNormal[2];
    return Point3(p[0] - 2 * t * m_planeNormal[0], p[1] - 2 * t * m_planeNormal[1], p[2] - 2 * t * m_planeNormal[2]);
}

void BVHConstraintStorage::clearSink(Sink& sink) const
{
    if (sink.sources) sink.sources->clear();
    if (sink.targets) sink.targets->clear();
    if (sink.storage) sink.storage->clear();
    if (sink.stiffness) sink.stiffness->clear();
}

void BVHConstraintStorage::writeSelection(Sink& sink, bool logUse) const
{
    const bool tracing = logUse && GetLogger().isEnabled(kEvaluateName);
    const auto put = [&](const Point3& s, const Point3& t, double stiffness) {
        if (sink.storage) {
            sink.storage->addG0Constraint(s, t, nullptr);
        } else {
            sink.sources->push_back(s);
            sink.targets->push_back(t);
        }
        if (sink.stiffness) sink.stiffness->push_back(stiffness);
    };
    for (std::size_t i = 0; i < m_stDsplcA.size(); ++i) {
        const BVHDisplacementS& d = m_stDsplcA[i];
        if (!d.use) continue;
        if (sink.stiffness)
            info(tracing, L"%d use constraint. stiffness = %.4f", static_cast<int>(i), d.stiffness);
        else
            info(tracing, L"%d use constraint.", static_cast<int>(i));
        put(d.source, d.target, d.stiffness);
        if (m_symmetry) put(mirror(d.source), mirror(d.target), d.stiffness);
    }
}

int BVHConstraintStorage::initial(Sink& sink, int depth, bool keep)
{
    if (m_stNodeA.empty()) return -3; // the tree is not built yet
    if (!keep) clearSink(sink);
    std::vector<std::int32_t> open;
    if (depth > 0) open.push_back(0);
    while (!open.empty()) {
        BVHNodeS& node = m_stNodeA[open.back()];
        open.pop_back();
        if (node.depth >= depth) continue;
        node.used = true;
        if (node.isLeaf()) {
            for (std::int32_t id : node.members) m_stDsplcA[id].use = true;
        } else if (!node.members.empty()) {
            m_stDsplcA[node.members[0]].use = true;
            open.push_back(node.right);
            open.push_back(node.left);
        }
    }
    writeSelection(sink, false);
    return 0;
}

int BVHConstraintStorage::getInitialConstraints(std::vector<Point3>& sources, std::vector<Point3>& targets, int depth,
                                                bool keep)
{
    Sink sink;
    sink.sources = &sources;
    sink.targets = &targets;
    return initial(sink, depth, keep);
}

int BVHConstraintStorage::getInitialConstraints(ConstraintStorageI& storage, int depth, bool keep)
{
    Sink sink;
    sink.storage = &storage;
    return initial(sink, depth, keep);
}

int BVHConstraintStorage::getInitialConstraints(ConstraintStorageI& storage, std::vector<double>& stiffness,
                                                int depth, bool keep)
{
    if (!m_stiffnessEnabled) return -3;
    Sink sink;
    sink.storage = &storage;
    sink.stiffness = &stiffness;
    return initial(sink, depth, keep);
}

// ---- evaluation -----------------------------------------------------------

bool BVHConstraintStorage::evaluateDisplacement(std::int32_t id, Evaluation& ev, bool& exceeds,
                                                const std::wstring& indent)
{
    BVHDisplacementS& d = m_stDsplcA[id];
    Point3 deformed;
    if (!ev.deformation->evalPoint(d.source, deformed)) {
        info(ev.tracing, L"%si_iVolFunc.evalPoint() was failed.", indent.c_str());
        return false;
    }
    d.squaredError = squaredDistance(deformed, d.target);
    d.evaluated = true;
    exceeds = d.squaredError > d.allowedSquaredError;
    if (exceeds) {
        ev.error = true;
        info(ev.tracing, L"%slack precision. error : %.4f.", indent.c_str(), std::sqrt(d.squaredError));
        if (ev.worstId < 0 || d.squaredError > m_stDsplcA[ev.worstId].squaredError) {
            ev.worstId = id;
            ev.worstDeformed = deformed;
        }
    } else {
        info(ev.tracing, L"%scleared. error : %.4f.", indent.c_str(), std::sqrt(d.squaredError));
    }
    return true;
}

void BVHConstraintStorage::lowerStiffness(std::int32_t id, Evaluation& ev, const std::wstring& indent)
{
    if (!m_stiffnessEnabled) return;
    BVHDisplacementS& d = m_stDsplcA[id];
    if (!(d.stiffness > m_minimumStiffness)) return;
    ++d.numberOfFail;
    d.stiffness = std::max(d.stiffness / std::ldexp(1.0, d.numberOfFail), m_minimumStiffness);
    info(ev.tracing, L"%supdate stiffness. stiffness = %.6f", indent.c_str(), d.stiffness);
    ev.updated = true;
}

int BVHConstraintStorage::evaluateNode(std::int32_t nodeIndex, Evaluation& ev, std::int32_t& errorId)
{
    errorId = -1;
    const std::wstring indent(static_cast<std::size_t>(m_stNodeA[nodeIndex].depth), L'\t');
    const wchar_t* in = indent.c_str();
    info(ev.tracing, L"%s--- begin %S ---", in, kRecursionName);
    info(ev.tracing, L"%snode index : %d", in, nodeIndex);
    int status = 0;
    const auto finish = [&](int s) {
        info(ev.tracing, L"%so_niErrCnstId : %d", in, errorId);
        info(ev.tracing, L"%sreturn status : %d", in, s);
        info(ev.tracing, L"%s--- end %S ---", in, kRecursionName);
        return s;
    };

    if (m_stNodeA[nodeIndex].isLeaf()) {
        info(ev.tracing, L"%s--- begin check leafNode ---", in);
        double addable = -1.0;
        const std::vector<std::int32_t> members = m_stNodeA[nodeIndex].members;
        for (std::int32_t id : members) {
            info(ev.tracing, L"%sleaf.checking constraint %d.", in, id);
            bool exceeds = false;
            if (!evaluateDisplacement(id, ev, exceeds, indent)) return finish(-50);
            if (!exceeds) continue;
            if (m_stDsplcA[id].use) {
                lowerStiffness(id, ev, indent);
            } else if (m_stDsplcA[id].squaredError > addable) {
                addable = m_stDsplcA[id].squaredError;
                errorId = id;
            }
        }
        if (errorId >= 0) info(ev.tracing, L"%sfind addable leaf node. constraint id = %d", in, errorId);
        info(ev.tracing, L"%s--- end check leafNode ---", in);
        return finish(0);
    }

    info(ev.tracing, L"%s--- begin check internalNode ---", in);
    if (!m_stNodeA[nodeIndex].members.empty()) {
        const std::int32_t r = m_stNodeA[nodeIndex].members[0];
        bool exceeds = false;
        if (!evaluateDisplacement(r, ev, exceeds, indent)) return finish(-50);
        if (exceeds) {
            if (!m_stNodeA[nodeIndex].used) {
                errorId = r;
                info(ev.tracing, L"%sfind addable internal node. constraint id = %d", in, r);
                info(ev.tracing, L"%s--- end check internalNode ---", in);
                return finish(0);
            }
            lowerStiffness(r, ev, indent);
        }
    }
    info(ev.tracing, L"%s--- end check internalNode ---", in);

    const std::int32_t leftIndex = m_stNodeA[nodeIndex].left;
    const std::int32_t rightIndex = m_stNodeA[nodeIndex].right;
    std::int32_t leftError = -1, rightError = -1;
    status = evaluateNode(leftIndex, ev, leftError);
    if (status != 0) return finish(status);
    info(ev.tracing, L"%sniLftErrCnstId : %d", in, leftError);
    status = evaluateNode(rightIndex, ev, rightError);
    if (status != 0) return finish(status);
    info(ev.tracing, L"%sniRgtErrCnstId : %d", in, rightError);

    if (leftError < 0 && rightError < 0) {
        info(ev.tracing, L"%sevalute passed.", in);
        return finish(0);
    }
    info(ev.tracing, L"%sevalute has error.", in);
    if (m_stNodeA[nodeIndex].used) {
        info(ev.tracing, L"%scheck adding constraints.", in);
        const auto add = [&](std::int32_t childIndex, std::int32_t childError, bool isLeft) {
            if (childError < 0) return;
            BVHNodeS& child = m_stNodeA[childIndex];
            if (child.isLeaf()) {
                if (m_stDsplcA[childError].use) return;
                m_stDsplcA[childError].use = true;
                info(ev.tracing, isLeft ? L"%sadd left leaf node. constraint id = %d"
                                        : L"%sadd right leaf node. constraint id = %d",
                     in, childError);
                ev.updated = true;
            } else if (!child.used && !child.members.empty()) {
                const std::int32_t rep = child.members[0];
                if (m_stDsplcA[rep].use) {
                    info(ev.tracing, L"%shas invalid internal node. node index = %d, constraint id = %d", in,
                         childIndex, rep);
                    return;
                }
                child.used = true;
                m_stDsplcA[rep].use = true;
                info(ev.tracing, isLeft ? L"%sadd left internal node. constraint id = %d"
                                        : L"%sadd right internal node. constraint id = %d",
                     in, rep);
                ev.updated = true;
            }
        };
        add(leftIndex, leftError, true);
        add(rightIndex, rightError, false);
        errorId = -1;
    } else {
        info(ev.tracing, L"%sno use node.", in);
        if (leftError >= 0 && rightError >= 0)
            errorId = m_stDsplcA[leftError].squaredError > m_stDsplcA[rightError].squaredError ? leftError : rightError;
        else
            errorId = leftError >= 0 ? leftError : rightError;
    }
    return finish(0);
}

void BVHConstraintStorage::smoothStiffness()
{
    const std::size_t n = m_stDsplcA.size();
    std::vector<double> next(n);
    for (int pass = 0; pass < 5; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const BVHDisplacementS& d = m_stDsplcA[i];
            const double wi = 5.0 * d.numberOfFail + 1.0;
            double sum = wi * d.stiffness, weight = wi;
            for (std::int32_t j : (*m_neighbours)[i]) {
                if (j < 0 || static_cast<std::size_t>(j) >= n) continue; // not a displacement
                const double wj = 5.0 * m_stDsplcA[j].numberOfFail + 1.0;
                sum += wj * m_stDsplcA[j].stiffness;
                weight += wj;
            }
            next[i] = std::min(sum / weight, d.stiffness);
        }
        for (std::size_t i = 0; i < n; ++i) m_stDsplcA[i].stiffness = next[i];
    }
}

int BVHConstraintStorage::evaluate(Sink& sink, BVHEvaluationResultS& worst, bool& passed,
                                   const VolumeFunctionI& deformation, bool keep)
{
    if (m_stNodeA.empty()) return -3; // the tree is not built yet
    const bool tracing = GetLogger().isEnabled(kEvaluateName);
    info(tracing, L"--- begin %S ---", kEvaluateName);
    if (!keep) clearSink(sink);
    passed = true;
    worst = BVHEvaluationResultS();
    if (sink.stiffness && tracing)
        for (auto& d : m_stDsplcA) d.evaluated = false;

    Evaluation ev;
    ev.deformation = &deformation;
    ev.tracing = GetLogger().isEnabled(kRecursionName);
    std::int32_t errorId = -1;
    const int status = evaluateNode(0, ev, errorId);
    if (status != 0) {
        GetLogger().printLine(eLogLevelFailure, L"evaluteAndgetBVHConstraint() was failed. eStat = %d.", status);
        info(tracing, L"--- end %S ---", kEvaluateName);
        return status;
    }
    if (ev.worstId >= 0) {
        const BVHDisplacementS& d = m_stDsplcA[ev.worstId];
        worst.error = std::sqrt(d.squaredError);
        worst.source = d.source;
        worst.target = d.target;
        worst.deformed = ev.worstDeformed;
    }
    if (sink.stiffness && tracing) {
        info(true, L"--- begin evalute check ---");
        for (std::size_t i = 0; i < m_stDsplcA.size(); ++i)
            if (!m_stDsplcA[i].evaluated) info(true, L"find not evalute constraint. index = %d", static_cast<int>(i));
        info(true, L"--- end evalute check ---");
    }
    passed = !ev.error;
    if (sink.stiffness && ev.updated && !m_symmetry && m_neighbours) smoothStiffness();
    const int result = ev.error && !ev.updated ? 1 : 0;
    writeSelection(sink, true);
    info(tracing, L"return status : %d", result);
    info(tracing, L"--- end %S ---", kEvaluateName);
    return result;
}

int BVHConstraintStorage::evaluteAndGetConstraints(std::vector<Point3>& sources, std::vector<Point3>& targets,
                                                   BVHEvaluationResultS& worst, bool& passed,
                                                   const VolumeFunctionI& deformation, bool keep)
{
    Sink sink;
    sink.sources = &sources;
    sink.targets = &targets;
    return evaluate(sink, worst, passed, deformation, keep);
}

int BVHConstraintStorage::evaluteAndGetConstraints(ConstraintStorageI& storage, BVHEvaluationResultS& worst,
                                                   bool& passed, const VolumeFunctionI& deformation, bool keep)
{
    Sink sink;
    sink.storage = &storage;
    return evaluate(sink, worst, passed, deformation, keep);
}

int BVHConstraintStorage::evaluteAndGetConstraints(ConstraintStorageI& storage, std::vector<double>& stiffness,
                                                   BVHEvaluationResultS& worst, bool& passed,
                                                   const VolumeFunctionI& deformation, bool keep)
{
    if (!m_stiffnessEnabled) return -3;
    Sink sink;
    sink.storage = &storage;
    sink.stiffness = &stiffness;
    return evaluate(sink, worst, passed, deformation, keep);
}

// ---- dump -----------------------------------------------------------------

void BVHConstraintStorage::log(LoggerI& logger, ELogLevel level) const
{
    const int lv = static_cast<int>(level);
    logger.printLine(lv, L"--- begin snapout BVHConstraintStorage ---");
    logger.printLine(lv, L"\t--- begin snapout m_stDsplcA. size=%d ---", static_cast<int>(m_stDsplcA.size()));
    for (std::size_t i = 0; i < m_stDsplcA.size(); ++i) {
        const BVHDisplacementS& d = m_stDsplcA[i];
        logger.printLine(lv,
                         L"\t\tindex = %d, use = %d, error = %.4f, stiffness = %.4f, number of fail = %d, before "
                         L"point=%.4f, %.4f, %.4f, after point=%.4f, %.4f, %.4f",
                         static_cast<int>(i), d.use ? 1 : 0, std::sqrt(d.allowedSquaredError), d.stiffness,
                         d.numberOfFail, d.source[0], d.source[1], d.source[2], d.target[0], d.target[1],
                         d.target[2]);
    }
    logger.printLine(lv, L"\t--- end snapout m_stDsplcA ---");
    logger.printLine(lv, L"\t--- begin snapout m_stNodeA. size=%d ---", static_cast<int>(m_stNodeA.size()));
    for (std::size_t i = 0; i < m_stNodeA.size(); ++i) {
        const BVHNodeS& node = m_stNodeA[i];
        logger.printLine(lv, L"\t\tindex = %d, use = %d, depth = %d, left node index = %d, right node index = %d",
                         static_cast<int>(i), node.used ? 1 : 0, node.depth, node.left, node.right);
        logger.printLine(lv, L"\t\t--- begin snapout node member constraints. size=%d ---",
                         static_cast<int>(node.members.size()));
        for (std::int32_t id : node.members) logger.printLine(lv, L"\t\t\t%d", id);
        logger.printLine(lv, L"\t\t--- end snapout node member constraints ---");
    }
    logger.printLine(lv, L"\t--- end snapout m_stNodeA ---");
    logger.printLine(lv, L"--- end snapout BVHConstraintStorage ---");
}

} // namespace Flexora
