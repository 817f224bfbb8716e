#include "Smoother_Porting.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Facetta {

namespace {

using Point3 = SmoothVertexS::Point3;
constexpr double kEps = std::numeric_limits<double>::epsilon();
// Below this many targets a loop runs on the calling thread: waking a team
// costs more than the work.
constexpr std::int32_t kParallelTargets = 4096;

// (A + B) d for two tensor matrices.
Point3 sumTimes(const double (&a)[3][3], const double (&b)[3][3], const Point3& d) {
    Point3 r(0, 0, 0);
    for (int k = 0; k < 3; ++k)
        r[k] = (a[k][0] + b[k][0]) * d[0] + (a[k][1] + b[k][1]) * d[1] + (a[k][2] + b[k][2]) * d[2];
    return r;
}

// Level-4 lines, only when tracing is on for the name.
class TraceLines {
public:
    explicit TraceLines(const char* name) : m_logger(GetLogger(nullptr)), m_on(m_logger.isEnabled(name)) {}
    template <typename... Args>
    void operator()(const wchar_t* format, Args... args) const {
        if (m_on) m_logger.printLine(4, format, args...);
    }

private:
    LoggerI& m_logger;
    bool m_on;
};

} // namespace

Smoother_Porting::Smoother_Porting(PolyHedronI& mesh, double coefSaliency, const std::vector<std::int32_t>& targets,
                                   const std::vector<std::int32_t>& supports, double dampingFactor,
                                   double reduceFactor, double convMoveDiff, double meanEdgeFactor)
    : m_mesh(&mesh), mCoefSaliency(coefSaliency), mDampingFactor(dampingFactor), mReduceFactor(reduceFactor),
      mConvMoveDiff(convMoveDiff) {
    const PointCloudI* cloud = mesh.getPointCloudI();
    auto add = [&](std::int32_t v) {
        if (mesh.isIsolatedVertex(v) || m_index.count(v) != 0) return;
        SmoothVertexS r;
        r.vertex = v;
        double xyz[3] = {0, 0, 0};
        cloud->getCoordinatesOfPoint(v, xyz, true);
        r.start = Point3(xyz[0], xyz[1], xyz[2]);
        r.current = r.start;
        r.stepFactor = std::pow(mDampingFactor, 4);
        r.previousNormalMove = 0.0;
        r.tensor = NormalTensor(&mesh, v, mCoefSaliency, true);
        m_index.emplace(v, static_cast<std::int32_t>(m_records.size()));
        m_records.push_back(std::move(r));
    };
    for (std::int32_t v : targets) add(v);
    wNumTgtVtx = static_cast<std::int32_t>(m_records.size());
    for (std::int32_t v : supports) add(v);

    int count = 0;
    double mean = 0.0, maximum = 0.0, minimum = 0.0;
    mesh.getLengthOfEdges(count, mean, maximum, minimum);
    mMaxMoveLength = meanEdgeFactor * mean;

    std::vector<std::int32_t> ring;
    for (std::int32_t t = 0; t < wNumTgtVtx; ++t) {
        SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
        if (mesh.getAdjacentVerticesOfVertex(r.vertex, ring) != 0) continue;
        for (std::int32_t v : ring) {
            const auto it = m_index.find(v);
            if (it != m_index.end()) r.neighbours.push_back(it->second);
        }
    }
    computeNormals();
}

void Smoother_Porting::computeNormals() {
    for (std::int32_t t = 0; t < wNumTgtVtx; ++t) m_records[static_cast<std::size_t>(t)].normal = Point3(0, 0, 0);
    std::int32_t face = -1;
    std::int32_t ids[4];
    while (m_mesh->getNextFace(face) == 0) {
        int count = 0;
        if (m_mesh->getVerticesOfFace(face, count, ids, true) != 0 || count < 3) continue;
        SmoothVertexS* r[3];
        bool all = true;
        for (int k = 0; k < 3 && all; ++k) {
            const auto it = m_index.find(ids[k]);
            all = it != m_index.end();
            if (all) r[k] = &m_records[static_cast<std::size_t>(it->second)];
        }
        if (!all) continue;
        const Point3 c = (r[1]->current - r[0]->current).cross(r[2]->current - r[0]->current);
        for (auto* x : r) x->normal += c;
    }
    for (std::int32_t t = 0; t < wNumTgtVtx; ++t) {
        Point3& n = m_records[static_cast<std::size_t>(t)].normal;
        const double sq = n.squaredLength();
        if (sq >= kEps) n /= std::sqrt(sq);
    }
}

