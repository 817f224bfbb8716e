#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the small edge and face check: size limit of small edges and
// faces, and a dihedral angle in degrees (180: no angle condition).
class FACETTA_EXPORT PolySmallFaceOrder : public PolyInspectOrderI {
public:
    PolySmallFaceOrder();
    // The dihedral angle is 180.
    PolySmallFaceOrder(PolyInspectMode mode, double threshold);
    PolySmallFaceOrder(PolyInspectMode mode, double threshold, double dihedralAngle);
    PolySmallFaceOrder(const PolySmallFaceOrder& other);
    PolySmallFaceOrder& operator=(const PolySmallFaceOrder& other);
    ~PolySmallFaceOrder() override;

    PolyInspectionItem identity() const override;
    double getThreshold() const override;
    void setThreshold(double threshold) override;
    double getDihedralAngle() const override;
    void setDihedralAngle(double angle) override;

private:
    double m_threshold = 0.01;
    double m_dihedralAngle = 180.0;
};

} // namespace Facetta
