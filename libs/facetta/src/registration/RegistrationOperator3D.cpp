// 3D rigid motion estimates: unit quaternions after Horn, the linearised
// point-to-plane solve, and rotation vectors.
#include <facetta/RegistrationOperator.h>

#include <facetta/EPolyReturn.h>

#include "mesh/TraceScope.h"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include <cmath>
#include <limits>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

Eigen::Vector3d toEigen(const Point3& p) { return Eigen::Vector3d(p[0], p[1], p[2]); }

// Horn's symmetric 4x4 matrix of a cross-covariance s (s(a, b) = sum of
// source_a target_b).
Eigen::Matrix4d hornMatrix(const Eigen::Matrix3d& s) {
    const double sxx = s(0, 0), sxy = s(0, 1), sxz = s(0, 2);
    const double syx = s(1, 0), syy = s(1, 1), syz = s(1, 2);
    const double szx = s(2, 0), szy = s(2, 1), szz = s(2, 2);
    Eigen::Matrix4d n;
    n << sxx + syy + szz, syz - szy, szx - sxz, sxy - syx,  //
        syz - szy, sxx - syy - szz, sxy + syx, szx + sxz,   //
        szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy,  //
        sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz;
    return n;
}

// The unit quaternion (w, x, y, z) of the largest eigenvalue of n (real part;
// the first of equal ones). False when the decomposition fails or gives no
// finite vector.
bool largestQuaternion(const Eigen::Matrix4d& n, Eigen::Vector4d& q) {
    if (!n.allFinite()) return false;
    const Eigen::EigenSolver<Eigen::Matrix4d> solver(n, true);
    if (solver.info() != Eigen::Success) return false;
    const Eigen::Vector4cd values = solver.eigenvalues();
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (values[i].real() > values[best].real()) best = i;
    Eigen::Vector4cd v = solver.eigenvectors().col(best);
    const double norm = v.norm();
    if (!(norm > 0.0) || !std::isfinite(norm)) return false;
    v /= norm;
    q = v.real();
    return q.allFinite();
}

Eigen::Matrix3d quaternionRotation(const Eigen::Vector4d& q) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    Eigen::Matrix3d r;
    r << w * w + x * x - y * y - z * z, 2.0 * (x * y - w * z), 2.0 * (x * z + w * y),  //
        2.0 * (x * y + w * z), w * w - x * x + y * y - z * z, 2.0 * (y * z - w * x),   //
        2.0 * (x * z - w * y), 2.0 * (y * z + w * x), w * w - x * x - y * y + z * z;
    return r;
}

// Axis times half angle of a unit quaternion; zero for no rotation.
Point3 quaternionToRotationVector(const Eigen::Vector4d& q) {
    Eigen::Vector3d axis(q[1], q[2], q[3]);
    double w = q[0];
    if (!(w > 0.0)) {
        w = -w;
        axis = -axis;
    }
    const double h = std::acos(std::min(1.0, w));
    Point3 out(0.0, 0.0, 0.0);
    if (!(h > 0.0)) return out;
    axis /= std::sin(h);
    const double len = axis.norm();
    if (!(len >= kTiny) || !std::isfinite(len)) return out;
    axis *= h / len;
    return Point3(axis[0], axis[1], axis[2]);
}

void writeMotion(const Eigen::Matrix3d& r, const Eigen::Vector3d& t, Numerix::Matrix4& motion) {
    motion.identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) motion.setElement(i, j, r(i, j));
        motion.setElement(i, 3, t[i]);
    }
}

// Horn's fit over count pairs (source(k), target(k)); the covariance is taken
// about the pivots when given, else about the centroids.
template <class Source, class Target>
int quaternionFit(std::size_t count, Source source, Target target, const Point3* sourcePivot,
                  const Point3* targetPivot, Eigen::Vector4d& q, Eigen::Vector3d& s0, Eigen::Vector3d& t0) {
    s0.setZero();
    t0.setZero();
    for (std::size_t k = 0; k < count; ++k) {
        s0 += toEigen(source(k));
        t0 += toEigen(target(k));
    }
    s0 /= static_cast<double>(count);
    t0 /= static_cast<double>(count);
    if (sourcePivot) s0 = toEigen(*sourcePivot);
    if (targetPivot) t0 = toEigen(*targetPivot);
    Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
    for (std::size_t k = 0; k < count; ++k)
        s += (toEigen(source(k)) - s0) * (toEigen(target(k)) - t0).transpose();
    s /= static_cast<double>(count);
    return largestQuaternion(hornMatrix(s), q) ? 0 : ePolyDegenerate;
}

bool idsInside(const std::vector<std::int32_t>& ids, std::size_t sourceSize, std::size_t targetSize) {
    for (const std::int32_t id : ids)
        if (id < 0 || static_cast<std::size_t>(id) >= sourceSize || static_cast<std::size_t>(id) >= targetSize)
            return false;
    return true;
}

} // namespace

