#include "mesh/PolyShell.h"
#include "mesh/WorkerThreads.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubCloudS.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Faces are summed in fixed blocks, the block sums in block order, so the
// result does not depend on how many threads the runtime uses.
constexpr std::int64_t kBlock = 4096;

template <typename FaceValue>
double blockSum(std::int64_t count, FaceValue value) {
    const std::int64_t blocks = (count + kBlock - 1) / kBlock;
    std::vector<double> partial(static_cast<std::size_t>(blocks), 0.0);
#pragma omp parallel for schedule(static) num_threads(openMpThreads())
    for (std::int64_t b = 0; b < blocks; ++b) {
        double s = 0.0;
        const std::int64_t last = std::min(count, (b + 1) * kBlock);
        for (std::int64_t i = b * kBlock; i < last; ++i) s += value(i);
        partial[static_cast<std::size_t>(b)] = s;
    }
    double sum = 0.0;
    for (double s : partial) sum += s;
    return sum;
}

// The face record when the id names a face slot of the mesh, else null.
const PolygonFaceS* recordOf(const PolyHedronI& mesh, std::int32_t f) {
    if (f < 0 || f >= mesh.getNumberOfFaceSlots()) return nullptr;
    return mesh.getPointerOfFace(f);
}

} // namespace

PolyShell::PolyShell(PolyHedronI* mesh, std::vector<std::int32_t> faceIds, bool closed) : m_closed(closed) {
    m_subPoly.mFaceIds = std::move(faceIds);
    m_subPoly.mMasterSP = mesh;
}

PolyShell::~PolyShell() {
    release(m_caches[0]);
    release(m_caches[1]);
    for (LoopCache& c : m_retired) release(c);
}

void PolyShell::release(LoopCache& cache) {
    for (PolyLoopI* l : cache.loops) delete l;
    for (PolyLineI* l : cache.lines) delete l;
    cache.loops.clear();
    cache.lines.clear();
    cache.filled = false;
}

int PolyShell::getNumberOfFaces() const { return static_cast<int>(m_subPoly.mFaceIds.size()); }

bool PolyShell::getFace(int index, std::int32_t& faceId) const {
    if (index < 0 || index >= getNumberOfFaces()) return false;
    faceId = m_subPoly.mFaceIds[static_cast<std::size_t>(index)];
    return true;
}

bool PolyShell::getAllFace(std::vector<std::int32_t>& faceIds) const {
    if (m_subPoly.mFaceIds.empty()) return false;
    faceIds = m_subPoly.mFaceIds;
    return true;
}

PolyHedronI* PolyShell::referPolyHedron() const { return m_subPoly.mMasterSP; }

SubPolyS& PolyShell::getSubPoly() { return m_subPoly; }

int PolyShell::getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount,
                           std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace) {
    const PolyHedronI* mesh = m_subPoly.mMasterSP;
    if (!mesh) return -9;
    LoopCache& cache = m_caches[PriorSameFace ? 1 : 0];
    // A cache made without the open boundaries cannot answer a call that
    // wants them: compute again, keeping the old pointers alive.
    if (cache.filled && openBoundaries && !cache.withLines) {
        m_retired.push_back(std::move(cache));
        cache = LoopCache{};
    }
    if (!cache.filled) {
        std::vector<PolyLoopI*> made;
        std::vector<PolyLineI*> lines;
        int openCount = 0;
        const int status = mesh->getOutLoops(made, m_subPoly.mFaceIds, &openCount,
                                             openBoundaries ? &lines : nullptr, PriorSameFace);
        if (status != 0) {
            for (PolyLoopI* l : made) delete l;
            for (PolyLineI* l : lines) delete l;
            return status;
        }
        cache.loops = std::move(made);
        cache.lines = std::move(lines);
        cache.openCount = openCount;
        cache.withLines = openBoundaries != nullptr;
        cache.filled = true;
        m_closed = cache.loops.empty() && openCount == 0;
        LoggerI& logger = GetLogger(nullptr);
        if (logger.isEnabled("Facetta::PolyShell::getOutLoops"))
            logger.printLine(4, L"exit PolyShell::getOutLoops. %d loop(s), %d open boundary found.",
                             static_cast<int>(cache.loops.size()), openCount);
    }
    loops = cache.loops;
    if (openBoundaryCount) *openBoundaryCount = cache.openCount;
    if (openBoundaries) *openBoundaries = cache.lines;
    return 0;
}

bool PolyShell::getAllVertex(std::unordered_set<std::int32_t>& vertexIds) const {
    vertexIds.clear();
    const PolyHedronI* mesh = m_subPoly.mMasterSP;
    if (m_subPoly.mFaceIds.empty() || !mesh) return false;
    PolygonFaceS rec;
    for (std::int32_t f : m_subPoly.mFaceIds) {
        if (mesh->getPolygonFace(f, rec) != 0) return false;
        for (int k = 0; k < 4; ++k) vertexIds.insert(rec[k]);
    }
    return true;
}

