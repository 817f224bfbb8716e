#pragma once

#include <flexora/FlexoraExport.h>

#include <numerix/PointT.h>

#include <Eigen/Dense>

#include <cstdint>
#include <vector>

namespace Flexora::PHSSystem {

// Polynomial term t (order 1, x, y, z, xy, xz, yz, x^2, y^2, z^2) at p.
FLEXORA_EXPORT double polynomialTerm(int t, const Numerix::PointT<double, 3>& p);

// Fills the constraint rows of the point-interpolation system and their
// mirror entries: weights (or 0) on the diagonal, kernel values between
// points, `terms` polynomial columns. With more than one thread, thread t
// fills rows t, t + threads, ... Returns 0, or -99 when a worker thread
// cannot start (those started are joined first; the matrix is then
// incomplete and must not be used).
FLEXORA_EXPORT int fillG0Rows(Eigen::MatrixXd& a, const std::vector<Numerix::PointT<double, 3>>& points,
                              const std::vector<double>* weights, int terms, std::uint64_t order, int threads);

// Test hook: when set, asked before each worker starts; false makes that
// start fail as if the system had no thread to give.
using WorkerStartHook = bool (*)(int worker);
FLEXORA_EXPORT void setWorkerStartHook(WorkerStartHook hook);

} // namespace Flexora::PHSSystem
