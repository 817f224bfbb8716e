// Closed-form least-squares circles, planes, spheres and cylinders.

#include <facetta/PointCloudOperator.h>

#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

#include <Eigen/Dense>

#include <cmath>
#include <limits>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kEpsilon = 2.220446049250313e-16;
// Spread ratio (smallest over largest scatter eigenvalue) below which a point
// set counts as lying on a line (2D) or in a plane (3D): a few hundred
// roundings of the largest eigenvalue, so exact but rounded input is caught.
constexpr double kFlatRatio = 1e-13;

Eigen::Vector3d toEigen(const Point3& p) { return {p[0], p[1], p[2]}; }
Point3 toPoint(const Eigen::Vector3d& v) { return Point3(v[0], v[1], v[2]); }

bool finite(double v) { return std::isfinite(v); }

// Eigenvalues (increasing) of the centred scatter of the points; only the
// first `dimension` coordinates. False when the solver fails.
template <int D>
bool scatterEigenvalues(const std::vector<Point3>& points, Eigen::Matrix<double, D, 1>& values) {
    Eigen::Matrix<double, D, 1> c = Eigen::Matrix<double, D, 1>::Zero();
    for (const Point3& p : points)
        for (int k = 0; k < D; ++k) c[k] += p[k];
    c /= static_cast<double>(points.size());
    Eigen::Matrix<double, D, D> s = Eigen::Matrix<double, D, D>::Zero();
    for (const Point3& p : points) {
        Eigen::Matrix<double, D, 1> d;
        for (int k = 0; k < D; ++k) d[k] = p[k] - c[k];
        s += d * d.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, D, D>> es(s, Eigen::EigenvaluesOnly);
    if (es.info() != Eigen::Success) return false;
    values = es.eigenvalues();
    return true;
}

// True when the points span fewer than D dimensions (all on a line in 2D, all
// in a plane in 3D, or all coincident).
template <int D>
bool isFlat(const std::vector<Point3>& points, bool& flat) {
    Eigen::Matrix<double, D, 1> values;
    if (!scatterEigenvalues<D>(points, values)) return false;
    const double largest = values[D - 1];
    flat = !(largest > 0.0) || !(values[0] > kFlatRatio * largest);
    return true;
}

} // namespace

int PointCloudOperator::fitting2DCircleByLSM(const std::vector<Point3>& points, Vectora::GeoCircleI& circle) {
    if (circle.getDimension() != 2) return -1;
    if (points.size() < 3) return -20;
    bool flat = false;
    if (!isFlat<2>(points, flat) || flat) return -9;

    Eigen::Matrix4d m = Eigen::Matrix4d::Zero();
    for (const Point3& p : points) {
        const Eigen::Vector4d v(1.0, p[0], p[1], p[0] * p[0] + p[1] * p[1]);
        m += v * v.transpose();
    }
    m /= static_cast<double>(points.size());
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix4d> es(m);
    if (es.info() != Eigen::Success) return -9;
    const Eigen::Vector4d q = es.eigenvectors().col(0);
    if (q[3] == 0.0) return -9;
    const double cx = -q[1] / (2.0 * q[3]);
    const double cy = -q[2] / (2.0 * q[3]);
    const double r = std::sqrt(std::abs(cx * cx + cy * cy - q[0] / q[3]));
    if (!finite(cx) || !finite(cy) || !finite(r)) return -9;
    // The radius goes first: when the circle refuses it nothing has changed.
    if (!circle.setRadius(r)) return -9;
    circle.setCenter(Point3(cx, cy, 0.0));
    return 0;
}

