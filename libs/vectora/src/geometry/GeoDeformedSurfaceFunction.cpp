#include "geometry/GeoDeformedSurfaceFunction.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <flexora/VolumeFunctionI.h>

#include "geometry/GeoSnapout.h"

namespace Vectora {

// Every evaluation runs the base first; a field failing answers -1. The terms
// that read the base point or its first derivatives are all computed before
// those values are overwritten, and the point is mapped last, so that the
// results may share storage with the base values.

void GeoDeformedSurfaceFunction::log(LoggerI& logger, ELogLevel level) const
{
    GeoSnapout::begin(logger, level, L"GeoDeformedSurfaceFunction");
    if (m_base) GeoSnapout::nested(logger, level, L"deform surface", m_base);
    logger.printLine(level, m_volumeFunction ? L"has volume function." : L"volume function is null.");
    GeoSnapout::end(logger, level, L"GeoDeformedSurfaceFunction");
}

int GeoDeformedSurfaceFunction::getGeometricType() const { return eGeoDeformedSurfaceFunction; }
int GeoDeformedSurfaceFunction::getDimension() const { return m_base ? m_base->getDimension() : -1; }
int GeoDeformedSurfaceFunction::getMaxDerivativeOrder() const { return 2; }

bool GeoDeformedSurfaceFunction::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const
{
    return m_base && m_base->getDegenerateRanges(ranges, tolerance);
}

bool GeoDeformedSurfaceFunction::getPeriodicity(ESurfaceParameter direction, int* kind,
                                                Numerix::RangeT<double>* period) const
{
    return m_base && m_base->getPeriodicity(direction, kind, period);
}

int GeoDeformedSurfaceFunction::evalPoint(double u, double v, double* point) const
{
    if (!m_base) return eGeoNotSetUp;
    const int status = m_base->evalPoint(u, v, point);
    if (status < 0 || !m_volumeFunction) return status;
    return m_volumeFunction->evalPoint(point, point) ? status : eGeoFailed;
}

int GeoDeformedSurfaceFunction::evalPoint(double u, double v, Point3& point) const
{
    if (!m_base) return eGeoNotSetUp;
    const int status = m_base->evalPoint(u, v, point);
    if (status < 0 || !m_volumeFunction) return status;
    return m_volumeFunction->evalPoint(point, point) ? status : eGeoFailed;
}

int GeoDeformedSurfaceFunction::evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide,
                                           int vSide) const
{
    if (!m_base) return eGeoNotSetUp;
    const int status = m_base->evalDeriv1(u, v, p, su, sv, uSide, vSide);
    if (status < 0 || !m_volumeFunction) return status;
    const Flexora::VolumeFunctionI& f = *m_volumeFunction;
    if (!f.evalDeriv1(p, su, su) || !f.evalDeriv1(p, sv, sv) || !f.evalPoint(p, p)) return eGeoFailed;
    return status;
}

int GeoDeformedSurfaceFunction::evalDeriv1(double u, double v, Point3& p, Point3& su, Point3& sv, int uSide,
                                           int vSide) const
{
    if (!m_base) return eGeoNotSetUp;
    const int status = m_base->evalDeriv1(u, v, p, su, sv, uSide, vSide);
    if (status < 0 || !m_volumeFunction) return status;
    const Flexora::VolumeFunctionI& f = *m_volumeFunction;
    if (!f.evalDeriv1(p, su, su) || !f.evalDeriv1(p, sv, sv) || !f.evalPoint(p, p)) return eGeoFailed;
    return status;
}

