#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/DerivativeConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/VolumeFunctionI.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Flexora {

// The polyharmonic solver: kernel of a chosen order plus a polynomial of
// degree at most 2, interpolating displacements. Statuses: 0 success, 3 the
// optional check found the coefficients above ten times the constraint norm
// (the function is still delivered), -3 argument error, -50 a constraint or
// placement could not be read or built, -99 memory or worker threads
// unavailable. Every solve clears function first; it holds the new function
// only on success (0 or 3).
class FLEXORA_EXPORT PHSDeformerI {
public:
    virtual ~PHSDeformerI();

    // Handed to the built functions, which store it.
    virtual bool setBuilderSetting(int setting) = 0;
    // False for 0.
    virtual bool setKernelOrder(std::uint64_t order) = 0;
    // False above 2.
    virtual bool setPolynomialDegree(std::uint64_t degree) = 0;

    // Point, curve and surface constraints collocated on the given centres
    // (as many as constraint rows).
    virtual int solve(const DerivativeConstraintStorageI& storage, const std::vector<Numerix::PointT<double, 3>>& centres,
                      std::unique_ptr<VolumeFunctionI>& function, bool check) = 0;
    // The same on centres placed around the constraints at the distance.
    virtual int solve(const DerivativeConstraintStorageI& storage, double distance,
                      std::unique_ptr<VolumeFunctionI>& function, bool check) = 0;
    // Point constraints centred on their sources; weights (one per
    // constraint in id order, or null) go on the diagonal.
    virtual int solve(const ConstraintStorageI& storage, std::unique_ptr<VolumeFunctionI>& function,
                      const std::vector<double>* weights, bool check) = 0;
};

} // namespace Flexora
