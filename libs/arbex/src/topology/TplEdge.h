#pragma once

#include <arbex/TplEdgeI.h>

#include "topology/TplAttributedT.h"
#include "topology/TplEdgeEndsT.h"
#include "topology/TplEdgeSharedT.h"

namespace Arbex {

class TplEdge final : public TplEdgeEndsT<TplAttributedT<TplEdgeSharedT<TplEdgeI, eTplMissingPart>, 24>> {
public:
    // Types 1 and 5 only; registered in the manager. Throws on refusal.
    TplEdge(TopologicalManagerI& manager, ECellType type);
    // Carries id without registering.
    TplEdge(TopologicalManagerI& manager, int id, ECellType type);
    ~TplEdge() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return static_cast<ECellType>(type()); }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    // The function side is the curve's, at its raw parameter.
    bool reverse(bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) override;

    ETplReturn setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) override;
    ETplReturn setCurveReference(TplCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                 bool noNotify) override;
    ETplReturn getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const override {
        return m_attributes.list(keys, payloads);
    }

protected:
    ETplReturn evalRatio(double t, double* out, bool tangent) const override;

private:
    static int checkedType(ECellType type);
    Numerix::RangeT<double> m_range{0.0, 0.0};
};

} // namespace Arbex
