#include "topology/TplBundledCurve.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

namespace {
// Evaluation of a bundle without relation.
constexpr int kNoGeometry = eTplOtherFailure;
} // namespace

TplBundledCurve::TplBundledCurve(TopologicalManagerI& manager, int ownerId,
                                 std::shared_ptr<const BundleRelationList> relations)
    : TplOwnedPartT(manager, eCellBundledCurve, ownerId), m_relations(std::move(relations)),
      m_geometry(std::make_unique<Vectora::GeoBundledCurve>(manager, m_relations)) {
    registerSelf();
}

TplBundledCurve::~TplBundledCurve() = default;

void TplBundledCurve::log(LoggerI& logger, ELogLevel level) const { logger.printLine(level, L"type:bundled_curve"); }

const Vectora::GeoCurveI* TplBundledCurve::getGeometry() const {
    return m_relations->empty() ? nullptr : m_geometry.get();
}

Vectora::GeoCurveI* TplBundledCurve::getGeometry() { return m_relations->empty() ? nullptr : m_geometry.get(); }

int TplBundledCurve::getGeometricType() const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->getGeometricType() : Vectora::eGeoGeneral;
}

int TplBundledCurve::getDimension() const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->getDimension() : -1;
}

int TplBundledCurve::getMaxDerivativeOrder() const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->getMaxDerivativeOrder() : -1;
}

bool TplBundledCurve::getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool TplBundledCurve::getPeriodicity(int* kind, Numerix::RangeT<double>*) const {
    if (kind) *kind = 2;
    return true;
}

int TplBundledCurve::evalPoint(double t, double* point) const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->evalPoint(t, point) : kNoGeometry;
}

int TplBundledCurve::evalDeriv1(double t, double* d1, int side) const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->evalDeriv1(t, d1, side) : kNoGeometry;
}

int TplBundledCurve::evalDeriv2(double t, double* d2, int side) const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->evalDeriv2(t, d2, side) : kNoGeometry;
}

int TplBundledCurve::evalDeriv3(double t, double* d3, int side) const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->evalDeriv3(t, d3, side) : kNoGeometry;
}

int TplBundledCurve::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    const Vectora::GeoCurveI* g = getGeometry();
    return g ? g->evalDerivatives(rows, t, order, side) : kNoGeometry;
}

} // namespace Arbex
