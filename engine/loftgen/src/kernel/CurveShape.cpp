#include "kernel/CurveShape.h"

#include "kernel/TraceFrame.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr std::int32_t kShapeId = 190541;

double leg(const double* a, const double* b) {
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    return d2 <= 1e-100 ? 0.0 : std::sqrt(d2);
}

// Control points of the similar curve with ends p and q.
std::vector<double> similarPoints(const Bcv& c, const double* p, const double* q) {
    const int n = c.ncp;
    std::vector<double> out(3 * static_cast<std::size_t>(n > 0 ? n : 0));
    if (n < 1) {
        return out;
    }
    const double* cp = c.cp;
    double d[3];
    for (int a = 0; a < 3; ++a) {
        d[a] = (q[a] - p[a]) - (cp[3 * (n - 1) + a] - cp[a]);
    }
    double total = 0.0;
    for (int i = 1; i < n; ++i) {
        total += leg(cp + 3 * (i - 1), cp + 3 * i);
    }
    for (int a = 0; a < 3; ++a) {
        out[static_cast<std::size_t>(a)] = p[a];
    }
    for (int i = 1; i < n; ++i) {
        // A polygon without length has no shares by length: split evenly.
        const double share = total >= 1e-100 ? leg(cp + 3 * (i - 1), cp + 3 * i) / total : 1.0 / (n - 1);
        for (int a = 0; a < 3; ++a) {
            const std::size_t k = 3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(a);
            out[k] = out[k - 3] + (cp[3 * i + a] - cp[3 * (i - 1) + a]) + d[a] * share;
        }
    }
    for (int a = 0; a < 3; ++a) {
        out[3 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(a)] = q[a];
    }
    return out;
}

int copyWithPoints(const Bcv& c, const std::vector<double>& cp, Bcv* out) {
    const int st = cagdCopyBcv(c, out);
    if (st != 0) {
        return st;
    }
    for (std::size_t k = 0; k < cp.size(); ++k) {
        out->cp[k] = cp[k];
    }
    return 0;
}

} // namespace

int cagd2SimilarBcv(const Bcv& c, const double* p, const double* q, Bcv* out) {
    TraceFrame trace(kShapeId, "cagd2SimilarBcv");
    cagdInitBcv(out);
    // The copy's status is passed on: a caller must not take an empty record
    // for a moved curve.
    return copyWithPoints(c, similarPoints(c, p, q), out);
}

int cagd2SimilarBcv2(const double* p, const double* q, Bcv* c) {
    TraceFrame trace(kShapeId, "cagd2SimilarBcv2");
    Bcv work;
    int st = cagdCopyBcv(*c, &work);
    if (st != 0) {
        cagdFreBcv(&work);
        return st;
    }
    const std::vector<double> cp = similarPoints(work, p, q);
    st = cagdFreBcv(c);
    if (st == 0) {
        cagdInitBcv(c);
        st = copyWithPoints(work, cp, c);
    }
    cagdFreBcv(&work);
    return st;
}

int cagd2BlendPairBcv(const Bcv& a, const Bcv& b, double w, Bcv* out) {
    TraceFrame trace(kShapeId, "cagd2BlendPairBcv");
    cagdInitBcv(out);
    if (a.m != b.m) {
        return 1;
    }
    if (a.ncp != b.ncp) {
        return 2;
    }
    std::vector<double> cp(3 * static_cast<std::size_t>(a.ncp > 0 ? a.ncp : 0));
    for (std::size_t k = 0; k < cp.size(); ++k) {
        cp[k] = (1.0 - w) * b.cp[k] + w * a.cp[k];
    }
    return copyWithPoints(a, cp, out);
}

int cagd2MirrorBcv(const Bcv& c, Bcv* out) {
    TraceFrame trace(kShapeId, "cagd2MirrorBcv");
    int st = cagdCopyBcv(c, out);
    if (st != 0) {
        return st;
    }
    const int n = c.ncp;
    if (n < 2) {
        return 1;
    }
    const double* a = c.cp;
    const double* b = c.cp + 3 * (n - 1);
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len < 1e-10) {
        return 1;
    }
    const double u[3] = {dx / len, dy / len, dz / len};
    for (int i = 1; i + 1 < n; ++i) {
        const double* p = c.cp + 3 * i;
        const double t = (p[0] - a[0]) * u[0] + (p[1] - a[1]) * u[1] + (p[2] - a[2]) * u[2];
        for (int k = 0; k < 3; ++k) {
            out->cp[3 * i + k] = 2.0 * (a[k] + t * u[k]) - p[k];
        }
    }
    return 0;
}
