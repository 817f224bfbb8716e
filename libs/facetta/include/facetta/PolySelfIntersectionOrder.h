#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the self-intersection check. It holds two parameter sets and which
// one is in force: the tolerance set (tolerance, number, adjust) drives the
// face-intersection cleaner, the boundary set (boundary limit, allow multiple
// boundaries) the self-crossing remover. The set not in force keeps its values.
class FACETTA_EXPORT PolySelfIntersectionOrder : public PolyInspectOrderI {
public:
    PolySelfIntersectionOrder();
    // Tolerance set in force.
    PolySelfIntersectionOrder(PolyInspectMode mode, double tolerance, int number, bool adjust);
    // Boundary set in force.
    PolySelfIntersectionOrder(PolyInspectMode mode, int boundaryLimit, bool allowMultipleBoundaries);
    PolySelfIntersectionOrder(const PolySelfIntersectionOrder& other);
    PolySelfIntersectionOrder& operator=(const PolySelfIntersectionOrder& other);
    ~PolySelfIntersectionOrder() override;

    PolyInspectionItem identity() const override;
    // (true, 0.0, boundary limit, allow multiple) with the boundary set in
    // force, else (false, tolerance, number, adjust).
    std::tuple<bool, double, int, bool> getIsectParam() const override;
    void setIsectParam(int boundaryLimit, bool allowMultipleBoundaries) override;
    void setIsectParam(double tolerance, int number, bool adjust) override;

private:
    bool m_boundarySet = false;
    double m_tolerance = 0.01;
    int m_number = 5;
    bool m_adjust = true;
    int m_boundaryLimit = 0;
    bool m_allowMultipleBoundaries = false;
};

} // namespace Facetta