int RegistrationOperator::estimateTransformationMatrix(const std::vector<Registration::CorrespondS>& pairs,
                                                       Numerix::Matrix4& motion) {
    std::vector<const Registration::CorrespondS*> valid;
    valid.reserve(pairs.size());
    for (const Registration::CorrespondS& c : pairs)
        if (c.isValid && c.sourcePoint) valid.push_back(&c);
    if (valid.size() < 10) return ePolyParametersNotComputed;
    Eigen::Vector4d q;
    Eigen::Vector3d s0, t0;
    // A failed decomposition is a failure, never a motion left as it was.
    const int status = quaternionFit(
        valid.size(), [&](std::size_t k) -> const Point3& { return *valid[k]->sourcePoint; },
        [&](std::size_t k) -> const Point3& { return valid[k]->targetPoint; }, nullptr, nullptr, q, s0, t0);
    if (status != 0) return status;
    const Eigen::Matrix3d r = quaternionRotation(q);
    writeMotion(r, t0 - r * s0, motion);
    return 0;
}

int RegistrationOperator::estimateTransformationMatrix(const std::vector<Point3>& source,
                                                       const std::vector<Point3>& target,
                                                       Numerix::Matrix4& motion) {
    if (source.size() < 3) return ePolyParametersNotComputed;
    if (target.size() < source.size()) return ePolyBadArgument;
    Eigen::Vector4d q;
    Eigen::Vector3d s0, t0;
    const int status = quaternionFit(
        source.size(), [&](std::size_t k) -> const Point3& { return source[k]; },
        [&](std::size_t k) -> const Point3& { return target[k]; }, nullptr, nullptr, q, s0, t0);
    if (status != 0) return status;
    const Eigen::Matrix3d r = quaternionRotation(q);
    writeMotion(r, t0 - r * s0, motion);
    return 0;
}

int RegistrationOperator::estimateTransformationMatrix(const std::vector<Point3>& source,
                                                       const std::vector<Point3>& target,
                                                       const std::vector<std::int32_t>& ids,
                                                       Numerix::Matrix4& motion) {
    if (ids.size() < 3) return ePolyParametersNotComputed;
    if (!idsInside(ids, source.size(), target.size())) return ePolyBadArgument;
    Eigen::Vector4d q;
    Eigen::Vector3d s0, t0;
    const int status = quaternionFit(
        ids.size(), [&](std::size_t k) -> const Point3& { return source[static_cast<std::size_t>(ids[k])]; },
        [&](std::size_t k) -> const Point3& { return target[static_cast<std::size_t>(ids[k])]; }, nullptr, nullptr,
        q, s0, t0);
    if (status != 0) return status;
    const Eigen::Matrix3d r = quaternionRotation(q);
    writeMotion(r, t0 - r * s0, motion);
    return 0;
}

int RegistrationOperator::estimateTransformationMatrix(const std::vector<Point3>& source,
                                                       const std::vector<Point3>& target,
                                                       const std::vector<std::int32_t>& ids, Point3& rotation) {
    if (ids.size() < 3) return ePolyParametersNotComputed;
    if (!idsInside(ids, source.size(), target.size())) return ePolyBadArgument;
    Eigen::Vector4d q;
    Eigen::Vector3d s0, t0;
    const int status = quaternionFit(
        ids.size(), [&](std::size_t k) -> const Point3& { return source[static_cast<std::size_t>(ids[k])]; },
        [&](std::size_t k) -> const Point3& { return target[static_cast<std::size_t>(ids[k])]; }, nullptr, nullptr,
        q, s0, t0);
    if (status != 0) return status;
    rotation = quaternionToRotationVector(q);
    return 0;
}

int RegistrationOperator::estimateTransformationMatrix(const std::vector<Point3>& source, const Point3& sourcePivot,
                                                       const std::vector<Point3>& target, const Point3& targetPivot,
                                                       const std::vector<std::int32_t>& ids,
                                                       Numerix::Matrix4& motion) {
    if (ids.size() < 3) return ePolyParametersNotComputed;
    if (!idsInside(ids, source.size(), target.size())) return ePolyBadArgument;
    Eigen::Vector4d q;
    Eigen::Vector3d s0, t0;
    const int status = quaternionFit(
        ids.size(), [&](std::size_t k) -> const Point3& { return source[static_cast<std::size_t>(ids[k])]; },
        [&](std::size_t k) -> const Point3& { return target[static_cast<std::size_t>(ids[k])]; }, &sourcePivot,
        &targetPivot, q, s0, t0);
    if (status != 0) return status;
    const Eigen::Matrix3d r = quaternionRotation(q);
    writeMotion(r, t0 - r * s0, motion);
    return 0;
}

