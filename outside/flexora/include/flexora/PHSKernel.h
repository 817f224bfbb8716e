#pragma once

#include <flexora/FlexoraExport.h>

#include <numerix/PointT.h>

#include <cstdint>

namespace Flexora {

// Polyharmonic radial function of the squared distance s, chosen by the
// kernel order k: 2 r^2 ln r, 3 r^3, 4 r^3.8, 5 r^5, 7 r^7, any other r. No
// guard for s = 0: callers use 0 below 1e-14 (ln 0 for order 2).
FLEXORA_EXPORT double phsKernel(std::uint64_t order, double s);

// Derivative of the kernel around a centre with respect to that centre
// along u, x being the evaluation point minus the centre; 0 when |x|^2 is
// below 1e-14.
FLEXORA_EXPORT double phsKernelDeriv1(std::uint64_t order, const Numerix::PointT<double, 3>& x,
                                      const Numerix::PointT<double, 3>& u);

// Second derivative along u and v (the same with respect to the centre or
// the point); 0 when |x|^2 is below 1e-14.
FLEXORA_EXPORT double phsKernelDeriv2(std::uint64_t order, const Numerix::PointT<double, 3>& x,
                                      const Numerix::PointT<double, 3>& u, const Numerix::PointT<double, 3>& v);

} // namespace Flexora
