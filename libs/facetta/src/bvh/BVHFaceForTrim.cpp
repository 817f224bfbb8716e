#include "bvh/BVHFaceForTrim.h"

#include "mesh/TraceScope.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Facetta {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

const PointCloudI* cloudOf(const PolyHedronI* mesh) { return mesh ? mesh->getPointCloudI() : nullptr; }

// Surface area of a box; an empty box counts as infinitely large so that a
// split leaving one side empty never pays.
double surfaceArea(const Numerix::AABBT<double, 3>& box) {
    if (box.isEmpty()) return kInfinity;
    const auto e = box.getExtent();
    return 2.0 * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
}

// Ascending order that stays a strict weak order when a coordinate is NaN
// (such values go last), so that broken coordinates cannot upset the sort.
bool before(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

std::size_t floorSqrt(std::size_t n) {
    auto k = static_cast<std::size_t>(std::sqrt(static_cast<double>(n)));
    while (k * k > n) --k;
    while ((k + 1) * (k + 1) <= n) ++k;
    return k;
}

// Stable ascending sort by key: insertion sort for the small lists most
// nodes hold, the library's merge sort above that.
void stableSortKeys(std::vector<BVHFaceForTrim::SortKey>& keys) {
    auto less = [](const BVHFaceForTrim::SortKey& l, const BVHFaceForTrim::SortKey& r) { return before(l.key, r.key); };
    if (keys.size() > 32) {
        std::stable_sort(keys.begin(), keys.end(), less);
        return;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const BVHFaceForTrim::SortKey item = keys[i];
        std::size_t j = i;
        for (; j > 0 && less(item, keys[j - 1]); --j) keys[j] = keys[j - 1];
        keys[j] = item;
    }
}

// Node capacity from the face count: m = n / 5, then m + m/2 + m/4 + ...
std::size_t reserveFor(std::size_t n) {
    std::size_t m = n / 5;
    if (m == 0) return 10;
    std::size_t total = 0;
    for (; m > 0; m /= 2) total += m;
    return total;
}

} // namespace

BVHFaceForTrim::BVHFaceForTrim(const PolyHedronI* mesh) : m_sourceKind(1), m_mesh(mesh), m_cloud(cloudOf(mesh)) {}

BVHFaceForTrim::BVHFaceForTrim(const SubPolyS& subPoly)
    : m_sourceKind(2), m_faceIds(subPoly.mFaceIds), m_mesh(subPoly.mMasterSP), m_cloud(cloudOf(subPoly.mMasterSP)) {}

BVHFaceForTrim::BVHFaceForTrim(const PolyShellI& shell)
    : m_sourceKind(2), m_mesh(shell.referPolyHedron()), m_cloud(cloudOf(m_mesh)) {
    shell.getAllFace(m_faceIds);
}

BVHFaceForTrim::~BVHFaceForTrim() = default;

int BVHFaceForTrim::computeFace(std::int32_t faceId) {
    PolygonFaceS face;
    const int status = m_mesh->getPolygonFace(faceId, face);
    if (status != 0) return status;
    // The scratch is indexed by face id; a reader that accepted an id outside
    // the slots must not make us write past it.
    if (faceId < 0 || static_cast<std::size_t>(faceId) >= m_faceBoxes.size()) return -1;
    Box box = Box::emptyBox();
    const int count = face.isTriangle() ? 3 : 4;
    for (int c = 0; c < count; ++c) {
        double p[3] = {0.0, 0.0, 0.0};
        const int read = m_cloud->getCoordinatesOfPoint(face.mVtxId[c], p, false);
        if (read != 0) return read;
        box.add(p);
    }
    m_faceBoxes[static_cast<std::size_t>(faceId)] = box;
    m_faceCentroids[static_cast<std::size_t>(faceId)] = box.getCenter();
    return 0;
}

int BVHFaceForTrim::create() {
    if (!m_mesh || !m_cloud) return -1;
    if (m_sourceKind != 1 && m_sourceKind != 2) return -9;
    mNodes.clear();
    const int slots = std::max(0, m_mesh->getNumberOfFaceSlots());
    m_faceBoxes.assign(static_cast<std::size_t>(slots), Box::emptyBox());
    m_faceCentroids.assign(static_cast<std::size_t>(slots), Point());

    int status = 0;
    if (m_sourceKind == 1) {
        m_faceIds.clear();
        std::int32_t position = -1;
        while (status == 0 && m_mesh->getNextFace(position) == 0) {
            m_faceIds.push_back(position);
            status = computeFace(position);
        }
    } else {
        for (std::size_t k = 0; k < m_faceIds.size() && status == 0; ++k) status = computeFace(m_faceIds[k]);
    }
    if (status == 0) {
        mNodes.reserve(reserveFor(m_faceIds.size()));
        mNodes.emplace_back();
        buildNodes(m_faceIds);
        // Children lie after their parents: one backward pass sums the subtrees.
        for (std::size_t i = mNodes.size(); i-- > 0;) {
            BVHNodeForTrim& node = mNodes[i];
            node.subtreeSize = 1;
            if (node.firstChild >= 0)
                node.subtreeSize += mNodes[static_cast<std::size_t>(node.firstChild)].subtreeSize +
                                    mNodes[static_cast<std::size_t>(node.secondChild)].subtreeSize;
        }
    }
    std::vector<Box>().swap(m_faceBoxes);
    std::vector<Point>().swap(m_faceCentroids);
    if (status != 0) return status;
    logNodes();
    return 0;
}

