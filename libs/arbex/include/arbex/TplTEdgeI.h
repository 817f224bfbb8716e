#pragma once

#include <string>

#include <arbex/TplCellI.h>
#include <numerix/AABBT.h>
#include <numerix/EAnnotationID.h>
#include <numerix/EDirection.h>
#include <numerix/RangeT.h>

namespace PAnnotation {
class ProcessAnnotationMapI;
}

namespace Arbex {

class TplTCurveI;
class TplVertexI;

// A tessellated edge (cell type 2): runs along a tessellated curve between a
// start and an end vertex over a range of the polyline's parameter, with a
// direction flag, as an exact edge does along its curve. It refers to its
// parts by id and owns nothing. Constraint T-edges extend it.
class ARBEX_EXPORT TplTEdgeI : public TplCellI {
public:
    ~TplTEdgeI() override;

    // Always true.
    virtual bool getDirection(Numerix::EDirection& direction) const = 0;
    // Stored without a check; unless noNotify the update notice first
    // (failure: false, no change).
    virtual bool setDirection(Numerix::EDirection direction, bool noNotify) = 0;
    // Always true; [0, 0] at creation.
    virtual bool getParameterArea(Numerix::RangeT<double>& range) const = 0;
    // False for an inverted range or a failed notice.
    virtual bool setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) = 0;

    // Parts, resolved through the manager on every call (null when none).
    virtual TplTCurveI* getTCurve() const = 0;
    virtual TplVertexI* getVertex(bool end) const = 0;
    virtual TplVertexI* getStartVertex() const = 0;
    virtual TplVertexI* getEndVertex() const = 0;
    virtual TplTCurveI* getTCurve() = 0;
    virtual TplVertexI* getStartVertex() = 0;
    virtual TplVertexI* getEndVertex() = 0;

    virtual int getVertexId(bool end) const = 0;
    virtual int getStartVertexId() const = 0;
    virtual int getEndVertexId() const = 0;
    virtual int getCurveId() const = 0;

    // Part setters: drop the old reference, notice (unless noNotify), the old
    // part's removal with removeOld, store, record the new reference. A
    // negative id is stored and reported -1 by the manager; the object forms
    // refuse an object without id with -1.
    virtual ETplReturn setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setCurveReference(TplTCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                         bool noNotify) = 0;
    virtual ETplReturn setStartVertexReference(int id, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setEndVertexReference(int id, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) = 0;

    // A box the caller stored (never computed by the edge).
    virtual bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const = 0;
    virtual ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) = 0;

    // The curve's dimension; -1 without curve or polyline.
    virtual int getDimension() const = 0;

    // Diagnostic annotations: the polyline between the range's ends, and a
    // text at the middle parameter; false when the category is off or a part
    // is missing.
    virtual bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                        int option1, int option2) const = 0;
    virtual bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                    const std::wstring& text) const = 0;
};

} // namespace Arbex