int RegistrationOperator::estimateTransformationMatrixWithNormals(const std::vector<Registration::CorrespondS>& pairs,
                                                                  Numerix::Matrix4& motion) {
    if (pairs.empty()) return ePolyParametersNotComputed;
    Eigen::Matrix<double, 6, 6> a = Eigen::Matrix<double, 6, 6>::Zero();
    Eigen::Matrix<double, 6, 1> b = Eigen::Matrix<double, 6, 1>::Zero();
    std::size_t valid = 0;
    for (const Registration::CorrespondS& c : pairs) {
        if (!c.isValid || !c.sourcePoint) continue;
        ++valid;
        const Eigen::Vector3d p = toEigen(*c.sourcePoint), q = toEigen(c.targetPoint), n = toEigen(c.targetNormal);
        Eigen::Matrix<double, 6, 1> row;
        row << p.cross(n), n;
        a += row * row.transpose();
        b += row * (q - p).dot(n);
    }
    if (valid < 10) return ePolyParametersNotComputed;
    std::vector<int> used;
    for (int j = 0; j < 6; ++j)
        if (a(j, j) >= 1e-14) used.push_back(j);
    Eigen::Matrix<double, 6, 1> x = Eigen::Matrix<double, 6, 1>::Zero();
    if (used.size() == 6) {
        x = Eigen::PartialPivLU<Eigen::Matrix<double, 6, 6>>(a).inverse() * b;
    } else if (!used.empty()) {
        const Eigen::Index m = static_cast<Eigen::Index>(used.size());
        Eigen::MatrixXd sub(m, m);
        Eigen::VectorXd rhs(m);
        for (Eigen::Index i = 0; i < m; ++i) {
            rhs[i] = b[used[static_cast<std::size_t>(i)]];
            for (Eigen::Index j = 0; j < m; ++j)
                sub(i, j) = a(used[static_cast<std::size_t>(i)], used[static_cast<std::size_t>(j)]);
        }
        const Eigen::VectorXd solved = Eigen::PartialPivLU<Eigen::MatrixXd>(sub).inverse() * rhs;
        for (Eigen::Index i = 0; i < m; ++i) x[used[static_cast<std::size_t>(i)]] = solved[i];
    }
    // A rank-deficient system shows as a non-finite motion: a failure, not 0.
    if (!x.allFinite()) return ePolyDegenerate;
    const double ca = std::cos(x[0]), sa = std::sin(x[0]);
    const double cb = std::cos(x[1]), sb = std::sin(x[1]);
    const double cg = std::cos(x[2]), sg = std::sin(x[2]);
    Eigen::Matrix3d r;
    r << cb * cg, cg * sb * sa - ca * sg, cg * sb * ca + sa * sg,  //
        sg * cb, sg * sb * sa + ca * cg, sg * sb * ca - sa * cg,   //
        -sb, sa * cb, cb * ca;
    writeMotion(r, Eigen::Vector3d(x[3], x[4], x[5]), motion);
    return 0;
}

int RegistrationOperator::estimateRotationByEdge(const std::vector<Point3>& before, const std::vector<Point3>& after,
                                                 Point3& rotation) {
    TraceScope trace("Facetta::RegistrationOperator::estimateRotationByEdge");
    if (trace.on()) {
        const std::size_t n = std::min(before.size(), after.size());
        for (std::size_t k = 0; k < n; ++k)
            trace.info(L"before: %.4f, %.4f, %.4f  after: %.4f, %.4f, %.4f", before[k][0], before[k][1],
                       before[k][2], after[k][0], after[k][1], after[k][2]);
    }
    if (before.size() != after.size()) {
        trace.info(L"number of before edges and after edges is not same.");
        return trace.result(ePolyBadArgument);
    }
    Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
    for (std::size_t k = 0; k < before.size(); ++k) s += toEigen(before[k]) * toEigen(after[k]).transpose();
    Eigen::Vector4d q;
    if (!largestQuaternion(hornMatrix(s), q)) return trace.result(ePolyDegenerate);
    rotation = quaternionToRotationVector(q);
    trace.info(L"o_stInQrtn: %.4f, %.4f, %.4f", rotation[0], rotation[1], rotation[2]);
    trace.info(L"return status = %d", 0);
    return 0;
}

void RegistrationOperator::getRotationMatrix(const Point3& rotation, Numerix::Matrix3& matrix) {
    matrix.identity();
    const double e = std::sqrt(rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2]);
    if (!(e >= kTiny)) return;
    const double theta = 2.0 * e;
    const double kx = rotation[0] / e, ky = rotation[1] / e, kz = rotation[2] / e;
    const double c = std::cos(theta), s = std::sin(theta), v = 1.0 - c;
    matrix.setElement(0, 0, kx * kx * v + c);
    matrix.setElement(0, 1, kx * ky * v - kz * s);
    matrix.setElement(0, 2, kx * kz * v + ky * s);
    matrix.setElement(1, 0, kx * ky * v + kz * s);
    matrix.setElement(1, 1, ky * ky * v + c);
    matrix.setElement(1, 2, ky * kz * v - kx * s);
    matrix.setElement(2, 0, kx * kz * v - ky * s);
    matrix.setElement(2, 1, ky * kz * v + kx * s);
    matrix.setElement(2, 2, kz * kz * v + c);
}

} // namespace Facetta
