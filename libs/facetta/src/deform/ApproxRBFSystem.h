#pragma once

#include <facetta/FacettaExport.h>
#include <flexora/RBFI.h>

#include <Eigen/Dense>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class LoggerI;

namespace Flexora::ApproxRBFSystem {

using Point3 = Numerix::PointT<double, 3>;
// Starts one worker; the default makes a std::thread. Tests pass one that
// fails to show that no half-built system escapes.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// a * b as an element count; std::bad_alloc when it does not fit a signed
// 64-bit count (negative factors count as overflow too).
FACETTA_EXPORT std::int64_t elementCount(std::int64_t a, std::int64_t b);

// The least-squares system of the position constraints over the centres:
// A(r, s) = sum_i phi(p_i - c_r) phi(p_i - c_s) on and above the diagonal,
// B(r, k) = sum_i phi(p_i - c_r) t_i[k] with t = q - p in mode 1, else q.
// A (n x n) and B (n x 3) must be zero on entry. threadCount 0 fills on the
// caller's thread; otherwise that many workers take centre ranges for the
// kernel values and interleaved rows for the sums, so the result does not
// depend on the count. Returns 0, or -99 when a worker could not be started
// (those started are joined first; A and B are then incomplete). The logger,
// when given, receives the calling thread's trace lines. Throws
// std::bad_alloc when memory runs out.
FACETTA_EXPORT int fillG0System(const RBFI& kernel, const std::vector<Point3>& sources, const std::vector<Point3>& targets,
                 int mode, const std::vector<Point3>& centres, Eigen::MatrixXd& a, Eigen::MatrixXd& b,
                 unsigned threadCount, LoggerI* logger, const ThreadStarter& start = {});

} // namespace Flexora::ApproxRBFSystem
