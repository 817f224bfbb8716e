#pragma once

#include <memory>
#include <vector>

#include <numerix/EDirection.h>
#include <numerix/RangeT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveI;
class GeoSurfaceI;

// Checks on chains of curve pieces.
class VECTORA_EXPORT GeometricVerificationOperator {
public:
    GeometricVerificationOperator() = delete;
    GeometricVerificationOperator& operator=(const GeometricVerificationOperator&) { return *this; }
    GeometricVerificationOperator& operator=(GeometricVerificationOperator&&) noexcept { return *this; }

    // 0 when every piece, run over its range in its direction (0 from the
    // lower to the upper end, else backwards), ends within the tolerance of
    // where the next one starts, the last one where the first starts.
    // -3 for empty or unequal lists, -104 when the first curve is not 2D or
    // 3D, -105 for a curve of another dimension or a gap, -1 when a curve
    // cannot be evaluated.
    static int verifyCycle(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                           const std::vector<Numerix::RangeT<double>>& ranges,
                           const std::vector<Numerix::EDirection>& directions, double tolerance);
    // The same for uv curves of a surface, compared through their surface
    // points (a seam of a periodic surface closes).
    static int verifyCycle(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                           const std::vector<Numerix::RangeT<double>>& ranges,
                           const std::vector<Numerix::EDirection>& directions, const GeoSurfaceI& surface,
                           double tolerance);
};

} // namespace Vectora
