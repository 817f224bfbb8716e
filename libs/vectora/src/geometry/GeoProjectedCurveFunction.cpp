#include "geometry/GeoProjectedCurveFunction.h"

#include <algorithm>
#include <cmath>

#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "geometry/GeoSnapout.h"

namespace Vectora {

namespace {

// Newton steps of the projection onto a general surface.
constexpr std::uint64_t kProjectionIterations = 16;

// Divisions of one side of the uv box: one per tolerance, 1 to 20.
int sampleCount(double extent, double tolerance)
{
    const double n = std::trunc(extent / tolerance);
    if (!(n >= 1.0)) return 1;
    return n > 20.0 ? 20 : static_cast<int>(n);
}

} // namespace

GeoProjectedCurveFunction::GeoProjectedCurveFunction() = default;
GeoProjectedCurveFunction::~GeoProjectedCurveFunction() = default;

void GeoProjectedCurveFunction::log(LoggerI& logger, ELogLevel level) const
{
    GeoSnapout::begin(logger, level, L"GeoProjectedCurveFunction");
    GeoSnapout::nested(logger, level, L"projection curve", m_curve);
    GeoSnapout::nested(logger, level, L"surface", m_surface);
    GeoSnapout::end(logger, level, L"GeoProjectedCurveFunction");
}

int GeoProjectedCurveFunction::getGeometricType() const { return eGeoDeformedCurveFunction; }
int GeoProjectedCurveFunction::getDimension() const { return m_curve ? m_curve->getDimension() : -1; }
int GeoProjectedCurveFunction::getMaxDerivativeOrder() const { return 0; }

bool GeoProjectedCurveFunction::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const
{
    return m_curve && m_curve->getDegenerateRanges(ranges, tolerance);
}

bool GeoProjectedCurveFunction::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const
{
    return m_curve && m_curve->getPeriodicity(kind, period);
}

int GeoProjectedCurveFunction::evalPoint(double t, double* point) const
{
    if (!m_curve || !m_surface) return eGeoNotSetUp;
    Point3 q;
    const int status = m_curve->evalPoint(t, q.data());
    if (status < 0) return status;
    if (m_mode == 0) return projectOntoPlane(q, point);
    if (m_mode == 1) return projectOntoSurface(q, point);
    return eGeoNotSupported;
}

int GeoProjectedCurveFunction::projectOntoPlane(const Point3& q, double* out) const
{
    if (m_surface->getGeometricType() != eGeoPlane) return eGeoNotSupported;
    const auto* plane = dynamic_cast<const GeoPlaneI*>(m_surface);
    if (!plane) return eGeoNotSupported;
    if (m_outputParameter) {
        double u = 0.0, v = 0.0;
        const int status = plane->getParameter(q, u, v);
        if (status < 0) return status;
        out[0] = u;
        out[1] = v;
        return eGeoSuccess;
    }
    Point3 projected = q;
    if (!plane->projectPoint(projected)) return eGeoCalledStepFailed;
    const int n = m_curve->getDimension() == 2 ? 2 : 3;
    for (int i = 0; i < n; ++i) out[i] = projected[i];
    return eGeoSuccess;
}

int GeoProjectedCurveFunction::projectOntoSurface(const Point3& q, double* out) const
{
    if (!m_built || m_samplePoints.empty() || !m_tree) return eGeoCalledStepFailed;
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> tracer;
    tracer.setQueryPoint(q);
    if (m_tree->trace(tracer) != 0 || !tracer.isFound() || tracer.getNearestId() < 0) return eGeoCalledStepFailed;
    const Point2& start = m_sampleParameters[static_cast<std::size_t>(tracer.getNearestId())];
    return GeometricOperator::getNearestPnt(q.data(), *m_surface, start.data(), m_tolerance,
                                            m_outputParameter ? eParameter : eSpacePoint, out,
                                            kProjectionIterations);
}

int GeoProjectedCurveFunction::evalDeriv1(double, double*, int) const { return eGeoNotSupported; }
int GeoProjectedCurveFunction::evalDeriv2(double, double*, int) const { return eGeoNotSupported; }
int GeoProjectedCurveFunction::evalDeriv3(double, double*, int) const { return eGeoNotSupported; }
int GeoProjectedCurveFunction::evalDerivatives(Point3*, double, int, int) const { return eGeoNotSupported; }

void GeoProjectedCurveFunction::setProjectionMode(int mode) { m_mode = mode; }

void GeoProjectedCurveFunction::setProjectionDirection(const Point3& direction, bool unchanged)
{
    m_direction = direction;
    if (!unchanged) m_direction.normalize();
}

void GeoProjectedCurveFunction::setOutputParameter(bool outputParameter) { m_outputParameter = outputParameter; }

bool GeoProjectedCurveFunction::setTolerance(double tolerance)
{
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

bool GeoProjectedCurveFunction::setSurface(const GeoSurfaceFunctionI* surface, const Numerix::AABBT<double, 2>& uvBox)
{
    m_surface = surface;
    m_uvBox = uvBox;
    return true;
}

bool GeoProjectedCurveFunction::setCurve(const GeoCurveFunctionI* curve)
{
    if (!curve || curve->getDimension() != 3) return false;
    m_curve = curve;
    return true;
}

void GeoProjectedCurveFunction::prepare()
{
    m_built = false;
    if (!m_surface) return;
    const Point2 extent = m_uvBox.getExtent();
    const int counts[2] = {sampleCount(extent[0], m_tolerance), sampleCount(extent[1], m_tolerance)};
    // The tree refers to the sample list: drop it before the list changes.
    m_tree.reset();
    if (GeometricOperator::getPointsByUniformSubdivision(*m_surface, m_uvBox, counts, m_sampleParameters,
                                                         m_samplePoints) < 0)
        return;
    auto tree = std::make_unique<Numerix::BVHPointTreeT<double, 3>>(&m_samplePoints);
    if (tree->build() != 0) return;
    m_tree = std::move(tree);
    m_built = true;
}

} // namespace Vectora
