#include "topology/TplCurve.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

TplCurveI::~TplCurveI() = default;

namespace {
// Evaluation of a curve entity without geometry.
constexpr int kNoCurve = eTplOtherFailure;
} // namespace

TplCurve::TplCurve(TopologicalManagerI& manager) : TplObjectT(manager, eTplKindCell, eCellCurve) {
    registerSelf();
}

TplCurve::TplCurve(TopologicalManagerI& manager, int id) : TplObjectT(manager, eTplKindCell, eCellCurve) {
    setId(id);
}

TplCurve::~TplCurve() = default;

void TplCurve::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:curve id:%d, geometry:%s", getId(), m_geometry ? L"exist" : L"none");
}

int TplCurve::getGeometricType() const { return m_geometry ? m_geometry->getGeometricType() : Vectora::eGeoGeneral; }
int TplCurve::getDimension() const { return m_geometry ? m_geometry->getDimension() : -1; }
int TplCurve::getMaxDerivativeOrder() const { return m_geometry ? m_geometry->getMaxDerivativeOrder() : -1; }

bool TplCurve::getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges, double tolerance) const {
    return m_geometry && m_geometry->getDegenerateRanges(ranges, tolerance);
}

bool TplCurve::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    return m_geometry && m_geometry->getPeriodicity(kind, period);
}

int TplCurve::evalPoint(double t, double* point) const {
    return m_geometry ? m_geometry->evalPoint(t, point) : kNoCurve;
}

int TplCurve::evalDeriv1(double t, double* d1, int side) const {
    return m_geometry ? m_geometry->evalDeriv1(t, d1, side) : kNoCurve;
}

int TplCurve::evalDeriv2(double t, double* d2, int side) const {
    return m_geometry ? m_geometry->evalDeriv2(t, d2, side) : kNoCurve;
}

int TplCurve::evalDeriv3(double t, double* d3, int side) const {
    return m_geometry ? m_geometry->evalDeriv3(t, d3, side) : kNoCurve;
}

int TplCurve::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    return m_geometry ? m_geometry->evalDerivatives(rows, t, order, side) : kNoCurve;
}

ETplReturn TplCurve::setGeometry(std::unique_ptr<Vectora::GeoCurveI>& geometry, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_geometry = std::move(geometry);
    return eTplSuccess;
}

ETplReturn TplCurve::setGeometry(std::unique_ptr<Vectora::GeoCurveI>&& geometry, bool noNotify) {
    return setGeometry(geometry, noNotify);
}

} // namespace Arbex