double Smoother_Porting::weight(const SmoothVertexS& i, const SmoothVertexS& j) const {
    const Point3 d = j.current - i.current;
    const double a = d.dot(sumTimes(i.tensor.tensor, j.tensor.tensor, d));
    const double dd = d.squaredLength();
    const double dn = d.dot(i.normal);
    const double h = dd - dn * dn;
    if (h <= 0.0) return 0.0;
    return h * dd / (2.0 * std::max(a, kEps));
}

void Smoother_Porting::diffuseTensors() {
    const std::int32_t n = wNumTgtVtx;
    std::vector<unsigned char> active(static_cast<std::size_t>(n), 0);
#pragma omp parallel for schedule(static) if (n >= kParallelTargets)
    for (std::int32_t t = 0; t < n; ++t) {
        SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
        if (r.tensor.type != NormalTensor::Surface && r.tensor.type != NormalTensor::Corner) continue;
        active[static_cast<std::size_t>(t)] = 1;
        double sum[3][3] = {};
        double omegaSum = 0.0;
        for (std::int32_t j : r.neighbours) {
            const SmoothVertexS& q = m_records[static_cast<std::size_t>(j)];
            if (q.tensor.type == NormalTensor::Invalid) continue;
            const double omega = std::sqrt(weight(r, q));
            omegaSum += omega;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) sum[a][b] += omega * (q.tensor.tensor[a][b] - r.tensor.tensor[a][b]);
        }
        const double div = std::max(omegaSum, kEps);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) r.increment[a][b] = sum[a][b] / div;
    }
    // Only after every increment of the pass exists, so that no neighbour is
    // read half-updated.
#pragma omp parallel for schedule(static) if (n >= kParallelTargets)
    for (std::int32_t t = 0; t < n; ++t) {
        if (!active[static_cast<std::size_t>(t)]) continue;
        SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) r.tensor.tensor[a][b] += r.increment[a][b];
        r.tensor.update();
    }
}

void Smoother_Porting::computeMoves() {
    const std::int32_t n = wNumTgtVtx;
#pragma omp parallel for schedule(static) if (n >= kParallelTargets)
    for (std::int32_t t = 0; t < n; ++t) {
        SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
        r.move = Point3(0, 0, 0);
        if (r.tensor.type == NormalTensor::Invalid) continue;
        double r2 = 1e50;
        for (std::int32_t j : r.neighbours)
            r2 = std::min(r2, (m_records[static_cast<std::size_t>(j)].current - r.current).squaredLength());
        double w = 0.0;
        Point3 s(0, 0, 0);
        for (std::int32_t j : r.neighbours) {
            const SmoothVertexS& q = m_records[static_cast<std::size_t>(j)];
            if (q.tensor.type == NormalTensor::Invalid) continue;
            const Point3 d = q.current - r.current;
            const Point3 md = sumTimes(r.tensor.tensor, q.tensor.tensor, d);
            w += weight(r, q);
            s += md / std::max(d.dot(md), kEps);
        }
        r.move = s * (2.0 * r.stepFactor * r2 * r2 / std::max(w, kEps));
    }
}

void Smoother_Porting::limitFirstMoves() {
    for (SmoothVertexS& r : m_records) {
        const double sq = r.move.squaredLength();
        if (sq <= 1e-8 || r.neighbours.empty()) continue;
        Point3 c(0, 0, 0);
        for (std::int32_t j : r.neighbours) c += m_records[static_cast<std::size_t>(j)].current;
        c /= static_cast<double>(r.neighbours.size());
        const double q2 = (r.current - c).squaredLength();
        if (sq > q2) r.move *= 0.5 * std::sqrt(q2) / std::sqrt(sq);
    }
}

void Smoother_Porting::writeTargets() {
    PointCloudI* cloud = m_mesh->getPointCloudI();
    for (std::int32_t t = 0; t < wNumTgtVtx; ++t) {
        const SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
        cloud->setCoordinatesOfPoint(r.vertex, r.current, true);
    }
}

