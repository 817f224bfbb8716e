#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the non-manifold check: snapping tolerance and how the copies made
// by the correction are moved.
class FACETTA_EXPORT PolyNonManifoldOrder : public PolyInspectOrderI {
public:
    // Tolerance 0 and the cleaner's own default adjustment (copies of
    // singular vertices only).
    PolyNonManifoldOrder();
    PolyNonManifoldOrder(PolyInspectMode mode, double threshold, PolyNonManifoldAdjustMode adjustMode);
    PolyNonManifoldOrder(const PolyNonManifoldOrder& other);
    PolyNonManifoldOrder& operator=(const PolyNonManifoldOrder& other);
    ~PolyNonManifoldOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;
    PolyNonManifoldAdjustMode getNmAdjustMode() const override;
    void setNmAdjustMode(PolyNonManifoldAdjustMode mode) override;

private:
    double m_threshold = 0.0;
    PolyNonManifoldAdjustMode m_adjustMode = PolyNonManifoldAdjustMode::NmAdjustSingularCopies;
};

} // namespace Facetta
