#pragma once

#include <array>
#include <vector>

#include <vectora/KnotVectorS.h>

namespace Vectora {

// The basis functions that contribute at one parameter, each with its value
// and derivatives up to order 3. Small lists live on the stack; only very high
// degrees spill to the heap.
class BSplineBasisList {
public:
    static constexpr int kMaxOrder = 3;
    static constexpr int kValues = kMaxOrder + 1;
    // Highest degree evaluated in one pass over the span.
    static constexpr int kMaxFastDegree = 15;

    // Fills the list for parameter x (already wrapped by the caller when the
    // knot vector is periodic) and derivative orders 0..order (at most 3).
    // n is the control point count. The parameter is clamped into the knot
    // range. Functions before index 0 are, for a periodic knot vector with
    // wrapPeriodic, the last functions evaluated one period further on; they
    // are skipped otherwise. Functions at or after n are skipped.
    void evaluate(const KnotVectorS& knotVector, int n, double x, int order, bool wrapPeriodic);

    // The functions [first, last) that a span search gave for x (x already
    // clamped into the knot range), clipped to [0, n), with the periodic wrap
    // of negative indices as above.
    void evaluateRange(const KnotVectorS& knotVector, int n, double x, int order, int first, int last,
                       bool wrapPeriodic);

    int size() const { return m_count; }
    int index(int j) const { return j < kInline ? m_index[j] : m_extraIndex[j - kInline]; }
    // kValues values; entries above the evaluated order are 0.
    const double* values(int j) const { return j < kInline ? m_values[j].data() : m_extraValues[j - kInline].data(); }

private:
    static constexpr int kInline = 48;

    void clear() { m_count = 0; }
    void add(int index, const double* values, int order);
    bool evaluateSpan(const KnotVectorS& knotVector, int n, double x, int order);
    void evaluateGeneral(const KnotVectorS& knotVector, int n, double x, int order, bool wrapPeriodic);

    int m_count = 0;
    int m_index[kInline];
    std::array<double, kValues> m_values[kInline];
    std::vector<int> m_extraIndex;
    std::vector<std::array<double, kValues>> m_extraValues;
};

} // namespace Vectora
