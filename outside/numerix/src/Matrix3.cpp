#include <numerix/Matrix3.h>

#include <numerix/LoggerI.h>

#include <Eigen/Dense>

#include <cmath>

namespace Numerix {

namespace {
using Mat3 = Eigen::Matrix<double, 3, 3, Eigen::RowMajor>;

// A matrix counts as singular when its determinant is negligible against the
// scale of its entries.
bool isSingular(double det, double maxAbs) {
    if (!std::isfinite(det) || maxAbs == 0.0) return true;
    return std::abs(det) <= 1e-14 * maxAbs * maxAbs * maxAbs;
}
} // namespace

Matrix3::Matrix3() { identity(); }

Matrix3::Matrix3(double m00, double m01, double m02,
                 double m10, double m11, double m12,
                 double m20, double m21, double m22)
    : m_values{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

Matrix3::Matrix3(const double* rowMajor) {
    for (int i = 0; i < 9; ++i) m_values[i / 3][i % 3] = rowMajor[i];
}

Matrix3::~Matrix3() = default;

void Matrix3::log(LoggerI& logger, ELogLevel level) const {
    const int lv = static_cast<int>(level);
    logger.printLine(lv, L"--- begin snapout Matrix3 ---");
    for (int r = 0; r < 3; ++r) logger.printLine(lv, L"\t%.4f, %.4f, %.4f", m_values[r][0], m_values[r][1], m_values[r][2]);
    logger.printLine(lv, L"--- end snapout Matrix3 ---");
}

void Matrix3::identity() {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m_values[r][c] = r == c ? 1.0 : 0.0;
}

void Matrix3::setZero() {
    for (auto& row : m_values)
        for (double& v : row) v = 0.0;
}

bool Matrix3::getColumnVector(int column, PointT<double, 3>& out) const {
    if (column < 0 || column > 2) return false;
    out = PointT<double, 3>(m_values[0][column], m_values[1][column], m_values[2][column]);
    return true;
}

bool Matrix3::setColumnVector(int column, const PointT<double, 3>& v) {
    if (column < 0 || column > 2) return false;
    for (int r = 0; r < 3; ++r) m_values[r][column] = v[r];
    return true;
}

bool Matrix3::getRowVector(int row, PointT<double, 3>& out) const {
    if (row < 0 || row > 2) return false;
    out = PointT<double, 3>(m_values[row]);
    return true;
}

double Matrix3::determinant() const {
    const auto& m = m_values;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool Matrix3::getInverse(Matrix3& out) const {
    const Eigen::Map<const Mat3> a(data());
    if (isSingular(a.determinant(), a.cwiseAbs().maxCoeff())) return false;
    Mat3 inv = a.inverse();
    if (!inv.allFinite()) return false;
    Eigen::Map<Mat3>(out.data()) = inv;
    return true;
}

Matrix3 Matrix3::transposed() const {
    Matrix3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m_values[r][c] = m_values[c][r];
    return t;
}

Matrix3& Matrix3::operator*=(const Matrix3& m) {
    *this = *this * m;
    return *this;
}

bool operator==(const Matrix3& a, const Matrix3& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(a.m_values[r][c] == b.m_values[r][c])) return false;
    return true;
}

Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
    Matrix3 p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c);
    return p;
}

PointT<double, 3> operator*(const Matrix3& m, const PointT<double, 3>& p) {
    return PointT<double, 3>(m(0, 0) * p[0] + m(0, 1) * p[1] + m(0, 2) * p[2],
                             m(1, 0) * p[0] + m(1, 1) * p[1] + m(1, 2) * p[2],
                             m(2, 0) * p[0] + m(2, 1) * p[1] + m(2, 2) * p[2]);
}

PointT<double, 2> operator*(const Matrix3& m, const PointT<double, 2>& p) {
    return PointT<double, 2>(m(0, 0) * p[0] + m(0, 1) * p[1] + m(0, 2),
                             m(1, 0) * p[0] + m(1, 1) * p[1] + m(1, 2));
}

Matrix3 operator&(const PointT<double, 3>& a, const PointT<double, 3>& b) {
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) = a[r] * b[c];
    return m;
}

} // namespace Numerix
