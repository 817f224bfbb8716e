#include "topology/TplSurface.h"

#include <numerix/LoggerI.h>
#include <numerix/Matrix4.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

TplSurfaceI::~TplSurfaceI() = default;

namespace {
// Evaluation of a surface entity without geometry.
constexpr int kNoSurface = eTplMissingPart;
} // namespace

TplSurface::TplSurface(TopologicalManagerI& manager) : TplObjectT(manager, eTplKindCell, eCellSurface) {
    registerSelf();
}

TplSurface::TplSurface(TopologicalManagerI& manager, int id) : TplObjectT(manager, eTplKindCell, eCellSurface) {
    setId(id);
}

TplSurface::~TplSurface() = default;

void TplSurface::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:surface id:%d, geometry:%s", getId(), m_geometry ? L"exist" : L"none");
}

int TplSurface::getGeometricType() const {
    return m_geometry ? m_geometry->getGeometricType() : Vectora::eGeoGeneral;
}
int TplSurface::getDimension() const { return m_geometry ? m_geometry->getDimension() : -1; }
int TplSurface::getMaxDerivativeOrder() const { return m_geometry ? m_geometry->getMaxDerivativeOrder() : -1; }

bool TplSurface::getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& ranges, double tolerance) const {
    return m_geometry && m_geometry->getDegenerateRanges(ranges, tolerance);
}

bool TplSurface::getPeriodicity(Vectora::ESurfaceParameter direction, int* kind,
                                Numerix::RangeT<double>* period) const {
    return m_geometry && m_geometry->getPeriodicity(direction, kind, period);
}

int TplSurface::evalPoint(double u, double v, double* point) const {
    return m_geometry ? m_geometry->evalPoint(u, v, point) : kNoSurface;
}

int TplSurface::evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const {
    return m_geometry ? m_geometry->evalDeriv1(u, v, p, su, sv, uSide, vSide) : kNoSurface;
}

int TplSurface::evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                           double* svv, int uSide, int vSide) const {
    return m_geometry ? m_geometry->evalDeriv2(u, v, p, su, sv, suu, suv, svv, uSide, vSide) : kNoSurface;
}

int TplSurface::evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                           double* svv, double* suuu, double* suuv, double* suvv, double* svvv, int uSide,
                           int vSide) const {
    return m_geometry ? m_geometry->evalDeriv3(u, v, p, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv, uSide, vSide)
                      : kNoSurface;
}

int TplSurface::evalDerivatives(Numerix::PointT<double, 3>* entries, double u, double v, int order, int uSide,
                                int vSide) const {
    return m_geometry ? m_geometry->evalDerivatives(entries, u, v, order, uSide, vSide) : kNoSurface;
}

int TplSurface::getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                             double* direction2) const {
    return m_geometry ? m_geometry->getCurvature(u, v, k1, k2, direction1, direction2) : kNoSurface;
}

int TplSurface::evalNormal(double u, double v, double* normal) const {
    return m_geometry ? m_geometry->evalNormal(u, v, normal) : kNoSurface;
}

ETplReturn TplSurface::setGeometry(std::unique_ptr<Vectora::GeoSurfaceI>& geometry, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_geometry = std::move(geometry);
    return eTplSuccess;
}

ETplReturn TplSurface::setGeometry(std::unique_ptr<Vectora::GeoSurfaceI>&& geometry, bool noNotify) {
    return setGeometry(geometry, noNotify);
}

ETplReturn TplSurface::transform(const Numerix::Matrix4& matrix) {
    // Nothing to move: refuse before telling anybody of a change.
    if (!m_geometry) return eTplMissingPart;
    if (notifyUpdate() < 0) return eTplOtherFailure;
    return m_geometry->transform(matrix) != 0 ? eTplOtherFailure : eTplSuccess;
}

} // namespace Arbex
