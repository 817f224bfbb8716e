#pragma once

#include <facetta/PolySmootherI.h>

#include <vector>

namespace Facetta {

class PolySmoother final : public PolySmootherI {
public:
    void setTarget(PolyHedronI* mesh, const std::vector<long>& faces) override;
    void setAngle(double angle) override;
    bool setMoveRestriction(double threshold, double overThresholdCoef, double maxLength) override;
    int execute() override;

private:
    PolyHedronI* m_mesh = nullptr;
    std::vector<long> m_faces;
    double m_angle = 0.0;
    double m_threshold = 1000000.0;
    double m_overThresholdCoef = 1.0;
    double m_maxLength = 1000000.0;
};

} // namespace Facetta
