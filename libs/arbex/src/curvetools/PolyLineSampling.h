#pragma once

#include <cstddef>
#include <vector>

#include <numerix/PointT.h>

class SandBox;

namespace Facetta {
class PolyLineI;
}
namespace Vectora {
class GeoCurveFunctionI;
class GeoPlaneI;
} // namespace Vectora

namespace Arbex {

class TplEdgeI;

// What the edge approximators share: the settings, the sampling of one edge
// and the copying into polylines.
namespace PolyLineSampling {

using P3 = Numerix::PointT<double, 3>;

// Adaptive refinement stops starting new passes once this many points are
// held (status 4); fixed counts above it are refused.
constexpr std::size_t kMaxAdaptivePoints = 1000000;
constexpr std::size_t kMaxFixedPoints = 10000000;

struct SettingsS {
    int mode = 2;
    double pitch = 5.0;
    int divisionNumber = 10;
    int maxPasses = 100;
    double tolerance = 0.1;
    double angle = 0.008726646259971648;
    bool distinctKnots = false;
    // Set for the projecting tool: every point goes onto this plane.
    const Vectora::GeoPlaneI* plane = nullptr;
};

// The seed parameters of an adaptive run over [t0, t1]: inner knot or
// Greville values of a B-spline when they give more than two, else the ends
// and the middle. -50 when the value list cannot be read.
int seedParameters(const Vectora::GeoCurveFunctionI& curve, double t0, double t1, bool distinctKnots,
                   std::vector<double>& seed);

// The curve function's dimension of the edge, 0 without curve function.
int edgeDimension(const TplEdgeI& edge);

// Points and parameters of the edge in output order. Statuses: 0, 4 the
// adaptive point limit was reached; -3 pitch 0 in mode 1 or too many
// points; -50, -100, -103 as the approximators document.
int sampleEdge(const SettingsS& settings, const TplEdgeI& edge, bool followSense, std::vector<P3>& points,
               std::vector<double>& parameters);

// Clears the polyline and appends every point unmerged; -50 when an append
// fails.
int fillPolyLine(const std::vector<P3>& points, Facetta::PolyLineI& polyline);

// The approximation of the edge into a polyline through scratch vectors
// borrowed from the caller's pool (or a private one). -3 when the
// dimensions differ, -98/-99 for pool failures.
int approximateInto(const SettingsS& settings, const TplEdgeI& edge, Facetta::PolyLineI& polyline,
                    SandBox* sandbox, bool followSense);

// A new 3D polyline (tolerances 1e-14 and 1e-8) filled as above.
int approximateNew(const SettingsS& settings, const TplEdgeI& edge, Facetta::PolyLineI*& polyline,
                   SandBox* sandbox, bool followSense);

} // namespace PolyLineSampling

} // namespace Arbex
