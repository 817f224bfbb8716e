#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/VolumeFunctionI.h>

#include <numerix/PointT.h>
#include <numerix/RealValuedFunctionI.h>

#include <memory>
#include <vector>

namespace Flexora {

// The thin-plate solver: kernel r^2 ln r with an optional linear polynomial.
// Statuses: 0 success, -3 too few constraints or mismatched inputs, -99
// memory exhausted (no function is handed out on failure).
class FLEXORA_EXPORT TPSDeformerI {
public:
    virtual ~TPSDeformerI();

    // Greater than 0: displacement mode (targets minus sources are
    // interpolated and the function adds the input back); else the targets.
    virtual bool setMode(int mode) = 0;
    // Non-zero asks for the linear polynomial; it is used only when the
    // constraint points spread along all three axes.
    virtual void setPolynomialEnabled(int enabled) = 0;

    // Interpolates values at points (smoothing values on the diagonal, one
    // per point) by a scalar field without polynomial. The previous content
    // of function is deleted on success.
    virtual int solve(const std::vector<Numerix::PointT<double, 3>>& points, const std::vector<double>& values,
                      const std::vector<double>& smoothing,
                      std::unique_ptr<Numerix::RealValuedFunctionI>& function) = 0;
    // Interpolates the constraints of a storage (one smoothing value per
    // constraint) by a volume function.
    virtual int solve(const ConstraintStorageI& storage, const std::vector<double>& smoothing,
                      std::unique_ptr<VolumeFunctionI>& function) = 0;
};

} // namespace Flexora
