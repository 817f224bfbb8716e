#include <facetta/PolyMeasurementFactory.h>

#include "measure/PolyMeasureDistance.h"
#include "measure/PolyMeasureThickness.h"

namespace Facetta {

PolyMeasureDistanceI* PolyMeasurementFactory::createMeasureDistance() {
    try {
        return new PolyMeasureDistance();
    } catch (...) {
        return nullptr;
    }
}

PolyMeasureThicknessI* PolyMeasurementFactory::createMeasureThickness() {
    try {
        return new PolyMeasureThickness();
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
