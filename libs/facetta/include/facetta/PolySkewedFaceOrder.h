#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the skewed-face check. Threshold: aspect-ratio limit of a skewed face.
class FACETTA_EXPORT PolySkewedFaceOrder : public PolyInspectOrderI {
public:
    PolySkewedFaceOrder();
    PolySkewedFaceOrder(PolyInspectMode mode, double threshold);
    PolySkewedFaceOrder(const PolySkewedFaceOrder& other);
    PolySkewedFaceOrder& operator=(const PolySkewedFaceOrder& other);
    ~PolySkewedFaceOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;

private:
    double m_threshold = 0.01;
};

} // namespace Facetta
