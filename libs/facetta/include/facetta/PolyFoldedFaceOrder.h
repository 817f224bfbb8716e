#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the folded-face check. Threshold: fold angle in degrees.
class FACETTA_EXPORT PolyFoldedFaceOrder : public PolyInspectOrderI {
public:
    PolyFoldedFaceOrder();
    PolyFoldedFaceOrder(PolyInspectMode mode, double threshold);
    PolyFoldedFaceOrder(const PolyFoldedFaceOrder& other);
    PolyFoldedFaceOrder& operator=(const PolyFoldedFaceOrder& other);
    ~PolyFoldedFaceOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;

private:
    double m_threshold = 150.0;
};

} // namespace Facetta
