#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the lapped-shell check. Threshold: distance within which a shell lies on another.
class FACETTA_EXPORT PolyLappedShellOrder : public PolyInspectOrderI {
public:
    PolyLappedShellOrder();
    PolyLappedShellOrder(PolyInspectMode mode, double threshold);
    PolyLappedShellOrder(const PolyLappedShellOrder& other);
    PolyLappedShellOrder& operator=(const PolyLappedShellOrder& other);
    ~PolyLappedShellOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;

private:
    double m_threshold = 0.01;
};

} // namespace Facetta
