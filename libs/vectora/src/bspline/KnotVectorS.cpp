#include <vectora/KnotVectorS.h>

#include <algorithm>
#include <cmath>

#include <vectora/EGeoReturn.h>

namespace Vectora {

double wrapPeriodicParameter(double x, double start, double end)
{
    if (start <= x && x <= end) return x;
    const double period = end - start;
    if (!(period != 0.0)) return x;
    double k = std::trunc((x - start) / period);
    if (x < start) k -= 1.0;
    return x - k * period;
}

void KnotVectorS::update()
{
    distinctKnotIndices.clear();
    if (knots.empty()) {
        start = end = 0.0;
        return;
    }
    distinctKnotIndices.push_back(0);
    const int m = static_cast<int>(knots.size()) - 1;
    for (int i = 1; i <= m; ++i) {
        if (knots[i] != knots[distinctKnotIndices.back()]) distinctKnotIndices.push_back(i);
    }
    const int startIndex = periodic ? 0 : std::clamp(degree, 0, m);
    const int endIndex = std::clamp(m - degree, 0, m);
    start = knots[startIndex];
    end = knots[endIndex];
}

std::pair<int, int> KnotVectorS::findSpan(double& x) const
{
    const int p = degree;
    const int nd = static_cast<int>(distinctKnotIndices.size());
    if (nd == 0 || knots.empty()) return {-p - 1, p + 1};

    auto value = [&](int j) { return knots[distinctKnotIndices[j]]; };
    const double first = knots.front();
    const double last = knots.back();
    int s = -1;
    if (x < first || x > last) {
        if (x < first) {
            x = first;
            s = 0;
        } else {
            x = last;
            s = nd - 2;
        }
    } else if (x == value(0)) {
        s = 0;
    } else if (x == value(nd - 1)) {
        s = nd - 2;
    } else {
        int lo = 0;
        int hi = nd - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (mid + 1 < nd && value(mid) <= x && x <= value(mid + 1)) {
                s = mid;
                break;
            }
            if (value(mid) <= x) lo = mid + 1;
            else hi = mid - 1;
        }
    }
    const int e = (s + 1 >= 0 && s + 1 < nd) ? distinctKnotIndices[s + 1] : 0;
    return {e - p - 1, e + p + 1};
}

int KnotVectorS::getControlPointCount() const
{
    return static_cast<int>(knots.size()) - degree - 1;
}

int KnotVectorS::getSpanCount() const
{
    return static_cast<int>(distinctKnotIndices.size()) - 1;
}

int KnotVectorS::getContinuity() const
{
    const int nd = static_cast<int>(distinctKnotIndices.size());
    if (nd <= 2) return 0;
    std::vector<int> multiplicities;
    getDistinctKnotMultiplicities(multiplicities);
    int a = periodic ? multiplicities.front() : 0;
    for (int j = 1; j <= nd - 2; ++j) a = std::max(a, multiplicities[j]);
    return std::max(degree - a, 0);
}

void KnotVectorS::getDistinctKnots(std::vector<double>& values) const
{
    values.resize(distinctKnotIndices.size());
    for (std::size_t j = 0; j < distinctKnotIndices.size(); ++j) values[j] = knots[distinctKnotIndices[j]];
}

void KnotVectorS::getDistinctKnotMultiplicities(std::vector<int>& multiplicities) const
{
    const std::size_t nd = distinctKnotIndices.size();
    multiplicities.resize(nd);
    for (std::size_t j = 0; j < nd; ++j) {
        const int next = j + 1 < nd ? distinctKnotIndices[j + 1] : static_cast<int>(knots.size());
        multiplicities[j] = next - distinctKnotIndices[j];
    }
}

void KnotVectorS::evalBasisRange(double x, int first, int last, double* out) const
{
    evalBasis(x, first, last, 0, out);
}

bool KnotVectorS::evalBasis(double x, int first, int last, int order, double* out) const
{
    const int count = last - first;
    if (count <= 0) return true;
    BasisTable table;
    const int stride = order + 1;
    if (degree + count + 1 < kTableColumns) {
        evalBasisTable(x, first, last, table);
        for (int c = 0; c < count; ++c) evalBasisFromTable(first, c, table, order, out + c * stride);
    } else {
        for (int c = 0; c < count; ++c) {
            evalBasisFunctions(x, first + c, table);
            evalBasisDerivatives(first + c, table, order, out + c * stride);
        }
    }
    return true;
}

bool KnotVectorS::evalSingleBasis(double x, int i, int order, double* out) const
{
    BasisTable table;
    evalBasisFunctions(x, i, table);
    evalBasisDerivatives(i, table, order, out);
    return true;
}

