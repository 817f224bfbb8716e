#pragma once

#include <numerix/LoggableI.h>
#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>

namespace Numerix {

// 3x3 matrix of doubles by (row, column); constructed as the identity. Points
// are column vectors. Holds a 3D linear map or a 2D homogeneous transform whose
// translation lies in column 2.
class NUMERIX_EXPORT Matrix3 : public LoggableI {
public:
    Matrix3();
    // Nine values row by row.
    Matrix3(double m00, double m01, double m02,
            double m10, double m11, double m12,
            double m20, double m21, double m22);
    // Nine values row by row.
    explicit Matrix3(const double* rowMajor);
    Matrix3(const Matrix3&) = default;
    Matrix3& operator=(const Matrix3&) = default;
    virtual ~Matrix3();

    // Dumps the rows between "--- begin snapout Matrix3 ---" and the end line.
    void log(LoggerI& logger, ELogLevel level) const override;

    void identity();
    void setZero();

    double& operator()(int row, int column) { return m_values[row][column]; }
    double operator()(int row, int column) const { return m_values[row][column]; }
    double getElement(int row, int column) const { return m_values[row][column]; }
    void setElement(int row, int column, double value) { m_values[row][column] = value; }

    // Nine values row by row.
    const double* data() const { return &m_values[0][0]; }
    double* data() { return &m_values[0][0]; }

    // The column; false for a column outside 0..2.
    bool getColumnVector(int column, PointT<double, 3>& out) const;
    bool setColumnVector(int column, const PointT<double, 3>& v);
    bool getRowVector(int row, PointT<double, 3>& out) const;

    double determinant() const;
    // False (out unchanged) when the determinant is zero or not finite.
    bool getInverse(Matrix3& out) const;
    Matrix3 transposed() const;

    // Post-multiplies: *this = *this * m.
    Matrix3& operator*=(const Matrix3& m);
    // Transpose.
    Matrix3 operator~() const { return transposed(); }

    friend NUMERIX_EXPORT bool operator==(const Matrix3& a, const Matrix3& b);
    friend bool operator!=(const Matrix3& a, const Matrix3& b) { return !(a == b); }

private:
    double m_values[3][3];
};

NUMERIX_EXPORT Matrix3 operator*(const Matrix3& a, const Matrix3& b);
// Linear product with a column vector.
NUMERIX_EXPORT PointT<double, 3> operator*(const Matrix3& m, const PointT<double, 3>& p);
// 2D homogeneous transform of a point (x, y, 1).
NUMERIX_EXPORT PointT<double, 2> operator*(const Matrix3& m, const PointT<double, 2>& p);
// Outer product a b^T.
NUMERIX_EXPORT Matrix3 operator&(const PointT<double, 3>& a, const PointT<double, 3>& b);

} // namespace Numerix
