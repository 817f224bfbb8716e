#include "CRfMeshDenoising.h"

#include "../uv/Stopwatch.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <unordered_set>

namespace Valto {

namespace {

using Point3 = TensorField::Point3;
using Tensor6 = TensorField::Tensor6;
constexpr double kEps = std::numeric_limits<double>::epsilon();
// Below this many vertex slots the loops run on the calling thread: waking a
// team costs more than the work.
constexpr std::int32_t kParallelSlots = 2048;

// (A + B) d for two tensors in the six-entry form.
Point3 sumTimes(const Tensor6& a, const Tensor6& b, const Point3& d) {
    const double xx = a[0] + b[0], yy = a[1] + b[1], zz = a[2] + b[2];
    const double xy = a[3] + b[3], yz = a[4] + b[4], xz = a[5] + b[5];
    return Point3(xx * d[0] + xy * d[1] + xz * d[2], xy * d[0] + yy * d[1] + yz * d[2],
                  xz * d[0] + yz * d[1] + zz * d[2]);
}

Point3 pointOf(const Facetta::PointCloudI& cloud, std::int32_t id) {
    const double* p = cloud.getPointerOfPoint(id);
    return Point3(p[0], p[1], p[2]);
}

} // namespace

FormsmithSmoothingI::~FormsmithSmoothingI() = default;

std::unique_ptr<FormsmithSmoothingI> FormsmithSmoothingI::create(Facetta::PolyHedronI* mesh, int NumNeighbor,
                                                                 int MaxTrials, int MaxIterations,
                                                                 double FeatureAngle, bool IsFixedBoundary) {
    return std::make_unique<CRfMeshDenoising>(mesh, NumNeighbor, MaxTrials, MaxIterations, FeatureAngle,
                                              IsFixedBoundary);
}

CRfMeshDenoising::CRfMeshDenoising(Facetta::PolyHedronI* mesh, int numNeighbor, int maxTrials, int maxIterations,
                                   double featureAngle, bool isFixedBoundary)
    : NumNeighbor(numNeighbor), MaxTrials(maxTrials), MaxIterations(maxIterations), FeatureAngle(featureAngle),
      IsFixedBoundary(isFixedBoundary), m_mesh(mesh) {
    // Without the copy there is nothing to check the result against;
    // execute then refuses to run.
    if (mesh) m_reference.reset(Facetta::PolyHedronFactory::createPolyHedron(*mesh, true));
}

CRfMeshDenoising::~CRfMeshDenoising() = default;

void CRfMeshDenoising::buildNeighbourhoods(std::int32_t slots) {
    const Facetta::PointCloudI& cloud = *m_mesh->getPointCloudI();
    m_neighbourhoods.assign(static_cast<std::size_t>(slots), {});
#pragma omp parallel for schedule(static) if (slots >= kParallelSlots)
    for (std::int32_t v = 0; v < slots; ++v) {
        if (!cloud.isEffectivePoint(v)) continue;
        std::vector<std::int32_t> faces, ring;
        if (m_mesh->getNthAdjacentVerticesOfVertex(v, NumNeighbor + 1, faces, &ring) != 0) continue;
        auto& out = m_neighbourhoods[static_cast<std::size_t>(v)];
        out.reserve(ring.size());
        for (std::int32_t u : ring)
            if (u != v) out.push_back(u);
    }
}

void CRfMeshDenoising::buildTensorField(TensorField& field, std::int32_t slots) {
    const Facetta::PointCloudI& cloud = *m_mesh->getPointCloudI();
    field.vertices.assign(static_cast<std::size_t>(slots), {});
    field.tensors.assign(static_cast<std::size_t>(slots), Tensor6{});
    if (m_feature.size() != static_cast<std::size_t>(slots)) m_feature.resize(static_cast<std::size_t>(slots), 0);
    const double t = std::tan(FeatureAngle / 2.0 * std::numbers::pi / 180.0);
    field.saliency = 1.0 / (t * t) - 1.0;

    for (std::int32_t v = 0; v < slots; ++v) {
        if (!cloud.isEffectivePoint(v)) continue;
        TensorField::Vertex& r = field.vertices[static_cast<std::size_t>(v)];
        r.position = pointOf(cloud, v);
        Facetta::PolyHedronI::Point3 n(0, 0, 0);
        m_mesh->getNormalOfVertex(v, 1, n);
        r.normal = n;
        r.effective = true;
    }

    const double o = field.saliency;
#pragma omp parallel for schedule(static) if (slots >= kParallelSlots)
    for (std::int32_t i = 0; i < slots; ++i) {
        const TensorField::Vertex& r = field.vertices[static_cast<std::size_t>(i)];
        if (!r.effective) continue;
        const auto& hood = m_neighbourhoods[static_cast<std::size_t>(i)];
        double total = 0.0;
        for (std::int32_t j : hood)
            total += 1.0 / ((field.vertices[static_cast<std::size_t>(j)].position - r.position).length() + 1.0);
        Tensor6 tensor{};
        for (std::int32_t j : hood) {
            const TensorField::Vertex& q = field.vertices[static_cast<std::size_t>(j)];
            const double w = 1.0 / ((q.position - r.position).length() + 1.0);
            const Point3 v = q.normal * (w / total);
            tensor[0] += v[0] * v[0];
            tensor[1] += v[1] * v[1];
            tensor[2] += v[2] * v[2];
            tensor[3] += v[0] * v[1];
            tensor[4] += v[1] * v[2];
            tensor[5] += v[0] * v[2];
        }
        field.tensors[static_cast<std::size_t>(i)] = tensor;

        Eigen::Matrix3d m;
        m << tensor[0], tensor[3], tensor[5], tensor[3], tensor[1], tensor[4], tensor[5], tensor[4], tensor[2];
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m, Eigen::EigenvaluesOnly);
        const double mu0 = solver.eigenvalues()(0), mu1 = solver.eigenvalues()(1), mu2 = solver.eigenvalues()(2);
        if (o * (mu1 - mu0) > mu2 - mu1 || 2.0 * o * mu0 > mu2 - mu1) m_feature[static_cast<std::size_t>(i)] = 1;
    }
}

