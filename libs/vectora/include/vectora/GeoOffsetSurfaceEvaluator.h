#pragma once

#include <numerix/AABBT.h>
#include <vectora/GeoSurfaceEvaluatorI.h>

namespace Vectora {

class GeoSurfaceFunctionI;

// Samples the offset of a surface function by a signed distance along its
// unit normal. Points where the base degenerates take the normal one margin
// away; points where the offset folds or collapses are flagged (1 u
// unusable, 2 v unusable, 3 both or the whole point) and refused.
class VECTORA_EXPORT GeoOffsetSurfaceEvaluator : public GeoSurfaceEvaluatorI {
public:
    // The box must outlive the evaluator.
    GeoOffsetSurfaceEvaluator(const GeoSurfaceFunctionI& base, const Numerix::AABBT<double, 2>* parameterBox);

    // Also prepares the parameter margins; the evaluator is ready once this
    // has succeeded.
    bool setDistanceTolerance(double tolerance);
    bool setCrunchThreshold(double value);
    void setOffsetDistance(double distance) { m_distance = distance; }

    // The raw grid with a flag per point, u fastest.
    int getPoints(const std::vector<double>& u, const std::vector<double>& v, std::vector<int>& flags,
                  std::vector<Numerix::PointT<double, 3>>& offsetPoints,
                  std::vector<Numerix::PointT<double, 3>>& basePoints) const;
    int getPoints(const std::vector<double>& u, const std::vector<double>& v,
                  std::vector<Numerix::PointT<double, 3>>& points) const override;
    int getPoint(double u, double v, double* point) const override;
    int evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<Numerix::PointT<double, 2>>& uvPoints,
                      const std::vector<bool>& uSpanFlags, const std::vector<bool>& vSpanFlags,
                      SurfaceEvaluationResultS& result) const override;
    int evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<double>& u,
                      const std::vector<double>& v, const std::vector<bool>& uSpanFlags,
                      const std::vector<bool>& vSpanFlags, SurfaceEvaluationResultS& result) const override;

    int decideSplitDirection(double distance, const GeoBSplineSurfaceI& approximation,
                             const std::vector<double>& uKnots, const std::vector<double>& vKnots, int su, int sv,
                             int& direction) const;
    int evalOffsetPoint(double u, double v, Numerix::PointT<double, 3>& offsetPoint,
                        Numerix::PointT<double, 3>& basePoint, int* flag = nullptr,
                        Numerix::PointT<double, 3>* normal = nullptr) const;

private:
    int prepare(double tolerance);
    int measure(const GeoBSplineSurfaceI& approximation, double u, double v, const std::vector<double>& uKnots,
                const std::vector<double>& vKnots, const std::vector<bool>& uSpanFlags,
                const std::vector<bool>& vSpanFlags, const Numerix::AABBT<double, 2>& knotBox,
                SurfaceEvaluationResultS& result, int& lastSearch) const;

    double m_tolerance = 0.01;
    double m_squaredTolerance = 1e-4;
    double m_distance = 1.0;
    double m_crunchThreshold = 0.1;
    bool m_ready = false;
    const GeoSurfaceFunctionI* m_base;
    const Numerix::AABBT<double, 2>* m_box;
    double m_uMargin = 0.0;
    double m_vMargin = 0.0;
    double m_preparedTolerance = 0.0;
};

} // namespace Vectora
