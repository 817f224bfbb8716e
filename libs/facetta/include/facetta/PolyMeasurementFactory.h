#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

class PolyMeasureDistanceI;
class PolyMeasureThicknessI;

// Makes the measurement tools. Each returns a new object owned by the caller
// (delete it through its interface), or null when it cannot be made; nothing
// is thrown.
class FACETTA_EXPORT PolyMeasurementFactory {
public:
    static PolyMeasureDistanceI* createMeasureDistance();
    static PolyMeasureThicknessI* createMeasureThickness();
};

} // namespace Facetta
