#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

namespace Facetta {
class PointCloudI;
class PolyHedronI;
struct SubPolyS;
} // namespace Facetta

namespace TrivanApi {

// Questions almost every command asks about a model before an operation: its
// box, centre, mean edge length and the tolerance that fits its size. From
// 10000 elements on the estimates visit a regular sample (every n / 10000-th
// element) instead of all of them. Statuses: 0, -50 a mesh query failed, -94
// a sub-mesh without mesh, -1 a model too small for a tolerance.
class TRIVANAPI_EXPORT TvSystemOperator {
public:
    static TvApiReturn estimateGravityPoint(const Facetta::PolyHedronI& mesh, Numerix::PointT<double, 3>& point);
    static TvApiReturn estimateMeanEdgeLength(const Facetta::PolyHedronI& mesh, double& length);
    static TvApiReturn estimateMeanEdgeLength(const Facetta::SubPolyS& subPoly, double& length);
    static TvApiReturn estimateModelBox(const Facetta::PolyHedronI& mesh, Numerix::AABBT<double, 3>& box);
    // 10^(floor(log10 s) - 5) with s the largest extent; -1 (tolerance
    // unchanged) below 1e-14.
    static TvApiReturn getModelTolerance(Numerix::AABBT<double, 3>& box, double& tolerance);
    // 1e-14 for a degenerate or empty mesh.
    static double getModelTolerance(const Facetta::PolyHedronI& mesh);
    static TvApiReturn getModelTolerance(double modelSize, double& tolerance);
    // value rounded to figures significant figures (half up); with snap the
    // last kept digit becomes 0 or 5 (7 to 9 round up). A value that is not
    // finite is returned unchanged.
    static TvApiReturn getSignificantFigure(double value, int figures, bool snap, double& result);
    static bool hasColor(const Facetta::PointCloudI& cloud);
    static bool hasVertexColor(const Facetta::PolyHedronI& mesh);
    static bool hasMarerial(const Facetta::PolyHedronI& mesh);

    TvSystemOperator& operator=(const TvSystemOperator&) { return *this; }
    TvSystemOperator& operator=(TvSystemOperator&&) noexcept { return *this; }
};

} // namespace TrivanApi
