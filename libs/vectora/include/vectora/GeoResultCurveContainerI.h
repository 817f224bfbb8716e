#pragma once

#include <memory>

#include <numerix/RangeT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/ResultI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Indexed list of owned curves, each with an optional range; entries may be
// empty. The status is -105 when made and after clearCurves.
class VECTORA_EXPORT GeoResultCurveContainerI : public ResultI {
public:
    ~GeoResultCurveContainerI() override;

    virtual void clearCurves() = 0;
    // Entries, empty ones included.
    virtual int getNumberOfCurves() const = 0;
    // Replaces the entry, growing the list with empty entries as needed;
    // false for a negative index. A null range clears the entry's range flag.
    virtual bool setCurve(int index, std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) = 0;
    virtual void addCurve(std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) = 0;
    // Moves the entry's curve out (the entry stays, empty); false for an index
    // outside the list.
    virtual bool takeCurve(int index, std::unique_ptr<GeoCurveI>& curve, Numerix::RangeT<double>* range) = 0;

    // A new empty container; null when allocation fails.
    static GeoResultCurveContainerI* createResultCurveContainer();
};

} // namespace Vectora
