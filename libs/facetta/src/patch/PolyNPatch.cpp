#include "patch/PolyNPatch.h"

#include <facetta/CNOperator.h>

#include <numerix/ResultPointI.h>

#include <cmath>
#include <new>

namespace Facetta {

namespace {

// False for a zero normal that was to be normalised.
bool copyNormals(const double* in, double (*out)[3], int count, bool unit) {
    for (int i = 0; i < count; ++i) {
        const double* n = in + 3 * i;
        const double length = unit ? 1.0 : std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0.0)) return false;
        for (int k = 0; k < 3; ++k) out[i][k] = n[k] / length;
    }
    return true;
}

} // namespace

PolyNPatch::PolyNPatch(const double* corners, const double* normals) { setPatch(corners, normals, false); }

bool PolyNPatch::setPatch(const double* corners, const double* normals, bool normalsAreUnit) {
    if (!corners || !normals) return m_valid = false;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) m_corners[i][k] = corners[3 * i + k];
    if (!copyNormals(normals, m_normals, 3, normalsAreUnit)) return m_valid = false;
    const int flags[3] = {0, 0, 0};
    double tangents[3][2][3] = {};
    m_valid = CNOperator::CNPpatch(m_corners, m_normals, flags, 0, tangents, m_controlPoints) == 0;
    return m_valid;
}

bool PolyNPatch::evaluate(ResultPointI* result, const double* uvw) const {
    if (!result || !uvw) return false;
    result->clear();
    double point[3], normal[3];
    if (CNOperator::CNPeval(m_controlPoints, m_normals, uvw, point, normal) != 0) return false;
    // The holder has no slot for a second vector; the normal stays with the caller's own evaluation.
    result->setPoint(point);
    return true;
}

bool PolyNPatch::getParameter(ResultPointI* result, const double* point) const {
    if (!result || !point) return false;
    result->clear();
    double uvw[3];
    int region = 0, index = 0;
    if (CNOperator::CNPuvw(m_corners, point, m_tolerance, uvw, region, index) != 0) return false;
    result->setPoint(uvw);
    int kind = -1;
    int ids[2] = {0, 0};
    switch (region) {
    case 2:
        kind = 0;
        ids[0] = index;
        break;
    case 1:
        kind = 1;
        ids[0] = index;
        ids[1] = (index + 1) % 3;
        break;
    case 0: kind = 2; break;
    default: break;
    }
    result->setInformation(kind, 2, ids);
    return true;
}

bool PolyNPatch::project(ResultPointI* result, const double* point) const {
    if (!getParameter(result, point)) return false;
    double uvw[3];
    int kind = 0;
    int ids[2] = {0, 0};
    if (!result->getPoint(uvw) || !result->getResult(kind, 2, ids) || kind > 2) return false;
    if (!evaluate(result, uvw)) return false;
    result->setInformation(kind, 2, ids);
    return true;
}

NPatchI* createNPatch() { return new (std::nothrow) PolyNPatch(); }

} // namespace Facetta
