#pragma once

#include <memory>
#include <vector>

#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoDraftSurfaceFunctionI.h>

#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

class GeoPlane;

// Ruled surface S(u, v) = P(u) + v R(u) leaving a directrix at a draft angle:
// the ruling R(u) is the draft direction turned about the directrix tangent.
// Rulings are computed once per parameter and kept ("sections"); the range of
// v on each ruling stops where it meets a neighbouring ruling seen along the
// draft direction. The directrix is not owned.
class GeoDraftSurfaceFunction final : public detail::SurfaceEvaluation<GeoDraftSurfaceFunctionI> {
public:
    using Point2 = Numerix::PointT<double, 2>;

    // Throws std::bad_exception when the directrix is not three-dimensional.
    explicit GeoDraftSurfaceFunction(const GeoCurveFunctionI& directrix);
    ~GeoDraftSurfaceFunction() override;
    GeoDraftSurfaceFunction(const GeoDraftSurfaceFunction&) = delete;
    GeoDraftSurfaceFunction& operator=(const GeoDraftSurfaceFunction&) = delete;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const override;
    using GeoSurfaceFunctionI::getCurvature;
    int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                     double* direction2) const override;

    bool setDraftDirection(const Point3& direction) override;
    bool setDraftAngle(double angle, int unit) override;
    bool setDraftSide(int side) override;
    bool setDirectrixDirection(int direction) override;
    bool setTolerance(double tolerance) override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;
    int highestOrder() const override { return 1; }

private:
    struct Section {
        Point3 point;
        Point2 planePoint;
        Point3 tangent;
        bool regular = false;
        Point3 ruling;
        Point2 planeDirection;
        double vMin = -1e14;
        double vMax = 1e14;
        Point3 rulingDerivative; // dR/du, zero for a borrowed ruling
    };

    // 0 regular, 1 degenerate (the tangent runs along the draft direction),
    // negative on failure.
    int computeSection(double u, Section& section) const;
    Point3 tangentAt(double u, int& status) const;
    int toPlane(Section& section) const;
    int setUpPlane(const Section& first) const;
    int findOrRegister(double u, int& index) const;
    int registerSection(double u, int insertAt, int kind) const;
    bool checkNeighbour(Section& section, Section& neighbour) const;

    const GeoCurveFunctionI* m_directrix;
    Point3 m_draftDirection;
    double m_draftAngle;
    int m_directrixDirection;
    int m_draftSide;
    double m_tolerance;
    mutable std::unique_ptr<GeoPlane> m_plane;
    mutable std::vector<int> m_order;
    mutable std::vector<double> m_parameters;
    mutable std::vector<Section> m_sections;
};

} // namespace Vectora
