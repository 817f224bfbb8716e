#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the T-junction check. Threshold: distance tolerance of the T-junction test.
class FACETTA_EXPORT PolyTJunctionOrder : public PolyInspectOrderI {
public:
    PolyTJunctionOrder();
    PolyTJunctionOrder(PolyInspectMode mode, double threshold);
    PolyTJunctionOrder(const PolyTJunctionOrder& other);
    PolyTJunctionOrder& operator=(const PolyTJunctionOrder& other);
    ~PolyTJunctionOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;

private:
    double m_threshold = 0.01;
};

} // namespace Facetta
