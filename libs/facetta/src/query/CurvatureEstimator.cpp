#include "query/CurvatureEstimator.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace Facetta {

CurvatureEstimator::CurvatureEstimator(const PolyHedronI& mesh) {
    const PointCloudI* cloud = mesh.getPointCloudI();
    const Eigen::Index n = cloud ? cloud->getNumberOfPointSlots() : 0;
    V = Eigen::MatrixXd::Zero(n, 3);
    VN = Eigen::MatrixXd::Zero(n, 3);
    m_adjacency.assign(static_cast<std::size_t>(n), {});
    if (n == 0) return;
    for (std::int32_t p = -1; cloud->getNextPoint(p) == 0;) {
        const double* x = cloud->getPointerOfPoint(p);
        if (x && p < n) V.row(p) << x[0], x[1], x[2];
    }
    double total = 0.0;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        std::int32_t ids[4];
        int count = 0;
        if (mesh.getVerticesOfFace(f, count, ids, true) != 0 || count < 3) continue;
        if (std::any_of(ids, ids + 3, [n](std::int32_t v) { return v < 0 || v >= n; })) continue;
        const Eigen::Vector3d a = V.row(ids[0]), b = V.row(ids[1]), c = V.row(ids[2]);
        const Eigen::RowVector3d normal = (b - a).cross(c - a).transpose();
        for (int j = 0; j < 3; ++j) {
            const std::int32_t v = ids[j], next = ids[(j + 1) % 3], after = ids[(j + 2) % 3];
            VN.row(v) += normal;
            auto& list = m_adjacency[static_cast<std::size_t>(v)];
            list.push_back(next);
            list.push_back(after);
            total += (V.row(next) - V.row(v)).norm();
        }
    }
    for (Eigen::Index i = 0; i < n; ++i) {
        const double length = VN.row(i).norm();
        // Slots without faces (or whose face normals cancel) keep a zero normal.
        if (length > 0.0) VN.row(i) /= length;
        auto& list = m_adjacency[static_cast<std::size_t>(i)];
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    const int faces = mesh.getNumberOfFaces();
    m_meanEdgeLength = faces > 0 ? total / (3.0 * faces) : 0.0;
}

void CurvatureEstimator::gather(std::int32_t i, double radius2, std::vector<std::int32_t>& mark,
                                std::vector<std::int32_t>& accepted) const {
    accepted.clear();
    std::deque<std::int32_t> queue{i};
    const Eigen::Vector3d centre = V.row(i);
    while (!queue.empty()) {
        const std::int32_t v = queue.front();
        queue.pop_front();
        if (mark[static_cast<std::size_t>(v)] == i) continue;
        if ((V.row(v).transpose() - centre).squaredNorm() > radius2) continue;
        mark[static_cast<std::size_t>(v)] = i;
        accepted.push_back(v);
        for (std::int32_t w : m_adjacency[static_cast<std::size_t>(v)])
            if (mark[static_cast<std::size_t>(w)] != i) queue.push_back(w);
    }
}

bool CurvatureEstimator::fit(std::int32_t i, const std::vector<std::int32_t>& neighbourhood, double curvature[2],
                             Eigen::Vector3d direction[2]) const {
    if (neighbourhood.size() < 5) return false;
    const Eigen::Vector3d centre = V.row(i);
    const Eigen::Vector3d nu = VN.row(i);
    if (!(nu.squaredNorm() > 0.0)) return false;
    // The frame's first axis points at a neighbour, never at the vertex itself
    // (a zero axis would flatten every row of the fit); the first one accepted
    // after the vertex whose direction leaves the normal's line.
    Eigen::Vector3d e0 = Eigen::Vector3d::Zero(), e1 = Eigen::Vector3d::Zero();
    for (std::int32_t s : neighbourhood) {
        if (s == i) continue;
        const Eigen::Vector3d towards = V.row(s).transpose() - centre;
        const double length = towards.norm();
        if (!(length > 0.0)) continue;
        const Eigen::Vector3d across = nu.cross(towards / length);
        const double acrossLength = across.norm();
        if (!(acrossLength > 1e-12)) continue;
        e0 = towards / length;
        e1 = across / acrossLength;
        break;
    }
    if (e1.isZero(0.0)) return false;

    const auto rows = static_cast<Eigen::Index>(neighbourhood.size());
    Eigen::MatrixXd A(rows, 5);
    Eigen::VectorXd b(rows);
    for (Eigen::Index r = 0; r < rows; ++r) {
        const Eigen::Vector3d D = V.row(neighbourhood[static_cast<std::size_t>(r)]).transpose() - centre;
        const double u = e0.dot(D), v = e1.dot(D);
        A.row(r) << u * u, u * v, v * v, u, v;
        b(r) = nu.dot(D);
    }
    const Eigen::VectorXd coefficients = A.jacobiSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(b);
    const double a = coefficients(0), bb = coefficients(1), c = coefficients(2), d = coefficients(3),
                 e = coefficients(4);
    const double E = 1.0 + d * d, F = d * e, G = 1.0 + e * e;
    const double nz = 1.0 / std::sqrt(1.0 + d * d + e * e);
    const double L = 2.0 * a * nz, M = bb * nz, N = 2.0 * c * nz;
    const double off = M * E - L * F;
    Eigen::Matrix2d W;
    W << L * G - M * F, off, off, N * E - M * F;
    W /= E * G - F * F;
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> solver(W);
    if (solver.info() != Eigen::Success) return false;
    const Eigen::Vector2d lambda = solver.eigenvalues();
    const Eigen::Matrix2d vectors = solver.eigenvectors();
    const double kappa[2] = {-lambda(0), -lambda(1)};
    const int first = kappa[1] > kappa[0] ? 0 : 1;  // k1 <= k2
    for (int k = 0; k < 2; ++k) {
        const int which = k == 0 ? first : 1 - first;
        curvature[k] = kappa[which];
        direction[k] = (vectors(0, which) * e0 + vectors(1, which) * e1).normalized();
    }
    return std::isfinite(curvature[0]) && std::isfinite(curvature[1]);
}

void CurvatureEstimator::estimate(double radius, Eigen::VectorXd& k1, Eigen::MatrixXd& d1, Eigen::VectorXd& k2,
                                  Eigen::MatrixXd& d2) const {
    const Eigen::Index n = V.rows();
    k1 = Eigen::VectorXd::Zero(n);
    k2 = Eigen::VectorXd::Zero(n);
    d1 = Eigen::MatrixXd::Zero(n, 3);
    d2 = Eigen::MatrixXd::Zero(n, 3);
    const double rho = radius * m_meanEdgeLength;
    // A radius that is no number would accept every vertex reachable.
    if (std::isnan(rho)) return;
    std::vector<std::int32_t> mark(static_cast<std::size_t>(n), -1), neighbourhood;
    for (Eigen::Index i = 0; i < n; ++i) {
        if (m_adjacency[static_cast<std::size_t>(i)].empty()) continue;
        const auto id = static_cast<std::int32_t>(i);
        gather(id, rho * rho, mark, neighbourhood);
        double curvature[2];
        Eigen::Vector3d direction[2];
        if (!fit(id, neighbourhood, curvature, direction)) continue;
        k1(i) = curvature[0];
        k2(i) = curvature[1];
        d1.row(i) = direction[0].transpose();
        d2.row(i) = direction[1].transpose();
    }
}

} // namespace Facetta
