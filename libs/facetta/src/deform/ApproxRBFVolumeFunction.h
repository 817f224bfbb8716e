#pragma once

#include <facetta/FacettaExport.h>
#include <flexora/RBFI.h>
#include <flexora/VolumeFunctionI.h>

#include <cstdint>
#include <vector>

namespace Flexora {

// The field fitted by the approximating RBF deformer: one 3-vector
// coefficient per centre, plus the identity in deform mode 1 (every other
// mode gives positions). Owns a clone of the kernel and copies of the centres
// and coefficients, so it outlives the solver and the caller's kernel.
class FACETTA_EXPORT ApproxRBFVolumeFunction final : public VolumeFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Stacked coefficients: all x components, then all y, then all z
    // (3 x centre count values). Throws std::invalid_argument for another
    // size and std::bad_alloc when memory runs out.
    ApproxRBFVolumeFunction(const RBFI& kernel, const std::vector<Point3>& centres,
                            const std::vector<double>& stacked, int mode);
    // Column-major matrix of three columns with `rows` rows (rows at least the
    // centre count); row j holds the coefficient of centre j. Throws as above.
    ApproxRBFVolumeFunction(const RBFI& kernel, const std::vector<Point3>& centres, const double* matrix,
                            std::int64_t rows, int mode);
    ~ApproxRBFVolumeFunction() override;
    ApproxRBFVolumeFunction(const ApproxRBFVolumeFunction&) = delete;
    ApproxRBFVolumeFunction& operator=(const ApproxRBFVolumeFunction&) = delete;

    bool evalPoint(const Point3& x, Point3& out) const override;
    bool evalPoint(const double x[3], double out[3]) const override;
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return true; }
    bool evalDeriv1(const Point3& x, const Point3& d, Point3& out) const override;
    bool evalDeriv1(const double x[3], const double d[3], double out[3]) const override;
    bool evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const override;
    bool evalDeriv2(const double x[3], const double d1[3], const double d2[3], double out[3]) const override;
    // False when a coefficient is infinite or NaN.
    bool isValid() const override;

    int getMode() const { return m_mode; }
    const std::vector<Point3>& getCentres() const { return m_centres; }
    const std::vector<double>& getCoefficients(int k) const { return k == 0 ? m_wx : k == 1 ? m_wy : m_wz; }

private:
    void cloneKernel(const RBFI& kernel);

    RBFI* m_kernel = nullptr;
    int m_mode = 1;
    std::vector<Point3> m_centres;
    std::vector<double> m_wx;
    std::vector<double> m_wy;
    std::vector<double> m_wz;
};

} // namespace Flexora
