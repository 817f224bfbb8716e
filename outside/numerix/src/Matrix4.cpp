#include <numerix/Matrix4.h>

#include <numerix/LoggerI.h>

#include <Eigen/Dense>

#include <cmath>

namespace Numerix {

namespace {
using Mat4 = Eigen::Matrix<double, 4, 4, Eigen::RowMajor>;
using Mat3 = Eigen::Matrix<double, 3, 3>;

bool isSingular(double det, double maxAbs, int n) {
    if (!std::isfinite(det) || maxAbs == 0.0) return true;
    return std::abs(det) <= 1e-14 * std::pow(maxAbs, n);
}
} // namespace

Matrix4::Matrix4() { identity(); }

Matrix4::Matrix4(double m00, double m01, double m02, double m03,
                 double m10, double m11, double m12, double m13,
                 double m20, double m21, double m22, double m23,
                 double m30, double m31, double m32, double m33)
    : m_values{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

Matrix4::Matrix4(const double* rowMajor) {
    for (int i = 0; i < 16; ++i) m_values[i / 4][i % 4] = rowMajor[i];
}

Matrix4::Matrix4(const Matrix3& linear, const PointT<double, 3>& translation) {
    identity();
    setLinearPart(linear);
    setTranslation(translation);
}

Matrix4::~Matrix4() = default;

void Matrix4::log(LoggerI& logger, ELogLevel level) const {
    const int lv = static_cast<int>(level);
    logger.printLine(lv, L"--- begin snapout Matrix4 ---");
    for (int r = 0; r < 4; ++r) logger.printLine(lv, L"\t%.4f, %.4f, %.4f, %.4f", m_values[r][0], m_values[r][1], m_values[r][2], m_values[r][3]);
    logger.printLine(lv, L"--- end snapout Matrix4 ---");
}

void Matrix4::identity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m_values[r][c] = r == c ? 1.0 : 0.0;
}

void Matrix4::setZero() {
    for (auto& row : m_values)
        for (double& v : row) v = 0.0;
}

bool Matrix4::getColumnVector(int column, PointT<double, 3>& out) const {
    if (column < 0 || column > 3) return false;
    out = PointT<double, 3>(m_values[0][column], m_values[1][column], m_values[2][column]);
    return true;
}

bool Matrix4::getColumnVector(int column, PointT<double, 4>& out) const {
    if (column < 0 || column > 3) return false;
    out = PointT<double, 4>(m_values[0][column], m_values[1][column], m_values[2][column], m_values[3][column]);
    return true;
}

bool Matrix4::setColumnVector(int column, const PointT<double, 3>& v) {
    if (column < 0 || column > 3) return false;
    for (int r = 0; r < 3; ++r) m_values[r][column] = v[r];
    return true;
}

Matrix3 Matrix4::getLinearPart() const {
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) = m_values[r][c];
    return m;
}

void Matrix4::setLinearPart(const Matrix3& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m_values[r][c] = m(r, c);
}

PointT<double, 3> Matrix4::getTranslation() const {
    return PointT<double, 3>(m_values[0][3], m_values[1][3], m_values[2][3]);
}

void Matrix4::setTranslation(const PointT<double, 3>& t) {
    for (int r = 0; r < 3; ++r) m_values[r][3] = t[r];
}

double Matrix4::determinant() const { return Eigen::Map<const Mat4>(data()).determinant(); }

bool Matrix4::getInverse(Matrix4& out) const {
    const Eigen::Map<const Mat4> a(data());
    if (isSingular(a.determinant(), a.cwiseAbs().maxCoeff(), 4)) return false;
    Mat4 inv = a.inverse();
    if (!inv.allFinite()) return false;
    Eigen::Map<Mat4>(out.data()) = inv;
    return true;
}

bool Matrix4::getInverseTranceformation(Matrix4& out) const {
    if (m_values[3][0] != 0.0 || m_values[3][1] != 0.0 || m_values[3][2] != 0.0 || m_values[3][3] != 1.0)
        return false;
    Mat3 l;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) l(r, c) = m_values[r][c];
    if (isSingular(l.determinant(), l.cwiseAbs().maxCoeff(), 3)) return false;
    const Mat3 li = l.inverse();
    if (!li.allFinite()) return false;
    const Eigen::Vector3d t(m_values[0][3], m_values[1][3], m_values[2][3]);
    const Eigen::Vector3d ti = -(li * t);
    Matrix4 r;
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) r(i, c) = li(i, c);
        r(i, 3) = ti(i);
    }
    out = r;
    return true;
}

Matrix4 Matrix4::transposed() const {
    Matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m_values[r][c] = m_values[c][r];
    return t;
}

Matrix4& Matrix4::operator*=(const Matrix4& m) {
    *this = *this * m;
    return *this;
}

bool operator==(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(a.m_values[r][c] == b.m_values[r][c])) return false;
    return true;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c) + a(r, 3) * b(3, c);
    return p;
}

PointT<double, 4> operator*(const Matrix4& m, const PointT<double, 4>& p) {
    PointT<double, 4> q;
    for (int r = 0; r < 4; ++r) q[r] = m(r, 0) * p[0] + m(r, 1) * p[1] + m(r, 2) * p[2] + m(r, 3) * p[3];
    return q;
}

PointT<double, 3> operator*(const Matrix4& m, const PointT<double, 3>& p) {
    PointT<double, 3> q;
    for (int r = 0; r < 3; ++r) q[r] = m(r, 0) * p[0] + m(r, 1) * p[1] + m(r, 2) * p[2] + m(r, 3);
    return q;
}

Matrix4 operator&(const PointT<double, 4>& a, const PointT<double, 4>& b) {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = a[r] * b[c];
    return m;
}

} // namespace Numerix
