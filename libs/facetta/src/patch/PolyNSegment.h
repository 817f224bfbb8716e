#pragma once

#include <facetta/NSegmentI.h>

namespace Facetta {

class PolyNSegment final : public NSegmentI {
public:
    PolyNSegment() = default;
    // Normalises the normals and builds the control points at once.
    PolyNSegment(const double* points, const double* normals);

    bool evaluate(ResultPointI* result, double t) const override;
    bool getParameter(ResultPointI* result, const double* point) const override;
    bool project(ResultPointI* result, const double* point) const override;
    bool setSegment(const double* points, const double* normals, bool normalsAreUnit) override;

    bool isValid() const { return m_valid; }
    const double (*controlPoints() const)[3] { return m_controlPoints; }

private:
    double m_points[2][3] = {};
    double m_normals[2][3] = {};
    double m_controlPoints[4][3] = {};
    bool m_valid = false;
};

} // namespace Facetta
