#pragma once

#include <facetta/FacettaExport.h>
#include <flexora/RBFI.h>
#include <numerix/PointT.h>

#include <Eigen/Dense>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace Flexora {

// One sample of a parametric surface S(u, v): the point and its partial
// derivatives. Entries the caller does not know stay zero.
struct SurfaceSampleS {
    Numerix::PointT<double, 3> S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv;
};

// Starts a worker; throws (as std::thread does) when it cannot. Tests swap it
// to see how a builder copes with a refused thread.
using SurfaceEnergyThreadStarter = std::function<std::thread(std::function<void()>)>;

struct SurfaceEnergyOptions {
    // Workers above 100 centres; 0 means one per usable thread.
    unsigned threadCount = 0;
    // Empty: plain std::thread.
    SurfaceEnergyThreadStarter startThread;
};

// Quadratic energies of f(x) = sum_j W_j phi(x - c_j) along a sampled surface,
// added (times weight) to the upper triangle (s >= r) of matrix. With no G1
// constraints (g1Count == 0) matrix is the n x n position system; otherwise it
// is the 3n x 3n coupled system and the term goes into its three diagonal
// blocks. Statuses: 0 done; -3 matrix too small for the centres; -99 a worker
// could not be started or memory ran out (matrix then untouched).
FACETTA_EXPORT int buildMatrix_Plate(std::size_t g1Count, const std::vector<SurfaceSampleS>& samples,
                      const std::vector<Numerix::PointT<double, 3>>& centres, const RBFI& kernel, double weight,
                      Eigen::MatrixXd& matrix, const SurfaceEnergyOptions& options = {});

// Third-derivative ("E3") energy; same contract as buildMatrix_Plate.
FACETTA_EXPORT int buildMatrix_E3(std::size_t g1Count, const std::vector<SurfaceSampleS>& samples,
                   const std::vector<Numerix::PointT<double, 3>>& centres, const RBFI& kernel, double weight,
                   Eigen::MatrixXd& matrix, const SurfaceEnergyOptions& options = {});

} // namespace Flexora