int Smoother_Porting::process(int iTimesMax, int iTimesSmoothTensor) {
    PolyProgressManagerI* sink = getPolyProgressManager();
    const TraceLines log("Smoother_Porting::process");
    log(L"----- smoothing start -----");
    log(L"mCoefSaliency  : %26.20lf", mCoefSaliency);
    log(L"mDampingFactor : %26.20lf", mDampingFactor);
    log(L"mReduceFactor  : %26.20lf", mReduceFactor);
    log(L"mMaxMoveLength : %26.20lf", mMaxMoveLength);
    log(L"mConvMoveDiff  : %26.20lf", mConvMoveDiff);
    log(L"wNumTgtVtx     : %d", wNumTgtVtx);
    log(L"iTimesMax      : %d", iTimesMax);
    log(L"iTimesSmoothTensor: %d", iTimesSmoothTensor);

    int n = 0;
    // Without records there is no mean move to judge: nothing is applied.
    double previousAverage = 0.0;
    while (n < iTimesMax && !m_records.empty()) {
        log(L"--- nIteration : %2d ---", n);
        sink->updateProgress(5 + static_cast<int>(100.0 * n / iTimesMax));
        sink->checkCancel(true);
        if (sink->isUpdateTime()) {
            writeTargets();
            sink->updateModel(m_mesh, true);
        }

        for (int k = 0; k < iTimesSmoothTensor; ++k) diffuseTensors();
        computeMoves();
        if (n == 0) limitFirstMoves();

        int countOscillation = 0, countDiverge = 0;
        std::vector<std::int32_t> diverging;
        for (std::int32_t t = 0; t < wNumTgtVtx; ++t) {
            SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
            double dn = r.move.dot(r.normal);
            if (dn * r.previousNormalMove < 0.0) {
                r.stepFactor *= mReduceFactor;
                r.move *= mReduceFactor;
                dn *= mReduceFactor;
                ++countOscillation;
            }
            r.previousNormalMove = dn;
            if (r.move.squaredLength() > mMaxMoveLength * mMaxMoveLength) diverging.push_back(t);
        }
        countDiverge = static_cast<int>(diverging.size());
        if (!diverging.empty()) {
            mMaxMoveLength *= mReduceFactor;
            for (std::int32_t t : diverging) {
                SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
                const double f = mMaxMoveLength / r.move.length();
                r.move *= f;
                r.stepFactor *= f;
            }
        }

        double moveMax = -1e50, moveSum = 0.0;
        for (const SmoothVertexS& r : m_records) {
            const double l = r.move.length();
            moveMax = std::max(moveMax, l);
            moveSum += l;
        }
        const double moveAverage = moveSum / static_cast<double>(m_records.size());
        const double change = std::fabs(moveAverage - previousAverage);
        log(L"moveMax          : %26.20lf", moveMax);
        log(L"moveAverage      : %26.20lf", moveAverage);
        log(L"countOscillation : %d", countOscillation);
        log(L"countDiverge     : %d", countDiverge);
        log(L"|av - pre_av|    : %26.20lf", change);
        if (std::fabs(moveAverage) < 0.0025 && change < mConvMoveDiff) {
            log(L"converged.");
            break;
        }

        for (std::int32_t t = 0; t < wNumTgtVtx; ++t) {
            SmoothVertexS& r = m_records[static_cast<std::size_t>(t)];
            if (r.tensor.type != NormalTensor::Invalid) r.current += r.move;
        }
        computeNormals();
        ++n;
        previousAverage = moveAverage;
    }
    log(L"nIteration : %2d", n);
    if (n > 0) writeTargets();
    log(L"----- smoothing end -----");
    return n > 0 ? 0 : 1;
}

void Smoother_Porting::restrictMove(double i_dRestrictThrd, double i_dOverThrdCoef, double i_dMaxLength) {
    const TraceLines log("Smoother_Porting::restrictMove");
    log(L"i_dRestrictThrd  : %26.20lf", i_dRestrictThrd);
    log(L"i_dOverThrdCoef  : %26.20lf", i_dOverThrdCoef);
    log(L"i_dMaxLength     : %26.20lf", i_dMaxLength);
    PointCloudI* cloud = m_mesh->getPointCloudI();
    for (const SmoothVertexS& r : m_records) {
        const Point3 d = r.current - r.start;
        const double l = d.length();
        if (!(l > 0.99 * i_dRestrictThrd)) continue;
        const double shorter =
            std::min(i_dRestrictThrd + (l - i_dRestrictThrd) * i_dOverThrdCoef, 0.99 * i_dMaxLength);
        cloud->setCoordinatesOfPoint(r.vertex, r.start + d * (shorter / l), true);
    }
}

} // namespace Facetta