int GeoDeformedSurfaceFunction::evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu,
                                           double* suv, double* svv, int uSide, int vSide) const
{
    if (!m_base) return eGeoNotSetUp;
    const int status = m_base->evalDeriv2(u, v, p, su, sv, suu, suv, svv, uSide, vSide);
    if (status < 0 || !m_volumeFunction) return status;
    const Flexora::VolumeFunctionI& f = *m_volumeFunction;
    double huu[3], huv[3], hvv[3];
    if (!f.evalDeriv2(p, su, su, huu) || !f.evalDeriv2(p, su, sv, huv) || !f.evalDeriv2(p, sv, sv, hvv))
        return eGeoFailed;
    if (!f.evalDeriv1(p, suu, suu) || !f.evalDeriv1(p, suv, suv) || !f.evalDeriv1(p, svv, svv)) return eGeoFailed;
    if (!f.evalDeriv1(p, su, su) || !f.evalDeriv1(p, sv, sv)) return eGeoFailed;
    if (!f.evalPoint(p, p)) return eGeoFailed;
    for (int i = 0; i < 3; ++i) {
        suu[i] += huu[i];
        suv[i] += huv[i];
        svv[i] += hvv[i];
    }
    return status;
}

int GeoDeformedSurfaceFunction::evalDeriv2(double u, double v, Point3& p, Point3& su, Point3& sv, Point3& suu,
                                           Point3& suv, Point3& svv, int uSide, int vSide) const
{
    if (!m_base) return eGeoNotSetUp;
    const int status = m_base->evalDeriv2(u, v, p, su, sv, suu, suv, svv, uSide, vSide);
    if (status < 0 || !m_volumeFunction) return status;
    const Flexora::VolumeFunctionI& f = *m_volumeFunction;
    Point3 huu, huv, hvv;
    if (!f.evalDeriv2(p, su, su, huu) || !f.evalDeriv2(p, su, sv, huv) || !f.evalDeriv2(p, sv, sv, hvv))
        return eGeoFailed;
    if (!f.evalDeriv1(p, suu, suu) || !f.evalDeriv1(p, suv, suv) || !f.evalDeriv1(p, svv, svv)) return eGeoFailed;
    if (!f.evalDeriv1(p, su, su) || !f.evalDeriv1(p, sv, sv)) return eGeoFailed;
    if (!f.evalPoint(p, p)) return eGeoFailed;
    suu += huu;
    suv += huv;
    svv += hvv;
    return status;
}

int GeoDeformedSurfaceFunction::evalDeriv3(double, double, double*, double*, double*, double*, double*, double*,
                                           double*, double*, double*, double*, int, int) const
{
    return eGeoNotSupported;
}

int GeoDeformedSurfaceFunction::evalDeriv3(double, double, Point3&, Point3&, Point3&, Point3&, Point3&, Point3&,
                                           Point3&, Point3&, Point3&, Point3&, int, int) const
{
    return eGeoNotSupported;
}

int GeoDeformedSurfaceFunction::evalDerivatives(Point3* e, double u, double v, int order, int uSide,
                                                int vSide) const
{
    switch (order) {
    case 0:
        return evalPoint(u, v, e[0].data());
    case 1:
        return evalDeriv1(u, v, e[0].data(), e[1].data(), e[2].data(), uSide, vSide);
    case 2:
        return evalDeriv2(u, v, e[0].data(), e[1].data(), e[2].data(), e[3].data(), e[4].data(), e[5].data(), uSide,
                          vSide);
    default:
        return eGeoNotSupported;
    }
}

int GeoDeformedSurfaceFunction::getCurvature(double, double, double*, double*, double*, double*) const
{
    return eGeoFailed;
}

bool GeoDeformedSurfaceFunction::setVolumeFunction(const Flexora::VolumeFunctionI* volumeFunction)
{
    m_volumeFunction = volumeFunction;
    return true;
}

bool GeoDeformedSurfaceFunction::setSurfaceFunction(const GeoSurfaceFunctionI* base)
{
    m_base = base;
    return true;
}

const GeoSurfaceFunctionI* GeoDeformedSurfaceFunction::getSurfaceFunction() const { return m_base; }

std::unique_ptr<GeoDeformedSurfaceFunctionI> GeoDeformedSurfaceFunction::clone() const
{
    try {
        return std::make_unique<GeoDeformedSurfaceFunction>(*this);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Vectora
