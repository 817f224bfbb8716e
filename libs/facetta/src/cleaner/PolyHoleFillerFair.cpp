// Fairing of the hole patch: the inner vertices solve the squared Laplacian
// system with the loop and the ring around the hole held fixed, so that the
// patch continues the surrounding surface smoothly.
#include "cleaner/PolyHoleFiller.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LoggerI.h>

#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using RowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;

// Inverse distance; coincident points weigh 1.
double edgeWeight(const Point3& p, const Point3& q) {
    const double e = (p - q).length();
    return e > 1e-14 ? 1.0 / e : 1.0;
}

std::pair<int, int> rowPair(int i, int j) { return i > j ? std::pair{i, j} : std::pair{j, i}; }

} // namespace

int PolyHoleFiller::prepareFairing(const std::unordered_set<std::int32_t>& outerRing) {
    m_fairNeighbours.clear();
    m_edgeWeights.clear();
    m_weightSums.clear();
    m_fairVertices.clear();
    if (m_loop) m_loop->getVertexIds(m_fairVertices);
    m_fairVertices.insert(m_fairVertices.end(), outerRing.begin(), outerRing.end());
    m_fairFixed = static_cast<int>(m_fairVertices.size());
    m_fairInner = 0;
    std::unordered_map<std::int32_t, int> rowOf;
    for (int i = 0; i < m_fairFixed; ++i) rowOf.emplace(m_fairVertices[static_cast<std::size_t>(i)], i);

    m_fairNeighbours.resize(static_cast<std::size_t>(m_fairFixed));
    m_weightSums.assign(static_cast<std::size_t>(m_fairFixed), 0.0);
    std::vector<std::int32_t> around;
    for (int i = 0; i < m_fairFixed; ++i) {
        const std::int32_t v = m_fairVertices[static_cast<std::size_t>(i)];
        Point3 p, q;
        m_source->getCoordinatesOfPoint(v, p);
        m_source->getAdjacentVerticesOfVertex(v, around);
        for (std::int32_t neighbour : around) {
            m_source->getCoordinatesOfPoint(neighbour, q);
            const double w = edgeWeight(p, q);
            m_weightSums[static_cast<std::size_t>(i)] += w;
            const auto row = rowOf.find(neighbour);
            if (row == rowOf.end()) continue;
            m_fairNeighbours[static_cast<std::size_t>(i)].insert(row->second);
            m_edgeWeights.emplace(rowPair(i, row->second), w);
        }
    }
    return ePolySuccess;
}

double PolyHoleFiller::laplacianEntry(int i, int j) const {
    if (i == j) return -1.0;
    if (!m_fairNeighbours[static_cast<std::size_t>(i)].count(j)) return 0.0;
    const auto w = m_edgeWeights.find(rowPair(i, j));
    return (w == m_edgeWeights.end() ? 0.0 : w->second) / m_weightSums[static_cast<std::size_t>(i)];
}

std::vector<std::vector<std::pair<int, double>>> PolyHoleFiller::squaredLaplacianRows() const {
    const int size = m_fairFixed + m_fairInner;
    // The Laplacian by rows; an entry that is exactly 0 is left out, as a
    // product with it adds nothing.
    std::vector<Eigen::Triplet<double>> entries;
    for (int i = 0; i < size; ++i) {
        entries.emplace_back(i, i, -1.0);
        for (int j : m_fairNeighbours[static_cast<std::size_t>(i)]) {
            const double value = laplacianEntry(i, j);
            if (value != 0.0) entries.emplace_back(i, j, value);
        }
    }
    RowMatrix laplacian(size, size);
    laplacian.setFromTriplets(entries.begin(), entries.end());
    // The inner rows of L * L: each row of the product sums, in ascending k,
    // L(i, k) L(k, j) over the rows k next to row i.
    const RowMatrix inner = laplacian.middleRows(m_fairFixed, m_fairInner);
    RowMatrix squared = inner * laplacian;
    squared.prune([](const Eigen::Index&, const Eigen::Index&, const double& value) { return value != 0.0; });

    std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(m_fairInner));
    for (int r = 0; r < m_fairInner; ++r)
        for (RowMatrix::InnerIterator it(squared, r); it; ++it)
            rows[static_cast<std::size_t>(r)].emplace_back(static_cast<int>(it.col()), it.value());
    return rows;
}

