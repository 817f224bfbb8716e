#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the short-edge check. Threshold: edges shorter than the threshold are short.
class FACETTA_EXPORT PolyShortEdgeOrder : public PolyInspectOrderI {
public:
    PolyShortEdgeOrder();
    PolyShortEdgeOrder(PolyInspectMode mode, double threshold);
    PolyShortEdgeOrder(const PolyShortEdgeOrder& other);
    PolyShortEdgeOrder& operator=(const PolyShortEdgeOrder& other);
    ~PolyShortEdgeOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;

private:
    double m_threshold = 0.05;
};

} // namespace Facetta
