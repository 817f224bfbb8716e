#pragma once

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Vectora {
class GeoCurveFunctionI;
class GeoSurfaceFunctionI;
}

namespace Arbex {

// The tessellator's settings that curve sampling reads.
struct TplCurveSamplingSettingsS {
    double edgeTolerance = 0.01; // deviation of edge samples
    double faceTolerance = 0.01; // deviation of split-line samples
    int splitMode = 1;           // 1 deviation, 2 equal pitch, 3 maximum pitch; others act as 1
};

// The tessellator's curve sampling: midpoint refinement until every chord
// lies within the tolerance (at most 30 passes, no pass past 10,000
// samples), then, by split mode, resampling at an equal pitch along the
// length (2, tolerance pitch / 10) or extra samples on chords longer than
// the pitch (3). Statuses: 0; 4 when a refinement limit stopped it; -3 for a
// pitch that is not positive in modes 2 and 3, or one asking for more than
// 10,000,000 samples; -50 when a nearest-point step fails; a failing
// evaluation's own negative status. On failure nothing is appended.
class ARBEX_EXPORT TplCurveSampler {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;

    explicit TplCurveSampler(const TplCurveSamplingSettingsS& settings) : m_settings(settings) {}

    // A 3D curve from range[0] to range[1] (reversed for a set flag); the
    // outputs are emptied first unless append is set.
    ETplReturn tessellateCurve(const Vectora::GeoCurveFunctionI& curve, const double* range, bool reverse,
                               double pitch, std::vector<Point3>& points, std::vector<double>& parameters,
                               bool append) const;

    // A uv curve lifted onto the surface; always appends.
    ETplReturn tessellateCurveOnSurface(const Vectora::GeoCurveFunctionI& uvCurve, const double* range, bool reverse,
                                        const Vectora::GeoSurfaceFunctionI& surface, double pitch,
                                        std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                        std::vector<double>& parameters) const;

    // Refines the caller's samples (at least one listed) along a line of a
    // face's uv box, re-measuring inherited samples on this line first; a
    // segment whose midpoint stays within the face tolerance may still take
    // its quarter point. The order list gives the samples along the line.
    ETplReturn getSplitParameters(const Vectora::GeoCurveFunctionI& line, const double* range,
                                  const Vectora::GeoSurfaceFunctionI& surface, int splitMode, double pitch,
                                  std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                  std::vector<double>& parameters, std::vector<std::int32_t>& order) const;

private:
    TplCurveSamplingSettingsS m_settings;
};

} // namespace Arbex
