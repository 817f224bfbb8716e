#pragma once

#include <arbex/TplConstraintTEdgeI.h>

#include "deform_support/ConstraintObjectT.h"

namespace Arbex {

// Pairs two tessellated edges point by point. Curves, ranges and senses are
// taken once at construction; later changes of the two T-edges do not reach
// it. The tessellated curves belong to their manager.
class TplConstraintTEdge final : public ConstraintObjectT<TplObjectT<TplConstraintTEdgeI>, eTplNotSupported> {
public:
    // Reads the source (and target) and throws when a range, sense or curve
    // is missing; not registered yet (adoptTemporary does that).
    TplConstraintTEdge(const TplTEdgeI& source, const TplTEdgeI* target, Numerix::EDirection direction);

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellConstraintTEdge; }

    bool getDirection(Numerix::EDirection& direction) const override;
    bool setDirection(Numerix::EDirection direction, bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>&, bool) override { return false; }

    TplTCurveI* getTCurve() const override { return m_sourceCurve; }
    TplVertexI* getVertex(bool) const override { return nullptr; }
    TplVertexI* getStartVertex() const override { return nullptr; }
    TplVertexI* getEndVertex() const override { return nullptr; }
    TplTCurveI* getTCurve() override { return m_sourceCurve; }
    TplVertexI* getStartVertex() override { return nullptr; }
    TplVertexI* getEndVertex() override { return nullptr; }
    int getVertexId(bool) const override { return -1; }
    int getStartVertexId() const override { return -1; }
    int getEndVertexId() const override { return -1; }
    int getCurveId() const override;

    ETplReturn setCurveReference(int, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setCurveReference(TplTCurveI&, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setStartVertexReference(int, bool, bool) override { return eTplNotSupported; }
    ETplReturn setStartVertexReference(TplVertexI&, bool, bool) override { return eTplNotSupported; }
    ETplReturn setEndVertexReference(int, bool, bool) override { return eTplNotSupported; }
    ETplReturn setEndVertexReference(TplVertexI&, bool, bool) override { return eTplNotSupported; }

    bool getBoundaryBox(Numerix::AABBT<double, 3>&) const override { return false; }
    ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>&, bool) override { return eTplNotSupported; }

    int getDimension() const override;

    bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id, int option1,
                                int option2) const override;
    bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                            const std::wstring& text) const override;

    ETplReturn getConstraintPoints(double t, double* sourcePoint, double* targetPoint) const override;

private:
    TplTCurveI* m_sourceCurve = nullptr;
    Numerix::RangeT<double> m_sourceRange{0.0, 0.0};
    Numerix::EDirection m_sense = Numerix::eForward;
    TplTCurveI* m_targetCurve = nullptr;
    Numerix::RangeT<double> m_targetRange{0.0, 0.0};
    int m_reversed = 0;
};

} // namespace Arbex
