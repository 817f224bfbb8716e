#pragma once

#include <vector>

#include <numerix/PointT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Shared store of surface/surface intersection points; entries are only
// appended or overwritten in place, so indices stay valid.
struct VECTORA_EXPORT SurfacePointContainerS {
    std::vector<Numerix::PointT<double, 2>> uv1;     // on the first surface
    std::vector<Numerix::PointT<double, 2>> uv2;     // on the second surface
    std::vector<Numerix::PointT<double, 3>> points;  // on the first surface
    std::vector<bool> nearTangent;                   // the surfaces nearly touch there

    // Appends one entry; its index is the previous size.
    void append(const Numerix::PointT<double, 3>& point, const Numerix::PointT<double, 2>& onFirst,
                const Numerix::PointT<double, 2>& onSecond, bool isNearTangent)
    {
        uv1.push_back(onFirst);
        uv2.push_back(onSecond);
        points.push_back(point);
        nearTangent.push_back(isNearTangent);
    }
};

} // namespace Vectora
