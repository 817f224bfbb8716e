#pragma once

#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoResultCurveContainerI.h>

namespace Vectora {

class GeoResultCurveContainer final : public GeoResultCurveContainerI {
public:
    GeoResultCurveContainer() = default;

    int getStatus() const override;
    void setStatus(int status) override;
    void clearCurves() override;
    int getNumberOfCurves() const override;
    bool setCurve(int index, std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) override;
    void addCurve(std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) override;
    bool takeCurve(int index, std::unique_ptr<GeoCurveI>& curve, Numerix::RangeT<double>* range) override;

private:
    int m_status = eGeoWrongDimension;
    std::vector<std::unique_ptr<GeoCurveI>> m_curves;
    std::vector<bool> m_rangeSet;
    std::vector<Numerix::RangeT<double>> m_ranges;
};

} // namespace Vectora