int PointCloudOperator::fitting3DPlaneByLSM(const std::vector<Point3>& points, Vectora::GeoPlaneI& plane) {
    if (plane.getDimension() != 3) return -1;
    if (points.size() < 3) return -20;
    Point3 centre;
    if (Numerix::MathematicalOperator::getGravityPoint(points, centre) != Numerix::eMathSuccess) return -20;
    const Eigen::Vector3d c = toEigen(centre);
    Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
    for (const Point3& p : points) {
        const Eigen::Vector3d d = toEigen(p) - c;
        s += d * d.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(s);
    if (es.info() != Eigen::Success) return -9;
    // Points on one line (or one spot) leave the normal undetermined.
    const Eigen::Vector3d values = es.eigenvalues();
    if (!(values[2] > 0.0) || !(values[1] > kFlatRatio * values[2])) return -9;
    const Point3 normal = toPoint(es.eigenvectors().col(0));
    const Point3 axis = toPoint(es.eigenvectors().col(2));
    plane.setOrigin(centre);
    if (!plane.setNormal(normal)) return -9;
    if (!plane.setUAxis(axis, false)) return -9;
    return 0;
}

int PointCloudOperator::fitting3DCircleByLSM(const std::vector<Point3>& points, Vectora::GeoCircleI& circle) {
    if (circle.getDimension() != 3) return -1;
    if (points.size() < 3) return -20;
    std::unique_ptr<Vectora::GeoPlaneI> plane = Vectora::GeometricFactory::createGeoPlane(3);
    if (!plane) return -10;
    int status = fitting3DPlaneByLSM(points, *plane);
    if (status < 0) return status;

    std::vector<Point3> planar;
    planar.reserve(points.size());
    for (const Point3& p : points) {
        double u = 0.0, v = 0.0;
        if (plane->getParameter(p, u, v) < 0) return -9;
        planar.emplace_back(u, v, 0.0);
    }
    std::unique_ptr<Vectora::GeoCircleI> flat = Vectora::GeometricFactory::createGeoCircle(2);
    if (!flat) return -10;
    status = fitting2DCircleByLSM(planar, *flat);
    if (status < 0) return status;

    const Point3& planarCentre = flat->getCenter();
    Point3 centre;
    if (plane->evalPoint(planarCentre[0], planarCentre[1], centre) < 0) return -9;
    // The output changes only once every step has succeeded; the radius was
    // accepted by the planar circle, which follows the same rule.
    if (!circle.setRadius(flat->getRadius())) return -9;
    if (!circle.setNormal(plane->getNormal())) return -9;
    circle.setCenter(centre);
    return 0;
}

int PointCloudOperator::fitting3DSphereByLSM(const std::vector<Point3>& points, Vectora::GeoSphereI& sphere) {
    if (sphere.getDimension() != 3) return -1;
    if (points.size() < 4) return -20;
    // Points in one plane lie on a whole family of spheres.
    bool flat = false;
    if (!isFlat<3>(points, flat) || flat) return -9;

    using Matrix5d = Eigen::Matrix<double, 5, 5>;
    using Vector5d = Eigen::Matrix<double, 5, 1>;
    Matrix5d m = Matrix5d::Zero();
    for (const Point3& p : points) {
        Vector5d v;
        v << 1.0, p[0], p[1], p[2], p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        m += v * v.transpose();
    }
    m /= static_cast<double>(points.size());
    Eigen::SelfAdjointEigenSolver<Matrix5d> es(m);
    if (es.info() != Eigen::Success) return -9;
    const Vector5d q = es.eigenvectors().col(0);
    if (q[4] == 0.0) return -9;
    const Point3 centre(-q[1] / (2.0 * q[4]), -q[2] / (2.0 * q[4]), -q[3] / (2.0 * q[4]));
    const double r = std::sqrt(std::abs(centre.dot(centre) - q[0] / q[4]));
    if (!finite(centre[0]) || !finite(centre[1]) || !finite(centre[2]) || !finite(r)) return -9;
    if (!sphere.setRadius(r)) return -9;
    sphere.setCenter(centre);
    return 0;
}

int PointCloudOperator::fitting3DCylinderByLSM(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                               Vectora::GeoCylinderI& cylinder) {
    if (cylinder.getDimension() != 3) return -1;
    if (points.size() < 4 || normals.size() != points.size()) return -20;
    Point3 centre;
    if (Numerix::MathematicalOperator::getGravityPoint(points, centre) != Numerix::eMathSuccess) return -20;
    const Eigen::Vector3d c = toEigen(centre);

    Eigen::Matrix3d nn = Eigen::Matrix3d::Zero();
    for (const Point3& n : normals) {
        const Eigen::Vector3d v = toEigen(n);
        nn += v * v.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(nn);
    if (es.info() != Eigen::Success) return -9;
    const Eigen::Vector3d l = es.eigenvalues();
    // The axis is the one direction the normals avoid: the smallest
    // eigenvalue must stand well apart from the middle one. Zero or parallel
    // normals (middle eigenvalue lost in rounding) fix no axis either.
    if (!(std::abs(l[1] / l[0]) >= 5.0)) return -14;
    if (!(l[2] > 0.0) || !(l[1] > kFlatRatio * l[2])) return -14;

    Eigen::Vector3d a = es.eigenvectors().col(0);
    if (a[2] < 0.0) a = -a;
    const Eigen::Vector3d e1 = es.eigenvectors().col(1);
    const Eigen::Vector3d e2 = a.cross(e1);

    double h = 0.0, g = 0.0, f = 0.0, j = 0.0, i = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Eigen::Vector3d d = toEigen(points[k]) - c;
        const Eigen::Vector3d n = toEigen(normals[k]);
        const double alpha = e1.dot(n), beta = e2.dot(n);
        const double len = std::hypot(alpha, beta);
        double tx = 1.0, ty = 0.0;
        if (!(len < kEpsilon)) {
            tx = -beta / len;
            ty = alpha / len;
        }
        const double lv = tx * e1.dot(d) + ty * e2.dot(d);
        h += tx * tx;
        g += tx * ty;
        f += ty * ty;
        j += tx * lv;
        i += ty * lv;
    }
    Eigen::Matrix2d system;
    system << h, g, g, f;
    // The pivoting LDLT leaves a component 0 where its pivot vanishes.
    const Eigen::Vector2d xy = system.ldlt().solve(Eigen::Vector2d(j, i));
    if (!finite(xy[0]) || !finite(xy[1])) return -9;

    const Eigen::Vector3d o = c + xy[0] * e1 + xy[1] * e2;
    double sum = 0.0;
    for (const Point3& p : points) {
        const Eigen::Vector3d d = toEigen(p) - o;
        sum += std::hypot(e1.dot(d), e2.dot(d));
    }
    const double radius = sum / static_cast<double>(points.size());
    if (!finite(radius)) return -9;

    // The radius goes first: when the cylinder refuses it nothing has changed.
    if (!cylinder.setRadius(radius)) return -9;
    cylinder.setOrigin(toPoint(o));
    if (!cylinder.setAxis(toPoint(a))) return -9;
    if (!cylinder.setReferenceDirection(toPoint(e1), false)) return -9;
    cylinder.setParameterMode(1);
    return 0;
}

} // namespace Facetta