bool PolyShell::getAllVertices(std::vector<std::int32_t>& vertexIds) const {
    vertexIds.clear();
    const PolyHedronI* mesh = m_subPoly.mMasterSP;
    if (m_subPoly.mFaceIds.empty() || !mesh) return false;
    vertexIds.reserve(m_subPoly.mFaceIds.size() * 3);
    std::int32_t ids[4];
    for (std::int32_t f : m_subPoly.mFaceIds) {
        int count = 0;
        if (mesh->getVerticesOfFace(f, count, ids, true) != 0) continue;
        vertexIds.insert(vertexIds.end(), ids, ids + count);
    }
    std::sort(vertexIds.begin(), vertexIds.end());
    vertexIds.erase(std::unique(vertexIds.begin(), vertexIds.end()), vertexIds.end());
    return true;
}

double PolyShell::getArea() const {
    const PolyHedronI* mesh = m_subPoly.mMasterSP;
    if (!mesh) return 0.0;
    const auto& faces = m_subPoly.mFaceIds;
    return blockSum(static_cast<std::int64_t>(faces.size()), [&](std::int64_t i) {
        const PolygonFaceS* rec = recordOf(*mesh, faces[static_cast<std::size_t>(i)]);
        if (!rec) return 0.0;
        const Point3 a(mesh->getPointerOfPoint((*rec)[0]));
        const Point3 ca = Point3(mesh->getPointerOfPoint((*rec)[2])) - a;
        double area = (Point3(mesh->getPointerOfPoint((*rec)[1])) - a).cross(ca).length() / 2.0;
        if (rec->isTetragon()) area += ca.cross(Point3(mesh->getPointerOfPoint((*rec)[3])) - a).length() / 2.0;
        return area;
    });
}

double PolyShell::getVolume(Numerix::PointT<double, 3>* centre) const {
    Point3 m;
    const PolyHedronI* mesh = m_subPoly.mMasterSP;
    std::vector<std::int32_t> vertices;
    if (!mesh || !getAllVertices(vertices) || vertices.empty()) {
        if (centre) centre->setZero();
        return 0.0;
    }
    for (std::int32_t v : vertices) m += Point3(mesh->getPointerOfPoint(v));
    m /= static_cast<double>(vertices.size());

    // A times ((a - m) . u) of one triangle, u its unit normal.
    auto contribution = [&](const Point3& a, const Point3& b, const Point3& c) {
        Point3 n = (b - a).cross(c - a);
        const double len = n.length();
        const double area = len / 2.0;
        if (len >= 2.220446049250313e-16) n /= len;
        return area * (a - m).dot(n);
    };
    const auto& faces = m_subPoly.mFaceIds;
    const double sum = blockSum(static_cast<std::int64_t>(faces.size()), [&](std::int64_t i) {
        const PolygonFaceS* rec = recordOf(*mesh, faces[static_cast<std::size_t>(i)]);
        if (!rec) return 0.0;
        const Point3 a(mesh->getPointerOfPoint((*rec)[0]));
        const Point3 c(mesh->getPointerOfPoint((*rec)[2]));
        double v = contribution(a, Point3(mesh->getPointerOfPoint((*rec)[1])), c);
        if (rec->isTetragon()) v += contribution(a, c, Point3(mesh->getPointerOfPoint((*rec)[3])));
        return v;
    });
    if (centre) *centre = m;
    return sum / 3.0;
}

void PolyShell::setPolyHedron(PolyHedronI* mesh) {
    m_subPoly.mMasterSP = mesh;
    if (m_subPoly.mSubCloudP && mesh) m_subPoly.mSubCloudP->mCloudP = mesh->getPointCloudI();
}

bool PolyShell::isClosed() const { return m_closed; }

PolyShellI* PolyShellI::createPolyShell(PolyHedronI* mesh, int count, const std::int32_t* faceIds, bool closed) {
    try {
        std::vector<std::int32_t> ids;
        if (count > 0 && faceIds) ids.assign(faceIds, faceIds + count);
        return new PolyShell(mesh, std::move(ids), closed);
    } catch (...) {
        return nullptr;
    }
}

PolyShellI* PolyShellI::createPolyShell(PolyHedronI* mesh, const std::vector<std::int32_t>& faceIds, bool closed) {
    try {
        return new PolyShell(mesh, faceIds, closed);
    } catch (...) {
        return nullptr;
    }
}

PolyShellI* PolyShellI::createPolyShell(const PolyShellI& shell) {
    try {
        std::vector<std::int32_t> ids;
        shell.getAllFace(ids);
        return new PolyShell(shell.referPolyHedron(), std::move(ids), shell.isClosed());
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
