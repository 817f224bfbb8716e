#pragma once

#include <utility>
#include <vector>

#include <vectora/VectoraExport.h>

namespace Vectora {

// Knot vector of a B-spline curve or of one direction of a B-spline surface.
//
// Periodic convention: a periodic knot vector is stored without the
// wrap-around knots in front. Its range is [start, end] = [t0, t(m-p)] and its
// period P = end - start. A parameter outside the range is wrapped
// (wrapPeriodicParameter) and a basis function with negative index -j is the
// function n - j evaluated at x + |P|.
//
// update() must run after every change of knots, degree or periodic.
struct VECTORA_EXPORT KnotVectorS {
    // Rows of the triangular basis table (derivative orders 0..5) and its
    // columns (bottom-row functions of one combined evaluation).
    static constexpr int kTableRows = 6;
    static constexpr int kTableColumns = 32;
    using BasisTable = double[kTableRows][kTableColumns];

    int degree = 3;
    bool periodic = false;
    double start = 0.0;
    double end = 0.0;
    std::vector<double> knots;
    // For each distinct knot value the index of its first occurrence; entry 0 is 0.
    std::vector<int> distinctKnotIndices;

    // Rebuilds distinctKnotIndices and sets start and end.
    void update();

    // Clamps x into [t0, tm] and returns the half-open range [first, last) of
    // basis functions that may be non-zero at x; first may be negative and last
    // may exceed the control point count (callers clip).
    std::pair<int, int> findSpan(double& x) const;

    int getControlPointCount() const;
    int getSpanCount() const;
    // Order of continuity at the knots: degree minus the largest interior
    // multiplicity (the first knot's counts too when periodic), at least 0.
    int getContinuity() const;
    void getDistinctKnots(std::vector<double>& values) const;
    void getDistinctKnotMultiplicities(std::vector<int>& multiplicities) const;

    // out[i] = N(first + i, p)(x) for i in [0, last - first).
    void evalBasisRange(double x, int first, int last, double* out) const;
    // For each function of [first, last) writes order + 1 values (value and
    // derivatives 1..order) at out[i * (order + 1)]. Orders up to 5.
    bool evalBasis(double x, int first, int last, int order, double* out) const;
    // Value and derivatives 1..order of function i.
    bool evalSingleBasis(double x, int i, int order, double* out) const;

    // Table of the single function i.
    void evalBasisFunctions(double x, int i, BasisTable& table) const;
    // Value and derivatives up to the order of function i from its own table.
    void evalBasisDerivatives(int i, const BasisTable& table, int order, double* out) const;
    // One combined table for the functions [first, last); requires
    // degree + (last - first) + 1 < kTableColumns.
    void evalBasisTable(double x, int first, int last, BasisTable& table) const;
    // Value and derivatives of function first + c from the combined table.
    void evalBasisFromTable(int first, int c, const BasisTable& table, int order, double* out) const;
    // N(i, d)(x) by the recursive definition.
    double evalBasisRecursive(double x, int i, int d, bool periodicVector) const;

    // Index of the distinct-knot interval holding the parameter; -3 (span -1)
    // outside the first and last distinct knot.
    static int findDistinctSpan(double parameter, const std::vector<double>& distinctKnots, int& span);
};

// Wraps x into [start, end] by whole periods; unchanged inside (both ends included).
VECTORA_EXPORT double wrapPeriodicParameter(double x, double start, double end);

} // namespace Vectora