void CRfMeshDenoising::smoothTensors(TensorField& field, std::int32_t slots) const {
    // Each pass reads the tensors of the previous one and writes a second
    // buffer, so no tensor is read while another thread writes it and the
    // result does not depend on the thread count.
    std::vector<Tensor6> next(field.tensors.size());
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<Tensor6>& cur = field.tensors;
#pragma omp parallel for schedule(static) if (slots >= kParallelSlots)
        for (std::int32_t i = 0; i < slots; ++i) {
            const auto si = static_cast<std::size_t>(i);
            const Tensor6& ti = cur[si];
            next[si] = ti;
            const auto& hood = m_neighbourhoods[si];
            if (!field.vertices[si].effective || hood.empty()) continue;
            const Point3& xi = field.vertices[si].position;
            Tensor6 sum{};
            double weight = 0.0;
            for (std::int32_t j : hood) {
                const auto sj = static_cast<std::size_t>(j);
                if (m_feature[sj]) continue;
                const Point3 d = field.vertices[sj].position - xi;
                const double a = std::fabs(0.5 * d.dot(sumTimes(ti, cur[sj], d))) + kEps;
                const double b = d.squaredLength() / std::sqrt(a);
                weight += b;
                for (int k = 0; k < 6; ++k) sum[static_cast<std::size_t>(k)] += b * (cur[sj][k] - ti[k]);
            }
            if (weight >= kEps)
                for (int k = 0; k < 6; ++k) next[si][static_cast<std::size_t>(k)] += sum[k] / weight;
        }
        field.tensors.swap(next);
    }
}

void CRfMeshDenoising::step(const TensorField& field, std::int32_t i, std::vector<Point3>& accumulated) {
    const auto si = static_cast<std::size_t>(i);
    const Facetta::PointCloudI& cloud = *m_mesh->getPointCloudI();
    const auto& hood = m_neighbourhoods[si];
    if (!field.vertices[si].effective || m_fixed[si] || hood.empty()) return;
    const Point3 pi = pointOf(cloud, i);
    const Tensor6& ti = field.tensors[si];
    double f = 0.0, c = std::numeric_limits<double>::max();
    Point3 s(0, 0, 0);
    for (std::int32_t j : hood) {
        const Point3 d = pointOf(cloud, j) - pi;
        const double t = d.squaredLength();
        const Point3 u = sumTimes(ti, field.tensors[static_cast<std::size_t>(j)], d);
        const double oj = 1.0 / (std::fabs(d.dot(u)) + kEps);
        f += t * t * oj;
        s += u * oj;
        c = std::min(c, t);
    }
    // All neighbours on top of the vertex: no direction to go.
    if (!(f > 0.0)) return;
    double h = 4.0 * Acceleration * c * c / f;
    if (!m_marked[si]) {
        const Point3 move = s * h;
        const double len = move.length();
        if (len > 1e-8) {
            const Point3 dir = move / len;
            double reach = 0.0;
            for (std::int32_t j : hood) reach = std::max(reach, std::fabs(dir.dot(pointOf(cloud, j) - pi)));
            // The step overshoots the neighbourhood: no acceleration for it any more.
            if (len > reach) m_marked[si] = 1;
        }
    }
    if (m_marked[si]) h = 4.0 * c * c / f;
    accumulated[si] += s * h;
}

