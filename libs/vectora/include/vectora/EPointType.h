#pragma once

namespace Vectora {

// What a nearest-point, intersection or sampling operation writes.
enum EPointType : int {
    eSpacePoint = 0,     // the 3D point
    ePlanePoint = 1,     // the 2D point, or the (u, v) of a surface point
    eParameter = 2       // the curve parameter or the surface parameters
};

} // namespace Vectora
