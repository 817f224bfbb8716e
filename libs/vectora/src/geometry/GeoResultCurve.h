#pragma once

#include <vectora/GeoResultCurveI.h>

namespace Vectora {

class GeoResultCurve final : public GeoResultCurveI {
public:
    GeoResultCurve() = default;

    int getStatus() const override;
    void setStatus(int status) override;
    void setCurve(std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) override;
    std::unique_ptr<GeoCurveI> takeCurve(Numerix::RangeT<double>* range) override;

private:
    int m_status = 0;
    std::unique_ptr<GeoCurveI> m_curve;
    bool m_rangeSet = false;
    Numerix::RangeT<double> m_range;
};

} // namespace Vectora