int CRfMeshDenoising::safeguard() {
    Facetta::PointCloudI& cloud = *m_mesh->getPointCloudI();
    const Facetta::PointCloudI& refCloud = *m_reference->getPointCloudI();
    const std::int32_t slots = cloud.getNumberOfPoints();
    bool putBack = false;
    std::vector<std::int32_t> ring;
    for (std::int32_t v = 0; v < slots; ++v) {
        if (!cloud.isEffectivePoint(v) || !refCloud.isEffectivePoint(v)) continue;
        const Point3 p = pointOf(cloud, v);
        const Point3 q = pointOf(refCloud, v);
        bool back = std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]);
        if (!back) {
            double longest = -1.0;
            if (m_reference->getAdjacentVerticesOfVertex(v, ring) == 0)
                for (std::int32_t u : ring) longest = std::max(longest, (pointOf(refCloud, u) - q).squaredLength());
            // Without neighbours in the copy any move is implausible; a vertex
            // that stayed is not reported.
            back = longest < 0.0 ? !(p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                                 : (p - q).squaredLength() > 8.0 * longest;
        }
        if (back) {
            cloud.setCoordinatesOfPoint(v, q, true);
            putBack = true;
        }
    }
    return putBack ? 1 : 0;
}

int CRfMeshDenoising::execute() {
    if (!m_mesh) return -1;
    if (!m_reference) return -10;
    Facetta::PolyProgressManagerI* sink = Facetta::getPolyProgressManager();
    Facetta::PointCloudI& cloud = *m_mesh->getPointCloudI();

    std::printf("\r  Pre-prosessing...");
    std::fflush(stdout);
    Facetta::Stopwatch watch;
    const std::size_t slot = watch.start();

    const std::int32_t slots = cloud.getNumberOfPoints();
    const auto n = static_cast<std::size_t>(slots);
    m_fixed.resize(n, 0);
    if (IsFixedBoundary) {
        std::unordered_set<std::int32_t> border;
        m_mesh->getExteriorVertices(border);
        for (std::int32_t v = 0; v < slots; ++v)
            if (cloud.isEffectivePoint(v)) m_fixed[static_cast<std::size_t>(v)] = border.count(v) ? 1 : 0;
    }
    buildNeighbourhoods(slots);

    std::printf("\r  Pre-prosessing has completed (%.1f[s])\n", static_cast<double>(watch.getLapMs(slot)) / 1000.0);
    std::printf("\r  Main prosessing...");
    std::fflush(stdout);

    std::vector<Point3> accumulated(n, Point3(0, 0, 0));
    for (std::int32_t v = 0; v < slots; ++v)
        if (cloud.isEffectivePoint(v)) accumulated[static_cast<std::size_t>(v)] = pointOf(cloud, v);
    m_marked.assign(n, 0);
    m_feature.assign(n, 0);

    const long long total =
        MaxTrials > 0 && MaxIterations > 0 ? static_cast<long long>(MaxTrials) * MaxIterations : 0;
    if (total == 0) {
        std::printf("\r  Main prosessing [0 / 0]: Completed (%.1f[s])\n",
                    static_cast<double>(watch.getElapsedMs(slot)) / 1000.0);
        return 0;
    }
    TensorField field;
    for (long long i = 0; i < total; ++i) {
        if (sink->checkStopRequest()) return 256;
        if (i % 10 == 0) {
            sink->updateProgress(static_cast<int>(static_cast<double>(i) / static_cast<double>(total) * 100.0));
            std::printf("\r  Main prosessing [%3lld / %lld]", i, total);
            std::fflush(stdout);
        }
        if (i % MaxIterations == 0) {
            // Each trial starts from the single-precision positions; the
            // accumulated positions keep full precision.
            for (std::int32_t v = 0; v < slots; ++v) {
                if (!cloud.isEffectivePoint(v)) continue;
                const Point3 p = pointOf(cloud, v);
                const Point3 rounded(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
                cloud.setCoordinatesOfPoint(v, rounded, true);
            }
            buildTensorField(field, slots);
            smoothTensors(field, slots);
        }
#pragma omp parallel for schedule(static) if (slots >= kParallelSlots)
        for (std::int32_t v = 0; v < slots; ++v) step(field, v, accumulated);
        // The cloud is written from this thread only.
        for (std::int32_t v = 0; v < slots; ++v)
            if (cloud.isEffectivePoint(v)) cloud.setCoordinatesOfPoint(v, accumulated[static_cast<std::size_t>(v)], true);
    }
    std::printf("\r  Main prosessing [%lld / %lld]: Completed (%.1f[s])\n", total, total,
                static_cast<double>(watch.getElapsedMs(slot)) / 1000.0);
    return safeguard();
}

} // namespace Valto
