#pragma once

#include <vector>

#include <vectora/GeoCurveI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Piecewise polynomial curve in the power basis (kind code 4). Its own
// operations follow clone of GeoCurveI, in this order.
class VECTORA_EXPORT GeoSplineCurveI : public GeoCurveI {
public:
    ~GeoSplineCurveI() override;

    virtual int getBreakPointCount() const = 0;
    virtual bool getBreakPoints(std::vector<double>& breakPoints) const = 0;
    virtual int getDegree() const = 0;
};

} // namespace Vectora
