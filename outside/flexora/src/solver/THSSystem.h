#pragma once

// Assembly of the cubic-kernel systems, kept apart from the solver so that
// tests can compare fills made with different thread counts.

#include <flexora/FlexoraExport.h>

#include <numerix/PointT.h>

#include <Eigen/Dense>

#include <functional>
#include <vector>

namespace Flexora::THSSystem {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

// A derivative-carrying constraint: source point c, source tangents u and
// v, target normal m.
struct TangentRecord {
    Point3 c;
    Point3 u;
    Point3 v;
    Point3 m;
};

// Test hook: at most this many worker threads start in one fill (negative:
// no limit); the next start fails as if the system refused it.
FLEXORA_EXPORT void setThreadStartLimit(int limit);

// Threads a solve would use: the usable threads, at least one.
FLEXORA_EXPORT int hardwareThreads();

// Calls fill(row) for every row 0..rows-1. With more than one thread the
// rows are spread over that many workers: striped (k, k + T, ...) or in
// contiguous blocks. label names the routine in the trace lines (written
// when tracing; a failure always). False when
// a worker could not be started; the workers that did start are joined
// first, and the fill is then incomplete.
FLEXORA_EXPORT bool fillRows(int rows, int threads, bool striped, const char* label, bool tracing,
              const std::function<void(int)>& fill);

// Monomials 1, x, y, z, xy, xz, yz, x^2, y^2, z^2.
FLEXORA_EXPORT void monomials(const double* x, double m[10]);
FLEXORA_EXPORT int polynomialTermCount(int degree);

// The interpolation matrix ((N + P) x (N + P), zero on entry): r^3 between
// sources, diagonal[s] on the diagonal (an empty list: zeros), monomials of
// the degree in the polynomial columns and rows, and 1 on the diagonal of
// polynomial rows whose monomial holds a degenerate axis.
FLEXORA_EXPORT bool assembleG0(Eigen::MatrixXd& a, const std::vector<Point3>& sources, const std::vector<double>& diagonal,
                int degree, const bool degenerate[3], int threads, bool tracing = false);

// The value and tangent system of 3N + 2n unknowns (zero on entry),
// symmetric, with valueDiagonal[s] added to the three value rows of s and
// tangentDiagonal[j] to both tangent rows of j (empty lists: nothing).
FLEXORA_EXPORT bool assembleG1(Eigen::MatrixXd& a, const std::vector<Point3>& sources, const std::vector<TangentRecord>& tangents,
                const std::vector<double>& valueDiagonal, const std::vector<double>& tangentDiagonal, int threads,
                bool tracing = false);

// Mixed second derivative of r^3 at offset e along a and b.
FLEXORA_EXPORT double mixedSecond(const double* e, const double* a, const double* b);

} // namespace Flexora::THSSystem
