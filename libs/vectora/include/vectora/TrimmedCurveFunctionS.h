#pragma once

#include <numerix/RangeT.h>

namespace Vectora {

class GeoCurveFunctionI;

// A curve function restricted to a parameter range. The curve is referenced,
// not owned: it must outlive every holder of the record.
struct TrimmedCurveFunctionS {
    Numerix::RangeT<double> range;
    const GeoCurveFunctionI* curve = nullptr;
};

} // namespace Vectora
