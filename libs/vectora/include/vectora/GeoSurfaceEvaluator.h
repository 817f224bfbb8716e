#pragma once

#include <vectora/GeoSurfaceEvaluatorI.h>

namespace Vectora {

class GeoSurfaceFunctionI;

// Samples one surface function (not owned; must outlive the evaluator).
class VECTORA_EXPORT GeoSurfaceEvaluator : public GeoSurfaceEvaluatorI {
public:
    explicit GeoSurfaceEvaluator(const GeoSurfaceFunctionI& surface);

    bool setDistanceTolerance(double tolerance);
    double getDistanceTolerance() const { return m_tolerance; }
    // 0 normals never compared, 1 by both measuring forms, 2 by the list form only.
    void setNormalCheckMode(int mode) { m_normalCheckMode = mode; }
    int getNormalCheckMode() const { return m_normalCheckMode; }
    // Radians; the cosine is kept with it.
    void setAngleTolerance(double radians);
    double getAngleTolerance() const { return m_angleTolerance; }
    // 1 compares both geometries at the same (u, v); any other value compares
    // with the nearest point of the approximation.
    void setParameterMatchingMode(int mode) { m_parameterMatchingMode = mode; }
    int getParameterMatchingMode() const { return m_parameterMatchingMode; }

    // Above 10 rows (else 10 columns) the grid is shared over all hardware threads.
    int getPoints(const std::vector<double>& u, const std::vector<double>& v,
                  std::vector<Numerix::PointT<double, 3>>& points) const override;
    int getPoint(double u, double v, double* point) const override;
    int evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<Numerix::PointT<double, 2>>& uvPoints,
                      const std::vector<bool>& uSpanFlags, const std::vector<bool>& vSpanFlags,
                      SurfaceEvaluationResultS& result) const override;
    int evalPrecision(const GeoBSplineSurfaceI& approximation, const std::vector<double>& u,
                      const std::vector<double>& v, const std::vector<bool>& uSpanFlags,
                      const std::vector<bool>& vSpanFlags, SurfaceEvaluationResultS& result) const override;

    // Which span of a failing cell to split: 0 u, 1 v; -101 when the cell is
    // below six tolerances both ways.
    int decideSplitDirection(const GeoSurfaceFunctionI& reference, const GeoBSplineSurfaceI& approximation,
                             const std::vector<double>& uKnots, const std::vector<double>& vKnots, int su, int sv,
                             int& direction) const;

private:
    // Measures one sample; false when a cell was failing (result updated).
    int measure(const GeoBSplineSurfaceI& approximation, double u, double v, const std::vector<double>& uKnots,
                const std::vector<double>& vKnots, const std::vector<bool>& uSpanFlags,
                const std::vector<bool>& vSpanFlags, bool compareNormals, SurfaceEvaluationResultS& result) const;

    const GeoSurfaceFunctionI* m_surface;
    double m_tolerance = 0.01;
    double m_squaredTolerance = 1e-4;
    int m_normalCheckMode = 0;
    double m_angleTolerance = 0.017453292519943295;
    double m_angleCosine;
    int m_parameterMatchingMode = 1;
};

} // namespace Vectora
