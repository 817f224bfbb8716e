#include "patch/PolyNSegment.h"

#include <facetta/CNOperator.h>

#include <numerix/ResultPointI.h>

#include <cmath>
#include <new>

namespace Facetta {

PolyNSegment::PolyNSegment(const double* points, const double* normals) { setSegment(points, normals, false); }

bool PolyNSegment::setSegment(const double* points, const double* normals, bool normalsAreUnit) {
    if (!points || !normals) return m_valid = false;
    for (int i = 0; i < 2; ++i) {
        const double* n = normals + 3 * i;
        const double length = normalsAreUnit ? 1.0 : std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0.0)) return m_valid = false;
        for (int k = 0; k < 3; ++k) {
            m_points[i][k] = points[3 * i + k];
            m_normals[i][k] = n[k] / length;
        }
    }
    m_valid = CNOperator::CNPsegment(m_points[0], m_points[1], m_normals[0], m_normals[1], 0, 0, 0, nullptr, nullptr,
                                     m_controlPoints) == 0;
    return m_valid;
}

bool PolyNSegment::evaluate(ResultPointI* result, double t) const {
    if (!result) return false;
    result->clear();
    double point[3];
    if (CNOperator::CNSeval(m_controlPoints, t, point) != 0) return false;
    result->setPoint(point);
    return true;
}

bool PolyNSegment::getParameter(ResultPointI* result, const double* point) const {
    if (!result || !point) return false;
    result->clear();
    double d[3], e[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = m_points[1][k] - m_points[0][k];
        e[k] = point[k] - m_points[0][k];
    }
    const double chord = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(chord > 0.0)) return false;
    const double along = (e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / chord;
    if (along < 0.0 || along > chord) return false;
    double off = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double r = e[k] - d[k] / chord * along;
        off += r * r;
    }
    result->setDistance(std::sqrt(off));
    result->setParameter(along / chord);
    return true;
}

bool PolyNSegment::project(ResultPointI* result, const double* point) const {
    if (!getParameter(result, point)) return false;
    double t = 0.0;
    if (!result->getParameter(t)) return false;
    return evaluate(result, t);
}

NSegmentI* createNSegment() { return new (std::nothrow) PolyNSegment(); }

} // namespace Facetta
