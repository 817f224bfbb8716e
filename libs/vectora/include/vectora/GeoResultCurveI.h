#pragma once

#include <memory>

#include <numerix/RangeT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/ResultI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Holder of one curve with an optional parameter range, and the status of the
// operation that filled it (0 when made). Owns the curve until it is taken.
class VECTORA_EXPORT GeoResultCurveI : public ResultI {
public:
    ~GeoResultCurveI() override;

    // Takes the curve, deleting the one held before; stores the range when
    // given, else clears the range.
    virtual void setCurve(std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) = 0;
    // Hands the curve (possibly null) to the caller. When a range output is
    // given it receives the stored range, or else the held curve's own range.
    virtual std::unique_ptr<GeoCurveI> takeCurve(Numerix::RangeT<double>* range) = 0;

    // A new empty holder; null when allocation fails.
    static GeoResultCurveI* createResultCurve();
    static std::unique_ptr<GeoResultCurveI> create();
};

} // namespace Vectora
