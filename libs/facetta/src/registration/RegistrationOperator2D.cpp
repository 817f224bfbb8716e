// 2D rigid registration of paired point lists by a singular value decomposition.
#include <facetta/RegistrationOperator.h>

#include <facetta/EPolyReturn.h>

#include <Eigen/Dense>
#include <Eigen/SVD>

namespace Facetta {

int RegistrationOperator::estimateTransformationMatrix(const std::vector<Numerix::PointT<double, 2>>& source,
                                                       const std::vector<Numerix::PointT<double, 2>>& target,
                                                       Numerix::Matrix3& motion) {
    const std::size_t n = source.size();
    if (n < 3) return ePolyParametersNotComputed;  // -20: too few points
    if (target.size() < n) return ePolyBadArgument;
    Eigen::Vector2d s0 = Eigen::Vector2d::Zero(), t0 = Eigen::Vector2d::Zero();
    for (std::size_t k = 0; k < n; ++k) {
        s0 += Eigen::Vector2d(source[k][0], source[k][1]);
        t0 += Eigen::Vector2d(target[k][0], target[k][1]);
    }
    s0 /= static_cast<double>(n);
    t0 /= static_cast<double>(n);
    Eigen::Matrix2d c = Eigen::Matrix2d::Zero();
    for (std::size_t k = 0; k < n; ++k)
        c += (Eigen::Vector2d(source[k][0], source[k][1]) - s0) *
             (Eigen::Vector2d(target[k][0], target[k][1]) - t0).transpose();
    const Eigen::JacobiSVD<Eigen::Matrix2d> svd(c, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Matrix2d u = svd.matrixU(), v = svd.matrixV();
    const double d = (v * u.transpose()).determinant() < 0.0 ? -1.0 : 1.0;
    const Eigen::Matrix2d r = v * Eigen::Vector2d(1.0, d).asDiagonal() * u.transpose();
    const Eigen::Vector2d t = t0 - r * s0;
    motion.identity();
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) motion.setElement(i, j, r(i, j));
        motion.setElement(i, 2, t[i]);
    }
    motion.setElement(2, 0, 0.0);
    motion.setElement(2, 1, 0.0);
    motion.setElement(2, 2, 1.0);
    return 0;
}

} // namespace Facetta
