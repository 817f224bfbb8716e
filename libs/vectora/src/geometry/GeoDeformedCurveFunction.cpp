#include "geometry/GeoDeformedCurveFunction.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <flexora/VolumeFunctionI.h>

#include "geometry/GeoSnapout.h"

namespace Vectora {

void GeoDeformedCurveFunction::log(LoggerI& logger, ELogLevel level) const
{
    GeoSnapout::begin(logger, level, L"GeoDeformedCurveFunction");
    GeoSnapout::nested(logger, level, L"deform curve", m_curve);
    logger.printLine(level, m_volumeFunction ? L"has volume function." : L"volume function is null.");
    GeoSnapout::end(logger, level, L"GeoDeformedCurveFunction");
}

int GeoDeformedCurveFunction::getGeometricType() const { return eGeoDeformedCurveFunction; }
int GeoDeformedCurveFunction::getDimension() const { return m_curve ? m_curve->getDimension() : -1; }
int GeoDeformedCurveFunction::getMaxDerivativeOrder() const { return 0; }

bool GeoDeformedCurveFunction::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const
{
    return m_curve && m_curve->getDegenerateRanges(ranges, tolerance);
}

bool GeoDeformedCurveFunction::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const
{
    return m_curve && m_curve->getPeriodicity(kind, period);
}

int GeoDeformedCurveFunction::evalPoint(double t, double* point) const
{
    if (!m_curve || !m_volumeFunction) return eGeoNotSetUp;
    double p[3] = {0.0, 0.0, 0.0};
    const int status = m_curve->evalPoint(t, p);
    if (status < 0) return status;
    if (!m_volumeFunction->evalPoint(p, p)) return eGeoFailed;
    const int dimension = m_curve->getDimension();
    if (dimension == 2 || dimension == 3)
        for (int i = 0; i < dimension; ++i) point[i] = p[i];
    return status;
}

int GeoDeformedCurveFunction::evalDeriv1(double, double*, int) const { return eGeoNotSupported; }
int GeoDeformedCurveFunction::evalDeriv2(double, double*, int) const { return eGeoNotSupported; }
int GeoDeformedCurveFunction::evalDeriv3(double, double*, int) const { return eGeoNotSupported; }
int GeoDeformedCurveFunction::evalDerivatives(Point3*, double, int, int) const { return eGeoNotSupported; }

bool GeoDeformedCurveFunction::setVolumeFunction(const Flexora::VolumeFunctionI* volumeFunction)
{
    m_volumeFunction = volumeFunction;
    return true;
}

bool GeoDeformedCurveFunction::setCurve(const GeoCurveFunctionI* curve)
{
    m_curve = curve;
    return true;
}

} // namespace Vectora
