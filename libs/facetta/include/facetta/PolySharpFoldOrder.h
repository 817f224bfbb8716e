#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the sharp-fold check: fold angle in degrees, detect mode (0 to 2)
// and whether the correction iterates.
class FACETTA_EXPORT PolySharpFoldOrder : public PolyInspectOrderI {
public:
    PolySharpFoldOrder();
    PolySharpFoldOrder(PolyInspectMode mode, int detectMode, double threshold, bool iteration);
    PolySharpFoldOrder(const PolySharpFoldOrder& other);
    PolySharpFoldOrder& operator=(const PolySharpFoldOrder& other);
    ~PolySharpFoldOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;
    void getSharpFoldMode(int& detectMode, bool& iteration) const override;
    void setSharpFoldMode(int detectMode, bool iteration) override;

private:
    double m_threshold = 150.0;
    int m_detectMode = 2;
    bool m_iteration = true;
};

} // namespace Facetta
