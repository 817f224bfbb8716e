#include "PolySmoother.h"

#include <facetta/PolyHedronOperator.h>

namespace Facetta {

PolySmootherI::~PolySmootherI() = default;

std::unique_ptr<PolySmootherI> createSmoother() { return std::make_unique<PolySmoother>(); }

void PolySmoother::setTarget(PolyHedronI* mesh, const std::vector<long>& faces) {
    m_mesh = mesh;
    m_faces = faces;
}

void PolySmoother::setAngle(double angle) { m_angle = angle; }

bool PolySmoother::setMoveRestriction(double threshold, double overThresholdCoef, double maxLength) {
    if (!(threshold >= 0.0 && overThresholdCoef >= 0.0 && overThresholdCoef <= 1.0 && maxLength >= 0.0 &&
          threshold <= maxLength))
        return false;
    m_threshold = threshold;
    m_overThresholdCoef = overThresholdCoef;
    m_maxLength = maxLength;
    return true;
}

int PolySmoother::execute() {
    if (!m_mesh) return -9;
    const int status =
        PolyHedronOperator::smooth(*m_mesh, m_angle, m_faces, m_threshold, m_overThresholdCoef, m_maxLength, 20);
    return status == 0 || status == 1 ? status : -9;
}

} // namespace Facetta
