#pragma once

#include <facetta/FacettaExport.h>
#include <flexora/VolumeFunctionI.h>

#include <numerix/Matrix4.h>

namespace Flexora {

// Moves points by a fixed homogeneous matrix (translation in column 3), so a
// rigid or affine estimate can stand wherever a deformation field is expected.
class FACETTA_EXPORT TransferVolumeFunction final : public VolumeFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // A new function holding a copy of the matrix; null when memory runs out.
    static TransferVolumeFunction* create(const Numerix::Matrix4& matrix);

    explicit TransferVolumeFunction(const Numerix::Matrix4& matrix);
    ~TransferVolumeFunction() override;

    bool evalPoint(const Point3& x, Point3& out) const override;
    bool evalPoint(const double x[3], double out[3]) const override;
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return true; }
    // The linear part applied to d: the derivative of the map along d.
    bool evalDeriv1(const Point3& x, const Point3& d, Point3& out) const override;
    bool evalDeriv1(const double x[3], const double d[3], double out[3]) const override;
    // An affine map has no second derivative: always the zero vector.
    bool evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const override;
    bool evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const override;
    // False when a matrix element is infinite or NaN.
    bool isValid() const override;

    const Numerix::Matrix4& getMatrix() const { return m_matrix; }

private:
    Numerix::Matrix4 m_matrix;
};

} // namespace Flexora
