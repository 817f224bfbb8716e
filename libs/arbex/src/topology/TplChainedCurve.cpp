#include "topology/TplChainedCurve.h"

#include <numerix/LoggerI.h>

namespace Arbex {

TplChainedCurve::TplChainedCurve(TopologicalManagerI& manager, int ownerId, std::shared_ptr<const ChainDataS> chain)
    : TplOwnedPartT(manager, eCellChainedCurve, ownerId), m_chain(std::move(chain)),
      m_geometry(std::make_unique<Vectora::GeoChainedCurve>(manager, m_chain)) {
    registerSelf();
}

TplChainedCurve::~TplChainedCurve() = default;

void TplChainedCurve::log(LoggerI& logger, ELogLevel level) const { logger.printLine(level, L"type:Chained_curve"); }

const Vectora::GeoCurveI* TplChainedCurve::getGeometry() const {
    return m_chain->joints.empty() ? nullptr : m_geometry.get();
}

Vectora::GeoCurveI* TplChainedCurve::getGeometry() { return m_chain->joints.empty() ? nullptr : m_geometry.get(); }

} // namespace Arbex
