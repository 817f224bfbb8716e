#include "Smoother_Porting.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace Facetta {

int PolyHedronOperator::smooth(PolyHedronI& mesh, double angle, const std::vector<long>& faces, double threshold,
                               double overThresholdCoef, double maxLength, int iterations) {
    // Negated tests so that a NaN argument is refused as well.
    if (!(angle >= 0.0 && angle <= 90.0) || iterations < 0 || !(threshold >= 0.0) ||
        !(overThresholdCoef >= 0.0 && overThresholdCoef <= 1.0) || !(maxLength >= 0.0) || threshold > maxLength)
        return -1;

    double saliency = 1e30;
    if (angle >= 1.0) {
        const double t = std::tan(angle / 2.0 * std::numbers::pi / 180.0);
        saliency = 1.0 / (t * t) - 1.0;
    }

    std::vector<std::int32_t> targets, supports;
    if (faces.empty()) {
        const int status = mesh.getPointCloudI()->getAllIdOfPoint(targets);
        if (status != 0) return status < 0 ? status : -9;
    } else {
        std::vector<std::int32_t> ids;
        ids.reserve(faces.size());
        for (long f : faces)
            ids.push_back(f >= 0 && f <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(f)
                                                                                  : -1);
        // A region that cannot be read is reported, not smoothed as nothing.
        const int status = mesh.getInnerAndBorderVerticesOfFaces(ids, targets, supports);
        if (status != 0) return status < 0 ? status : -9;
    }

    Smoother_Porting smoother(mesh, saliency, targets, supports, 0.725, 0.5, 0.00005, 3.0);
    if (smoother.process(iterations, 3) == 1) return 1;
    smoother.restrictMove(threshold, overThresholdCoef, maxLength);
    return 0;
}

} // namespace Facetta
