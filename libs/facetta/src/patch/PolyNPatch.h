#pragma once

#include <facetta/NPatchI.h>

namespace Facetta {

class PolyNPatch final : public NPatchI {
public:
    PolyNPatch() = default;
    // Normalises the normals and builds the control points at once.
    PolyNPatch(const double* corners, const double* normals);

    bool evaluate(ResultPointI* result, const double* uvw) const override;
    bool getParameter(ResultPointI* result, const double* point) const override;
    bool project(ResultPointI* result, const double* point) const override;
    bool setPatch(const double* corners, const double* normals, bool normalsAreUnit) override;

    bool isValid() const { return m_valid; }
    const double (*controlPoints() const)[3] { return m_controlPoints; }

private:
    double m_corners[3][3] = {};
    double m_normals[3][3] = {};
    double m_controlPoints[10][3] = {};
    double m_tolerance = 0.01;
    bool m_valid = false;
};

} // namespace Facetta
