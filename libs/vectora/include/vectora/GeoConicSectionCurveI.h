#pragma once

#include <vectora/GeoCurveI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Conic section from its implicit equation (kind code 4).
class VECTORA_EXPORT GeoConicSectionCurveI : public GeoCurveI {
public:
    ~GeoConicSectionCurveI() override;

    // 0 ellipse, 1 hyperbola, 2 parabola.
    virtual int getForm() const = 0;
};

} // namespace Vectora
