#include "bspline/BSplineBasisList.h"

#include <algorithm>
#include <cmath>

namespace Vectora {

void BSplineBasisList::add(int index, const double* values, int order)
{
    std::array<double, kValues> v{};
    for (int k = 0; k <= order && k < kValues; ++k) v[k] = values[k];
    if (m_count < kInline) {
        m_index[m_count] = index;
        m_values[m_count] = v;
    } else {
        const std::size_t extra = static_cast<std::size_t>(m_count - kInline);
        if (m_extraIndex.size() <= extra) {
            m_extraIndex.resize(extra + 1);
            m_extraValues.resize(extra + 1);
        }
        m_extraIndex[extra] = index;
        m_extraValues[extra] = v;
    }
    ++m_count;
}

void BSplineBasisList::evaluate(const KnotVectorS& knotVector, int n, double x, int order, bool wrapPeriodic)
{
    clear();
    if (knotVector.knots.empty() || n <= 0) return;
    order = std::clamp(order, 0, kMaxOrder);
    if (evaluateSpan(knotVector, n, x, order)) return;
    evaluateGeneral(knotVector, n, x, order, wrapPeriodic);
}

// One pass over the non-zero functions of the span that holds x (the span
// [t(s), t(s+1)) with t(s) < t(s+1), the last such span at the end knot):
// values and derivatives of the p + 1 functions s - p .. s together. Only
// taken when all of them are real functions of the knot vector.
bool BSplineBasisList::evaluateSpan(const KnotVectorS& knotVector, int n, double x, int order)
{
    const int p = knotVector.degree;
    if (p < 0 || p > kMaxFastDegree) return false;
    const std::vector<double>& knots = knotVector.knots;
    const int m = static_cast<int>(knots.size()) - 1;
    if (!(x >= knots.front())) x = knots.front();
    if (!(x <= knots.back())) x = knots.back();
    if (std::isnan(x)) return false;

    int s = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), x) - knots.begin()) - 1;
    if (s >= m) {
        // At the last knot: the last span of positive length.
        s = static_cast<int>(std::lower_bound(knots.begin(), knots.end(), knots.back()) - knots.begin()) - 1;
    }
    if (s - p < 0 || s > n - 1 || s + p > m) return false;

    const double* t = knots.data();
    // ndu holds the basis triangle (upper part) and the knot differences
    // (lower part); inv the reciprocals of the differences, so that the
    // derivative pass multiplies instead of dividing.
    double ndu[kMaxFastDegree + 1][kMaxFastDegree + 1];
    double inv[kMaxFastDegree + 1][kMaxFastDegree + 1];
    double left[kMaxFastDegree + 1];
    double right[kMaxFastDegree + 1];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = x - t[s + 1 - j];
        right[j] = t[s + j] - x;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            inv[j][r] = 1.0 / ndu[j][r];
            const double temp = ndu[r][j - 1] * inv[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }

    m_count = p + 1;
    const int first = s - p;
    for (int j = 0; j <= p; ++j) {
        m_index[j] = first + j;
        m_values[j][0] = ndu[j][p];
        m_values[j][1] = m_values[j][2] = m_values[j][3] = 0.0;
    }
    const int top = std::min(order, p);
    if (top == 0) return true;

    double a[2][kMaxFastDegree + 1];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = 1.0;
        double factor = p;
        for (int k = 1; k <= top; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] * inv[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) * inv[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] * inv[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            m_values[r][k] = d * factor;
            factor *= (p - k);
            std::swap(s1, s2);
        }
    }
    return true;
}

// Span search over the distinct knots and the wide range of functions it
// gives, with the periodic wrap of the functions before index 0.
void BSplineBasisList::evaluateGeneral(const KnotVectorS& knotVector, int n, double x, int order,
                                       bool wrapPeriodic)
{
    double clamped = x;
    const auto range = knotVector.findSpan(clamped);
    evaluateRange(knotVector, n, clamped, order, range.first, range.second, wrapPeriodic);
}

void BSplineBasisList::evaluateRange(const KnotVectorS& knotVector, int n, double clamped, int order, int first,
                                     int last, bool wrapPeriodic)
{
    clear();
    order = std::clamp(order, 0, kMaxOrder);
    if (last > n) last = n;
    double values[KnotVectorS::kTableRows];
    KnotVectorS::BasisTable table;
    if (first < 0) {
        if (wrapPeriodic && knotVector.periodic) {
            const double shifted = clamped + std::fabs(knotVector.end - knotVector.start);
            for (int i = std::max(first + n, 0); i < n; ++i) {
                knotVector.evalBasisFunctions(shifted, i, table);
                knotVector.evalBasisDerivatives(i, table, order, values);
                add(i, values, order);
            }
        }
        first = 0;
    }
    if (last <= first) return;
    const int count = last - first;
    const int stride = order + 1;
    if (count * stride <= 64) {
        double buffer[64];
        knotVector.evalBasis(clamped, first, last, order, buffer);
        for (int c = 0; c < count; ++c) add(first + c, buffer + c * stride, order);
    } else {
        for (int i = first; i < last; ++i) {
            knotVector.evalBasisFunctions(clamped, i, table);
            knotVector.evalBasisDerivatives(i, table, order, values);
            add(i, values, order);
        }
    }
}

} // namespace Vectora