bool BVHFaceForTrim::chooseSplit(std::vector<std::int32_t>& ids, const Box& box, int& axis, double& value) {
    const std::size_t n = ids.size();
    if (n < 2) return false;  // a single face never has two non-empty sides
    // Small nodes sort their own list; larger ones a sample of every k-th face.
    std::vector<std::int32_t>& sample = n > 100 ? m_sample : ids;
    if (n > 100) {
        const std::size_t k = floorSqrt(n);
        sample.clear();
        for (std::size_t i = 0; i < n; i += k) sample.push_back(ids[i]);
    }
    const std::size_t m = sample.size(), half = m / 2;
    const double area = surfaceArea(box);
    const double weight = static_cast<double>(n / 2);
    double best = kInfinity;
    axis = -1;
    std::vector<SortKey>& keys = m_keys;
    keys.resize(m);
    for (int a = 0; a < 3; ++a) {
        // Each axis sorts the order the previous one left, stably.
        for (std::size_t i = 0; i < m; ++i)
            keys[i] = {m_faceCentroids[static_cast<std::size_t>(sample[i])][a], sample[i]};
        stableSortKeys(keys);
        Box lo = Box::emptyBox(), hi = Box::emptyBox();
        for (std::size_t i = 0; i < m; ++i) {
            sample[i] = keys[i].id;
            (i < half ? lo : hi).add(m_faceBoxes[static_cast<std::size_t>(keys[i].id)]);
        }
        const double cost = (surfaceArea(hi) / area + surfaceArea(lo) / area) * weight + 4.0;
        if (cost < best) {
            best = cost;
            axis = a;
            value = keys[half].key;
        }
    }
    return axis >= 0 && best < static_cast<double>(n);
}

void BVHFaceForTrim::buildNodes(std::vector<std::int32_t> ids) {
    // Depth first, first child before second, as a recursion would number the
    // nodes, but on an explicit stack: there is no depth limit. A node's box
    // is gathered while its parent partitions the faces.
    struct Pending {
        std::int32_t index;
        Box box;
        std::vector<std::int32_t> ids;
    };
    std::vector<Pending> pending;
    Box rootBox = Box::emptyBox();
    for (std::int32_t f : ids) rootBox.add(m_faceBoxes[static_cast<std::size_t>(f)]);
    pending.push_back({0, rootBox, std::move(ids)});
    while (!pending.empty()) {
        const std::int32_t index = pending.back().index;
        const Box box = pending.back().box;
        std::vector<std::int32_t> list = std::move(pending.back().ids);
        pending.pop_back();
        mNodes[static_cast<std::size_t>(index)].box = box;

        int axis = -1;
        double value = 0.0;
        if (chooseSplit(list, box, axis, value)) {
            std::vector<std::int32_t> greater, rest;
            greater.reserve(list.size() / 2);
            rest.reserve(list.size() / 2);
            Box greaterBox = Box::emptyBox(), restBox = Box::emptyBox();
            for (std::int32_t f : list) {
                const auto at = static_cast<std::size_t>(f);
                if (m_faceCentroids[at][axis] > value) {
                    greater.push_back(f);
                    greaterBox.add(m_faceBoxes[at]);
                } else {
                    rest.push_back(f);
                    restBox.add(m_faceBoxes[at]);
                }
            }
            if (!greater.empty() && !rest.empty()) {
                const auto first = static_cast<std::int32_t>(mNodes.size());
                mNodes.emplace_back();
                mNodes.emplace_back();
                BVHNodeForTrim& node = mNodes[static_cast<std::size_t>(index)];
                node.firstChild = first;
                node.secondChild = first + 1;
                pending.push_back({first + 1, restBox, std::move(rest)});
                pending.push_back({first, greaterBox, std::move(greater)});
                continue;
            }
        }
        BVHNodeForTrim& leaf = mNodes[static_cast<std::size_t>(index)];
        leaf.ids = std::move(list);
        leaf.firstChild = -1;
        leaf.secondChild = -1;
    }
    std::vector<std::int32_t>().swap(m_sample);
    std::vector<SortKey>().swap(m_keys);
}

void BVHFaceForTrim::logNodes() const {
    TraceScope trace("Facetta::BVHFaceForTrim::create", TraceScope::EnterExit);
    if (!trace.on()) return;
    trace.info(L"exit BVHFace::create %d node(s) created.", static_cast<int>(mNodes.size()));
    for (std::size_t i = 0; i < mNodes.size(); ++i) {
        const BVHNodeForTrim& node = mNodes[i];
        const auto& mn = node.box.getMin();
        const auto& mx = node.box.getMax();
        trace.line(2, L" node[%d] Box= (%g %g %g - %g %g %g), %d faces, left=%d, right= %d", static_cast<int>(i),
                   mn[0], mn[1], mn[2], mx[0], mx[1], mx[2], static_cast<int>(node.ids.size()), node.firstChild,
                   node.secondChild);
    }
}

} // namespace Facetta
