// Size measures from a control net: control-polygon lengths.
#pragma once

#include "kernel/Records.h"

// Length of the control polygon. 0.
int cagd2CalcFormPropBcv(const Bcv& c, double* length);
// Mean control-polygon length of the rows (u) and of the columns (v). 0.
int cagd2CalcFormPropBsf(const Bsf& s, double* ulen, double* vlen);
