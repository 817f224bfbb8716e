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
    : TplObjectT(manager, eTplKindCell, eCellBundledCurve), m_ownerId(ownerId), m_relations(std::move(relations)),
      m_geometry(std::make_unique<Vectora::GeoBundledCurve>(manager, m_relations)) {
    registerSelf();
}

TplBundledCurve::~TplBundledCurve() = default;

void TplBundledCurve::log(LoggerI& logger, ELogLevel level) const { logger.printLine(level, L"type:bundled_curve"); }

ETplReturn TplBundledCurve::addReference(TplObjectI& object) {
    const int id = object.getId();
    if (id < 0) return static_cast<ETplReturn>(id);
    return addReference(id);
}

void TplBundledCurve::getReferenceIds(std::vector<int>& ids) const {
    if (getManager().getReferenceIds(m_ownerId, ids) < 0) ids.clear();
}

void TplBundledCurve::getReferenceObjects(std::vector<TplObjectI*>& objects) const {
    if (getManager().getReferenceObjects(m_ownerId, objects) < 0) objects.clear();
}

TplObjectI* TplBundledCurve::owner() const { return getManager().getTplObject(m_ownerId); }

ETplReturn TplBundledCurve::setTemporary() {
    TplObjectI* edge = owner();
    return edge ? edge->setTemporary() : eTplInvalid;
}

bool TplBundledCurve::isTemporary() const {
    const TplObjectI* edge = owner();
    return edge && edge->isTemporary();
}

ETplReturn TplBundledCurve::fixTemporary() {
    TplObjectI* edge = owner();
    return edge ? edge->fixTemporary() : eTplInvalid;
}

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
