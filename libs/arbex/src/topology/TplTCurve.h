#pragma once

#include <memory>

#include <arbex/TplTCurveI.h>
#include <facetta/ParameterizedPolyLineI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

class TplTCurve final : public TplObjectT<TplTCurveI> {
public:
    // Registered in the manager; throws when it refuses.
    explicit TplTCurve(TopologicalManagerI& manager);
    // Carries id without registering.
    TplTCurve(TopologicalManagerI& manager, int id);
    ~TplTCurve() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellTessellatedCurve; }
    // Refers to nothing.
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }

    const Facetta::ParameterizedPolyLineI* getPolyLine() const override { return m_polyLine.get(); }
    Facetta::ParameterizedPolyLineI* getPolyLine() override { return m_polyLine.get(); }
    ETplReturn removePolyLine(std::unique_ptr<Facetta::ParameterizedPolyLineI>& polyLine, bool noNotify) override;
    ETplReturn setPolyLine(std::unique_ptr<Facetta::ParameterizedPolyLineI>& polyLine, bool noNotify) override;
    int getDimension() const override;

private:
    std::unique_ptr<Facetta::ParameterizedPolyLineI> m_polyLine;
};

} // namespace Arbex
