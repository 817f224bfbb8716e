#include "kernel/FormProp.h"

#include "driver/TraceLog.h"

#include <cmath>

namespace {

double segLen(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    const double s = dx * dx + dy * dy + dz * dz;
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

} // namespace

int cagd2CalcFormPropBcv(const Bcv& c, double* length) {
    dbgSnapStart(190519, "cagd2CalcFormPropBcv");
    *length = 0.0;
    if (c.cp != nullptr) {
        for (int i = 1; i < c.ncp; ++i) {
            *length += segLen(c.cp + 3 * (i - 1), c.cp + 3 * i);
        }
    }
    dbgSnapEnd();
    return 0;
}

int cagd2CalcFormPropBsf(const Bsf& s, double* ulen, double* vlen) {
    dbgSnapStart(190519, "cagd2CalcFormPropBsf");
    *ulen = 0.0;
    *vlen = 0.0;
    // An empty net has no rows or columns to average over.
    if (s.cp != nullptr && s.ncpu > 0 && s.ncpv > 0) {
        double su = 0.0;
        for (int j = 0; j < s.ncpv; ++j) {
            for (int i = 1; i < s.ncpu; ++i) {
                su += segLen(s.cp + 3 * (j * s.ncpu + i - 1), s.cp + 3 * (j * s.ncpu + i));
            }
        }
        double sv = 0.0;
        for (int i = 0; i < s.ncpu; ++i) {
            for (int j = 1; j < s.ncpv; ++j) {
                sv += segLen(s.cp + 3 * ((j - 1) * s.ncpu + i), s.cp + 3 * (j * s.ncpu + i));
            }
        }
        *ulen = su / s.ncpv;
        *vlen = sv / s.ncpu;
    }
    dbgSnapEnd();
    return 0;
}
