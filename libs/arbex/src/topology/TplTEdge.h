#pragma once

#include <arbex/TplTEdgeI.h>

#include "topology/TplEdgeEndsT.h"
#include "topology/TplObjectT.h"
#include "topology/TplStoredBox.h"

namespace Arbex {

// The tessellated edge. Constraint T-edges derive from the same interface.
class TplTEdge final : public TplEdgeEndsT<TplObjectT<TplTEdgeI>> {
public:
    // Registered in the manager; throws when it refuses.
    explicit TplTEdge(TopologicalManagerI& manager);
    // Carries id without registering.
    TplTEdge(TopologicalManagerI& manager, int id);
    ~TplTEdge() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellTessellatedEdge; }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    bool getDirection(Numerix::EDirection& direction) const override;
    bool setDirection(Numerix::EDirection direction, bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) override;

    TplTCurveI* getTCurve() const override;
    TplTCurveI* getTCurve() override;

    int getCurveId() const override { return m_curveId; }

    ETplReturn setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) override;
    ETplReturn setCurveReference(TplTCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                 bool noNotify) override;

    bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const override { return m_box.get(box); }
    ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) override {
        return m_box.set(box, noNotify, [this] { return notifyUpdate(); });
    }

    int getDimension() const override;

    bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id, int option1,
                                int option2) const override;
    bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                            const std::wstring& text) const override;

private:
    int m_curveId = -1;
    Numerix::EDirection m_direction = Numerix::eForward;
    Numerix::RangeT<double> m_range{0.0, 0.0};
    TplStoredBox m_box;
};

} // namespace Arbex
