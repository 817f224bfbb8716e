#include "operators/NearestPointKernel.h"

#include <cmath>

#include <numerix/PointT.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Vectora {

namespace {

constexpr double kTiny = 1e-14;

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

int NearestPointKernel::evalCurveOnSurface(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface,
                                           double* record, double t, int order)
{
    if (order > 2 || order < 0) return eGeoNotSupported;
    Numerix::PointT<double, 3> c[3];
    int status = uvCurve.evalDerivatives(c, t, order, -1);
    if (status < 0) return status;
    Numerix::PointT<double, 3> s[6];
    status = surface.evalDerivatives(s, c[0][0], c[0][1], order, -1, -1);
    if (status < 0) return status;
    for (int i = 0; i < 3; ++i) record[i] = s[0][i];
    if (order >= 1) {
        const double du = c[1][0], dv = c[1][1];
        for (int i = 0; i < 3; ++i) record[3 + i] = s[1][i] * du + s[2][i] * dv;
        if (order == 2) {
            const double ddu = c[2][0], ddv = c[2][1];
            for (int i = 0; i < 3; ++i)
                record[6 + i] = (s[3][i] * du + s[4][i] * dv) * du + s[1][i] * ddu + (s[4][i] * du + s[5][i] * dv) * dv +
                                s[2][i] * ddv;
        }
    }
    return status;
}

bool NearestPointKernel::computeSurfaceTangentialResidual(const double* point, const double* record, double* w,
                                                          double& e)
{
    const double* su = record + 3;
    const double* sv = record + 6;
    const double n[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
    double sum = 0.0;
    bool nonZero = false;
    for (int i = 0; i < 3 && !nonZero; ++i) {
        sum += std::fabs(n[i]);
        nonZero = sum > kTiny;
    }
    if (!nonZero) return false;
    const double d[3] = {point[0] - record[0], point[1] - record[1], point[2] - record[2]};
    const double f = dot3(d, n) / dot3(n, n);
    for (int i = 0; i < 3; ++i) w[i] = d[i] - f * n[i];
    e = dot3(w, w);
    return true;
}

void NearestPointKernel::computeEigenDirectionStep(double g1, double g2, double h11, double h12, double h22,
                                                   double* step)
{
    const double root = std::sqrt(4.0 * h12 * h12 + (h11 - h22) * (h11 - h22));
    const double lambdaMax = (h11 + h22 + root) * 0.5;
    const double lambdaMin = (h11 + h22 - root) * 0.5;
    const double a = h11 - lambdaMax;
    const double c = h22 - lambdaMax;
    double e1[2];
    if (std::fabs(a) > std::fabs(c)) {
        const double l = std::sqrt(a * a + h12 * h12);
        e1[0] = h12 / l;
        e1[1] = -a / l;
    } else if (std::fabs(c) > 0.0) {
        const double l = std::sqrt(c * c + h12 * h12);
        e1[0] = -c / l;
        e1[1] = h12 / l;
    } else {
        e1[0] = 1.0;
        e1[1] = 0.0;
    }
    const double e2[2] = {-e1[1], e1[0]};
    const double p1 = g1 * e1[0] + g2 * e1[1];
    const double p2 = g1 * e2[0] + g2 * e2[1];
    const bool useFirst = std::fabs(p1) > std::fabs(p2);
    const double* e = useFirst ? e1 : e2;
    const double p = useFirst ? p1 : p2;
    const double lambda = useFirst ? lambdaMax : lambdaMin;
    if (std::fabs(lambda) < kTiny) {
        step[0] = step[1] = 0.0;
        return;
    }
    const double f = -p / std::fabs(lambda);
    step[0] = f * e[0];
    step[1] = f * e[1];
}

void NearestPointKernel::computeSurfaceNewtonStep(const double* r, const double* record, double* step)
{
    const double* su = record + 3;
    const double* sv = record + 6;
    const double* suu = record + 9;
    const double* suv = record + 12;
    const double* svv = record + 15;
    const double g1 = dot3(su, r);
    const double g2 = dot3(sv, r);
    const double h11 = dot3(suu, r) + dot3(su, su);
    const double h12 = dot3(suv, r) + dot3(su, sv);
    const double h22 = dot3(svv, r) + dot3(sv, sv);
    const double det = h11 * h22 - h12 * h12;
    if (h11 > kTiny && h22 > kTiny && det > kTiny) {
        step[0] = (h12 * g2 - h22 * g1) / det;
        step[1] = (h12 * g1 - h11 * g2) / det;
        return;
    }
    computeEigenDirectionStep(g1, g2, h11, h12, h22, step);
}

void NearestPointKernel::computeLineStepOnCurve(int dimension, const double* linePoint, const double* direction,
                                                const double* record, double& step, double& error)
{
    const double* x = record;
    const double* c1 = record + 3;
    if (dimension == 2) {
        const double d[2] = {linePoint[0] - x[0], linePoint[1] - x[1]};
        const double c = direction[1] * c1[0] - direction[0] * c1[1];
        if (std::fabs(c) < kTiny) {
            step = 0.0;
            error = 0.0;
            return;
        }
        step = (direction[1] * d[0] - direction[0] * d[1]) / c;
        error = (c1[0] * c1[0] + c1[1] * c1[1]) * step * step;
        return;
    }
    const double d[3] = {linePoint[0] - x[0], linePoint[1] - x[1], linePoint[2] - x[2]};
    const double a = dot3(c1, c1);
    const double l = dot3(direction, direction);
    const double b = dot3(direction, c1);
    const double f = a * l - b * b;
    const double q = dot3(c1, d);
    double numerator = 0.0;
    double denominator = 0.0;
    if (f < kTiny) {
        numerator = q;
        denominator = a;
    } else {
        numerator = q * l - dot3(direction, d) * b;
        denominator = f;
    }
    step = std::fabs(numerator) < kTiny ? 0.0 : numerator / denominator;
    error = step * step * a;
}

} // namespace Vectora
