#pragma once

#include <numerix/BVHConnectPointTracer.h>
#include <numerix/BVHPointTreeT.h>
#include <numerix/BVHSphereTracerT.h>

namespace Arbex {

// The point tree and its two queries as the operators use them: trees over
// 3D points built with leaf size 10 and depth limit 10 (build(splitMode);
// the operators pass 1), every point within a radius, and the nearest point
// not yet used.
using TplPointTree = Numerix::BVHPointTreeT<double, 3>;
using TplSphereQuery = Numerix::BVHSphereTracerT<double, 3>;
using TplConnectPointQuery = Numerix::BVHConnectPointTracer;

} // namespace Arbex
