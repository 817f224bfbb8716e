#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>
#include <flexora/SurfaceDerivativeConstraintStorageI.h>
#include <flexora/VolumeFunctionI.h>

#include <numerix/PointT.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include <memory>
#include <vector>

namespace Flexora {

// The cubic (r^3) solver. Statuses: 0 success, -3 too few constraints or an
// argument error, -99 memory exhausted or a worker thread that could not be
// started (no function is handed out then).
class FLEXORA_EXPORT THSDeformerI {
public:
    virtual ~THSDeformerI();

    // Handed unchanged to the functions built.
    virtual bool setBuilderSetting(int setting) = 0;
    // Degree 2 when on, -1 (no polynomial) when off; returns the new degree.
    virtual int setPolynomialEnabled(bool on) = 0;
    // 1: displacement (targets minus sources, the function adds the input
    // back); any other value: the targets themselves.
    virtual bool setMode(int mode) = 0;

    // Collocation of surface points and parameter derivatives over the given
    // centres of the parameter plane (least squares when rows outnumber
    // unknowns). The last argument is not used.
    virtual int solve(const SurfaceDerivativeConstraintStorageI& storage,
                      const std::vector<Numerix::PointT<double, 2>>& centres,
                      std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function, int unused) = 0;
    // Smoothed interpolation of the surface points over their parameters.
    virtual int solve(const SurfaceDerivativeConstraintStorageI& storage,
                      std::unique_ptr<Vectora::GeoSurfaceFunctionI>& function, double smoothing) = 0;
    // Least-squares fit of the constraints over given kernel centres, with
    // smoothing added to the diagonal of the normal equations.
    virtual int solve(const ConstraintStorageI& storage, const std::vector<Numerix::PointT<double, 3>>& centres,
                      std::unique_ptr<VolumeFunctionI>& function, double smoothing) = 0;
    // Interpolation of the constraints; with derivative-carrying constraints
    // the tangent planes are met as well. smoothing, when given, is indexed
    // by constraint id.
    virtual int solve(const ConstraintStorageI& storage, std::unique_ptr<VolumeFunctionI>& function,
                      const std::vector<double>* smoothing = nullptr) = 0;
};

} // namespace Flexora
