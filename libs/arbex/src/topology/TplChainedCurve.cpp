#include "topology/TplChainedCurve.h"

#include <numerix/LoggerI.h>

namespace Arbex {

TplChainedCurve::TplChainedCurve(TopologicalManagerI& manager, int ownerId, std::shared_ptr<const ChainDataS> chain)
    : TplObjectT(manager, eTplKindCell, eCellChainedCurve), m_ownerId(ownerId), m_chain(std::move(chain)),
      m_geometry(std::make_unique<Vectora::GeoChainedCurve>(manager, m_chain)) {
    registerSelf();
}

TplChainedCurve::~TplChainedCurve() = default;

void TplChainedCurve::log(LoggerI& logger, ELogLevel level) const { logger.printLine(level, L"type:Chained_curve"); }

ETplReturn TplChainedCurve::addReference(TplObjectI& object) {
    const int id = object.getId();
    if (id < 0) return static_cast<ETplReturn>(id);
    return addReference(id);
}

void TplChainedCurve::getReferenceIds(std::vector<int>& ids) const {
    if (getManager().getReferenceIds(m_ownerId, ids) < 0) ids.clear();
}

void TplChainedCurve::getReferenceObjects(std::vector<TplObjectI*>& objects) const {
    if (getManager().getReferenceObjects(m_ownerId, objects) < 0) objects.clear();
}

ETplReturn TplChainedCurve::setTemporary() {
    TplObjectI* edge = owner();
    return edge ? edge->setTemporary() : eTplInvalid;
}

bool TplChainedCurve::isTemporary() const {
    const TplObjectI* edge = owner();
    return edge && edge->isTemporary();
}

ETplReturn TplChainedCurve::fixTemporary() {
    TplObjectI* edge = owner();
    return edge ? edge->fixTemporary() : eTplInvalid;
}

const Vectora::GeoCurveI* TplChainedCurve::getGeometry() const {
    return m_chain->joints.empty() ? nullptr : m_geometry.get();
}

Vectora::GeoCurveI* TplChainedCurve::getGeometry() { return m_chain->joints.empty() ? nullptr : m_geometry.get(); }

} // namespace Arbex