int PolyHoleFiller::fairing() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::fairing");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyHoleFiller::fairing.");
    if (!m_progress) m_progress = getPolyProgressManager();

    const std::vector<std::int32_t> inner = getInnerVertices();
    if (inner.empty()) {
        if (trace) logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::fairing. status = %d", 1);
        return 1;
    }
    const int F = m_fairFixed;
    const int I = static_cast<int>(inner.size());
    m_fairInner = I;
    m_fairVertices.resize(static_cast<std::size_t>(F));
    m_fairVertices.insert(m_fairVertices.end(), inner.begin(), inner.end());
    // Rows of an earlier patch go; the fixed rows stay as prepared.
    m_fairNeighbours.resize(static_cast<std::size_t>(F));
    m_weightSums.resize(static_cast<std::size_t>(F), 0.0);
    m_fairNeighbours.resize(static_cast<std::size_t>(F + I));
    m_weightSums.resize(static_cast<std::size_t>(F + I), 0.0);

    std::vector<std::int32_t> loopIds;
    m_workLoop->getVertexIds(loopIds);
    std::unordered_map<std::int32_t, int> rowOf;
    for (std::size_t i = 0; i < loopIds.size(); ++i) rowOf.emplace(loopIds[i], static_cast<int>(i));
    std::unordered_map<std::int32_t, int> innerRow;
    for (int k = 0; k < I; ++k) {
        rowOf.emplace(inner[static_cast<std::size_t>(k)], F + k);
        innerRow.emplace(inner[static_cast<std::size_t>(k)], F + k);
    }

    std::vector<std::int32_t> around;
    Point3 p, q;
    for (std::size_t i = 0; i < loopIds.size() && static_cast<int>(i) < F; ++i) {
        m_workLoop->getCoordinatesOfVertex(static_cast<int>(i), p);
        m_work->getAdjacentVerticesOfVertex(loopIds[i], around);
        for (std::int32_t neighbour : around) {
            const auto row = innerRow.find(neighbour);
            if (row == innerRow.end()) continue;
            m_work->getCoordinatesOfPoint(neighbour, q);
            const double w = edgeWeight(p, q);
            m_fairNeighbours[i].insert(row->second);
            m_edgeWeights.emplace(rowPair(static_cast<int>(i), row->second), w);
            m_weightSums[i] += w;
        }
    }
    if (m_progress->checkStopRequest()) return ePolyStopped;

    for (int k = 0; k < I; ++k) {
        const std::size_t r = static_cast<std::size_t>(F + k);
        m_work->getCoordinatesOfPoint(inner[static_cast<std::size_t>(k)], p);
        m_work->getAdjacentVerticesOfVertex(inner[static_cast<std::size_t>(k)], around);
        std::unordered_set<int> neighbours;
        for (std::int32_t neighbour : around) {
            const auto row = rowOf.find(neighbour);
            if (row == rowOf.end()) continue;
            m_work->getCoordinatesOfPoint(neighbour, q);
            const double w = edgeWeight(p, q);
            neighbours.insert(row->second);
            m_weightSums[r] += w;
            m_edgeWeights.emplace(rowPair(F + k, row->second), w);
        }
        m_fairNeighbours[r] = std::move(neighbours);
    }
    if (m_progress->checkStopRequest()) return ePolyStopped;

    const std::vector<std::vector<std::pair<int, double>>> rows = squaredLaplacianRows();
    if (m_progress->checkStopRequest()) return ePolyStopped;

    std::vector<Eigen::Triplet<double>> fixedPart, innerPart;
    for (int r = 0; r < I; ++r)
        for (const auto& [column, value] : rows[static_cast<std::size_t>(r)]) {
            if (column < F)
                fixedPart.emplace_back(r, column, value);
            else
                innerPart.emplace_back(r, column - F, value);
        }
    Eigen::SparseMatrix<double> B(I, F), A(I, I);
    B.setFromTriplets(fixedPart.begin(), fixedPart.end());
    A.setFromTriplets(innerPart.begin(), innerPart.end());
    Eigen::MatrixX3d X(F, 3);
    for (int j = 0; j < F; ++j) {
        m_source->getCoordinatesOfPoint(m_fairVertices[static_cast<std::size_t>(j)], p);
        X.row(j) << p[0], p[1], p[2];
    }
    const Eigen::MatrixX3d R = -(B * X);

    Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> solver;
    A.makeCompressed();
    solver.analyzePattern(A);
    solver.factorize(A);
    if (solver.info() != Eigen::Success) {
        logger.printLine(eLogLevelError, L"PolyHoleFiller::fairing->Eigen::SparseLU: status= %d",
                         static_cast<int>(solver.info()));
        return ePolyDegenerate;
    }
    const Eigen::MatrixX3d Y = solver.solve(R);
    if (m_progress->checkStopRequest()) return ePolyStopped;

    for (int k = 0; k < I; ++k) {
        if (std::isfinite(Y(k, 0)) && std::isfinite(Y(k, 1)) && std::isfinite(Y(k, 2))) continue;
        logger.printLine(eLogLevelFailure, L"PolyHoleFiller::fairing: vtx %d is infinite. (%g %g %g)",
                         inner[static_cast<std::size_t>(k)], Y(k, 0), Y(k, 1), Y(k, 2));
        return ePolyStepFailed;
    }
    PointCloudI* cloud = m_work->getPointCloudI();
    for (int k = 0; k < I; ++k)
        cloud->setCoordinatesOfPoint(inner[static_cast<std::size_t>(k)], Point3{Y(k, 0), Y(k, 1), Y(k, 2)}, false);
    if (trace) logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::fairing: normal termination.");
    return ePolySuccess;
}

} // namespace Facetta
