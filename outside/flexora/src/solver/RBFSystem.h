#pragma once

#include <flexora/FlexoraExport.h>
#include <flexora/RBFI.h>

#include <numerix/LoggerI.h>
#include <numerix/PointT.h>

#include <Eigen/Dense>

#include <functional>
#include <thread>
#include <vector>

// Assembly of the radial-basis systems, kept apart from the deformer so that
// tests can drive the threaded fill directly.
namespace Flexora::RBFSystem {

using Point3 = Numerix::PointT<double, 3>;

// Starts one worker; throws (std::system_error) when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// The point-constraint system: A(e, i) = A(i, e) = kernel(p_e - p_i) and row
// e of B = q_e (mode 0) or q_e - p_e (mode 1). A must be n x n and zero, B
// n x 3. threadCount 0 fills on the calling thread; otherwise the rows are
// striped over that many workers (worker t takes rows t, t + T, ...). When a worker cannot
// start, the started ones are joined and -99 returned. logger (may be null)
// receives the per-thread trace lines.
FLEXORA_EXPORT int fillPointSystem(const RBFI& kernel, const std::vector<Point3>& sources,
                                   const std::vector<Point3>& targets, int mode, Eigen::MatrixXd& a, Eigen::MatrixXd& b, unsigned threadCount, LoggerI* logger,
                    const ThreadStarter& start = {});

} // namespace Flexora::RBFSystem
