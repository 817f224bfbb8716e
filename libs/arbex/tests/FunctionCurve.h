#pragma once

// A 3D curve given by a function of its parameter, for operators that only
// evaluate points; a window of parameters can be made to fail.

#include <functional>
#include <utility>
#include <vector>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>

namespace ArbexTest {

class FunctionCurve final : public Vectora::GeoCurveFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Fn = std::function<Point3(double)>;

    explicit FunctionCurve(Fn fn, double failFrom = 1.0, double failTo = -1.0, int failure = Vectora::eGeoNotSupported)
        : m_fn(std::move(fn)), m_failFrom(failFrom), m_failTo(failTo), m_failure(failure) {}

    mutable int evaluations = 0;

    void log(LoggerI&, ELogLevel) const override {}
    int getGeometricType() const override { return 26; }
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override { return 0; }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& r, double) const override {
        r.clear();
        return true;
    }
    bool getPeriodicity(int* kind, Numerix::RangeT<double>*) const override {
        if (kind) *kind = 2;
        return true;
    }
    using GeoCurveFunctionI::evalDeriv1;
    using GeoCurveFunctionI::evalDeriv2;
    using GeoCurveFunctionI::evalDeriv3;
    using GeoCurveFunctionI::evalPoint;
    int evalPoint(double t, double* p) const override {
        ++evaluations;
        if (m_failFrom <= t && t <= m_failTo) return m_failure;
        const Point3 q = m_fn(t);
        for (int k = 0; k < 3; ++k) p[k] = q[k];
        return 0;
    }
    int evalDeriv1(double, double*, int) const override { return Vectora::eGeoNotSupported; }
    int evalDeriv2(double, double*, int) const override { return Vectora::eGeoNotSupported; }
    int evalDeriv3(double, double*, int) const override { return Vectora::eGeoNotSupported; }
    int evalDerivatives(Point3* rows, double t, int order, int) const override {
        return order == 0 ? evalPoint(t, rows[0].data()) : Vectora::eGeoNotSupported;
    }

private:
    Fn m_fn;
    double m_failFrom, m_failTo;
    int m_failure;
};

} // namespace ArbexTest