void KnotVectorS::evalBasisFunctions(double x, int i, BasisTable& table) const
{
    evalBasisTable(x, i, i + 1, table);
}

void KnotVectorS::evalBasisDerivatives(int i, const BasisTable& table, int order, double* out) const
{
    evalBasisFromTable(i, 0, table, order, out);
}

void KnotVectorS::evalBasisTable(double x, int first, int last, BasisTable& table) const
{
    const int p = degree;
    const int count = last - first;
    const int bottom = std::min(p, kTableRows - 1);
    for (int r = 0; r < kTableRows; ++r)
        for (int c = 0; c < kTableColumns; ++c) table[r][c] = 0.0;

    const double* t = knots.data();
    const double tm = knots.back();
    if (p < kTableRows) {
        const bool atEnd = x == tm;
        for (int j = 0; j < count + p; ++j) {
            const int i = first + j;
            const bool inside = atEnd ? (t[i] <= x && x <= t[i + 1]) : (t[i] <= x && x < t[i + 1]);
            table[p][j] = inside ? 1.0 : 0.0;
        }
    } else {
        for (int j = 0; j < count + bottom; ++j)
            table[bottom][j] = evalBasisRecursive(x, first + j, p - bottom, periodic);
    }

    for (int r = bottom - 1; r >= 0; --r) {
        const int d = p - r;
        for (int j = 0; j < count + r; ++j) {
            const int i = first + j;
            double left = 0.0;
            const double lower = table[r + 1][j];
            if (lower != 0.0 && t[i + d] != t[i]) left = (x - t[i]) / (t[i + d] - t[i]) * lower;
            double right = 0.0;
            const double upper = table[r + 1][j + 1];
            if (upper != 0.0 && t[i + d + 1] != t[i + 1])
                right = (t[i + d + 1] - x) / (t[i + d + 1] - t[i + 1]) * upper;
            table[r][j] = left + right;
        }
    }
}

void KnotVectorS::evalBasisFromTable(int first, int c, const BasisTable& table, int order, double* out) const
{
    const int p = degree;
    const int i = first + c;
    const double* t = knots.data();
    out[0] = table[0][c];
    double nd[kTableRows];
    for (int k = 1; k <= order; ++k) {
        if (k >= kTableRows) {
            out[k] = 0.0;
            continue;
        }
        for (int q = 0; q <= k; ++q) nd[q] = table[k][c + q];
        for (int s = 1; s <= k; ++s) {
            const int d = p - k + s;
            double saved = 0.0;
            if (nd[0] != 0.0 && t[i + d] != t[i]) saved = nd[0] / (t[i + d] - t[i]);
            for (int q = 0; q <= k - s; ++q) {
                double temp = 0.0;
                if (nd[q + 1] != 0.0 && t[i + q + 1 + d] != t[i + q + 1])
                    temp = nd[q + 1] / (t[i + q + 1 + d] - t[i + q + 1]);
                nd[q] = d * (saved - temp);
                saved = temp;
            }
        }
        out[k] = nd[0];
    }
}

double KnotVectorS::evalBasisRecursive(double x, int i, int d, bool periodicVector) const
{
    const double* t = knots.data();
    if (d == 0) {
        if (t[i] <= x && x < t[i + 1]) return 1.0;
        if (!periodicVector && x == knots.back() && t[i] <= x && x <= t[i + 1]) return 1.0;
        return 0.0;
    }
    double value = 0.0;
    if (t[i] != t[i + d]) value += (x - t[i]) / (t[i + d] - t[i]) * evalBasisRecursive(x, i, d - 1, periodicVector);
    if (t[i + 1] != t[i + d + 1])
        value += (t[i + d + 1] - x) / (t[i + d + 1] - t[i + 1]) * evalBasisRecursive(x, i + 1, d - 1, periodicVector);
    return value;
}

int KnotVectorS::findDistinctSpan(double parameter, const std::vector<double>& distinctKnots, int& span)
{
    span = -1;
    if (distinctKnots.size() < 2 || !(parameter >= distinctKnots.front()) || !(parameter <= distinctKnots.back()))
        return eGeoOutOfRange;
    const auto it = std::upper_bound(distinctKnots.begin(), distinctKnots.end(), parameter);
    int j = static_cast<int>(it - distinctKnots.begin()) - 1;
    if (j >= static_cast<int>(distinctKnots.size()) - 1) j = static_cast<int>(distinctKnots.size()) - 2;
    span = j;
    return eGeoSuccess;
}

} // namespace Vectora
