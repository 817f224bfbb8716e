#include "topology/TplTCurve.h"

#include <numerix/LoggerI.h>

namespace Arbex {

TplTCurveI::~TplTCurveI() = default;

TplTCurve::TplTCurve(TopologicalManagerI& manager) : TplObjectT(manager, eTplKindCell, eCellTessellatedCurve) {
    registerSelf();
}

TplTCurve::TplTCurve(TopologicalManagerI& manager, int id)
    : TplObjectT(manager, eTplKindCell, eCellTessellatedCurve) {
    setId(id);
}

TplTCurve::~TplTCurve() = default;

void TplTCurve::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:t-curve id:%d, PolyLine:%s", getId(), m_polyLine ? L"exist" : L"none");
}

ETplReturn TplTCurve::removePolyLine(std::unique_ptr<Facetta::ParameterizedPolyLineI>& polyLine, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st != eTplSuccess) return st;
    }
    m_polyLine.reset();
    polyLine.reset();
    return eTplSuccess;
}

ETplReturn TplTCurve::setPolyLine(std::unique_ptr<Facetta::ParameterizedPolyLineI>& polyLine, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st != eTplSuccess) return st;
    }
    m_polyLine = std::move(polyLine);
    return eTplSuccess;
}

int TplTCurve::getDimension() const { return m_polyLine ? m_polyLine->getDimension() : -1; }

} // namespace Arbex
