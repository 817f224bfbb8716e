// Principal, mean and Gaussian curvature per point slot
// (PolyHedronOperator::getPrincipalCurvature and its two combinations).
#include "query/CurvatureEstimator.h"

#include <facetta/PolyHedronOperator.h>

namespace Facetta {

int PolyHedronOperator::getPrincipalCurvature(Eigen::VectorXd& k1, Eigen::MatrixXd& d1, Eigen::VectorXd& k2,
                                              Eigen::MatrixXd& d2, const PolyHedronI& mesh, double radius,
                                              Eigen::MatrixXd* vertices, Eigen::MatrixXd* normals) {
    const CurvatureEstimator estimator(mesh);
    if (vertices) *vertices = estimator.vertices();
    if (normals) *normals = estimator.normals();
    estimator.estimate(radius, k1, d1, k2, d2);
    return 0;
}

Eigen::MatrixXd PolyHedronOperator::getMeanCurvature(const PolyHedronI& mesh, double radius) {
    Eigen::VectorXd k1, k2;
    Eigen::MatrixXd d1, d2;
    getPrincipalCurvature(k1, d1, k2, d2, mesh, radius, nullptr, nullptr);
    return (k1 + k2) / 2.0;
}

Eigen::MatrixXd PolyHedronOperator::getGaussianCurvature(const PolyHedronI& mesh, double radius) {
    Eigen::VectorXd k1, k2;
    Eigen::MatrixXd d1, d2;
    getPrincipalCurvature(k1, d1, k2, d2, mesh, radius, nullptr, nullptr);
    return k1.cwiseProduct(k2);
}

} // namespace Facetta
