#pragma once

namespace Numerix {

// Shape that a point set follows within a tolerance, from the simplest up.
enum EDistributionPattern : int {
    ePatternPoint = 0,   // all points coincide
    ePatternCircle = 1,  // points on a circle (not on a line)
    ePatternLine = 2,    // points on a straight line
    ePatternPlane = 3,   // points on a plane (neither line nor circle)
    ePatternSpatial = 4  // none of the above
};

} // namespace Numerix
