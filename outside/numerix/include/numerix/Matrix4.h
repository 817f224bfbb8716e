#pragma once

#include <numerix/Matrix3.h>
#include <numerix/LoggableI.h>
#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>

namespace Numerix {

// 4x4 matrix of doubles by (row, column); constructed as the identity. Points
// are column vectors; a transform keeps its translation in column 3.
class NUMERIX_EXPORT Matrix4 : public LoggableI {
public:
    Matrix4();
    // Sixteen values row by row.
    Matrix4(double m00, double m01, double m02, double m03,
            double m10, double m11, double m12, double m13,
            double m20, double m21, double m22, double m23,
            double m30, double m31, double m32, double m33);
    // Sixteen values row by row.
    explicit Matrix4(const double* rowMajor);
    // Rotation (or any linear part) and translation; last row 0 0 0 1.
    Matrix4(const Matrix3& linear, const PointT<double, 3>& translation);
    Matrix4(const Matrix4&) = default;
    Matrix4& operator=(const Matrix4&) = default;
    virtual ~Matrix4();

    // Dumps the rows between "--- begin snapout Matrix4 ---" and the end line.
    void log(LoggerI& logger, ELogLevel level) const override;

    void identity();
    void setZero();

    double& operator()(int row, int column) { return m_values[row][column]; }
    double operator()(int row, int column) const { return m_values[row][column]; }
    double getElement(int row, int column) const { return m_values[row][column]; }
    void setElement(int row, int column, double value) { m_values[row][column] = value; }

    // Sixteen values row by row.
    const double* data() const { return &m_values[0][0]; }
    double* data() { return &m_values[0][0]; }

    // First three elements of the column; false for a column outside 0..3.
    bool getColumnVector(int column, PointT<double, 3>& out) const;
    bool getColumnVector(int column, PointT<double, 4>& out) const;
    bool setColumnVector(int column, const PointT<double, 3>& v);

    // Upper-left 3x3 block and column 3.
    Matrix3 getLinearPart() const;
    void setLinearPart(const Matrix3& m);
    PointT<double, 3> getTranslation() const;
    void setTranslation(const PointT<double, 3>& t);

    double determinant() const;
    // General inverse; false (out unchanged) when singular.
    bool getInverse(Matrix4& out) const;
    // Inverse of an affine transform (last row 0 0 0 1): the inverse of the
    // linear part and the translation carried back; false (out unchanged) when
    // the linear part is singular or the last row is not 0 0 0 1.
    bool getInverseTranceformation(Matrix4& out) const;
    Matrix4 transposed() const;

    // Post-multiplies: *this = *this * m.
    Matrix4& operator*=(const Matrix4& m);
    // Transpose.
    Matrix4 operator~() const { return transposed(); }

    friend NUMERIX_EXPORT bool operator==(const Matrix4& a, const Matrix4& b);
    friend bool operator!=(const Matrix4& a, const Matrix4& b) { return !(a == b); }

private:
    double m_values[4][4];
};

NUMERIX_EXPORT Matrix4 operator*(const Matrix4& a, const Matrix4& b);
// Linear product with a column vector.
NUMERIX_EXPORT PointT<double, 4> operator*(const Matrix4& m, const PointT<double, 4>& p);
// Transform of a point (x, y, z, 1); the result is not divided by w.
NUMERIX_EXPORT PointT<double, 3> operator*(const Matrix4& m, const PointT<double, 3>& p);
// Outer product a b^T.
NUMERIX_EXPORT Matrix4 operator&(const PointT<double, 4>& a, const PointT<double, 4>& b);

} // namespace Numerix
