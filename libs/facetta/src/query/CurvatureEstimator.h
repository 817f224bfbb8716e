#pragma once

#include <Eigen/Dense>

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Principal curvatures per point slot from a quadric height function fitted
// over the vertices reachable over edges within a ball around each vertex.
// Only the first three corners of a face are used (a quadrangle counts as
// its first triangle).
class CurvatureEstimator {
public:
    explicit CurvatureEstimator(const PolyHedronI& mesh);

    // k1 <= k2 with unit directions d1, d2; rows of vertices without a fit
    // (fewer than five vertices within radius * mean edge length) are zero.
    void estimate(double radius, Eigen::VectorXd& k1, Eigen::MatrixXd& d1, Eigen::VectorXd& k2,
                  Eigen::MatrixXd& d2) const;

    const Eigen::MatrixXd& vertices() const { return V; }
    // Unit area-weighted normals; zero rows for slots without faces.
    const Eigen::MatrixXd& normals() const { return VN; }
    double meanEdgeLength() const { return m_meanEdgeLength; }

private:
    // The accepted vertices of i's neighbourhood in the order accepted, i
    // first. `mark` holds per slot the last vertex whose walk accepted it.
    void gather(std::int32_t i, double radius2, std::vector<std::int32_t>& mark,
                std::vector<std::int32_t>& accepted) const;
    bool fit(std::int32_t i, const std::vector<std::int32_t>& neighbourhood, double curvature[2],
             Eigen::Vector3d direction[2]) const;

    Eigen::MatrixXd V;
    Eigen::MatrixXd VN;
    std::vector<std::vector<std::int32_t>> m_adjacency;
    double m_meanEdgeLength = 0.0;
};

} // namespace Facetta
