#pragma once

// Builds Open CASCADE twins of our B-spline geometry for independent checks.

#include <vector>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <numerix/PointT.h>

namespace occt_reference {

using Point3 = Numerix::PointT<double, 3>;

// Flat knots to distinct values and multiplicities.
inline void splitKnots(const std::vector<double>& flat, std::vector<double>& values, std::vector<int>& mults)
{
    values.clear();
    mults.clear();
    for (double k : flat) {
        if (!values.empty() && values.back() == k) {
            ++mults.back();
        } else {
            values.push_back(k);
            mults.push_back(1);
        }
    }
}

inline Handle(Geom_BSplineCurve) makeCurve(int degree, const std::vector<double>& flatKnots,
                                           const std::vector<Point3>& poles, const std::vector<double>* weights,
                                           bool periodic = false)
{
    std::vector<double> values;
    std::vector<int> mults;
    splitKnots(flatKnots, values, mults);
    TColgp_Array1OfPnt p(1, static_cast<int>(poles.size()));
    for (std::size_t i = 0; i < poles.size(); ++i) p(static_cast<int>(i) + 1) = gp_Pnt(poles[i][0], poles[i][1], poles[i][2]);
    TColStd_Array1OfReal k(1, static_cast<int>(values.size()));
    TColStd_Array1OfInteger m(1, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        k(static_cast<int>(i) + 1) = values[i];
        m(static_cast<int>(i) + 1) = mults[i];
    }
    if (weights) {
        TColStd_Array1OfReal w(1, static_cast<int>(weights->size()));
        for (std::size_t i = 0; i < weights->size(); ++i) w(static_cast<int>(i) + 1) = (*weights)[i];
        return new Geom_BSplineCurve(p, w, k, m, degree, periodic);
    }
    return new Geom_BSplineCurve(p, k, m, degree, periodic);
}

// Our periodic form (n poles, knots t0..t(n+p)) as an open curve: the p
// poles before index 0 are the last p poles, the p knots before t0 are
// t(n-j) - P.
inline void unwrapPeriodic(int degree, const std::vector<double>& knots, const std::vector<Point3>& poles,
                           const std::vector<double>* weights, std::vector<double>& flatOut,
                           std::vector<Point3>& polesOut, std::vector<double>* weightsOut)
{
    const int n = static_cast<int>(poles.size());
    const double period = knots[n] - knots[0];
    flatOut.clear();
    for (int j = degree; j >= 1; --j) flatOut.push_back(knots[n - j] - period);
    flatOut.insert(flatOut.end(), knots.begin(), knots.end());
    polesOut.clear();
    for (int j = degree; j >= 1; --j) polesOut.push_back(poles[n - j]);
    polesOut.insert(polesOut.end(), poles.begin(), poles.end());
    if (weights && weightsOut) {
        weightsOut->clear();
        for (int j = degree; j >= 1; --j) weightsOut->push_back((*weights)[n - j]);
        weightsOut->insert(weightsOut->end(), weights->begin(), weights->end());
    }
}

inline Handle(Geom_BSplineSurface) makeSurface(int uDegree, int vDegree, const std::vector<double>& uFlat,
                                               const std::vector<double>& vFlat, int nu, int nv,
                                               const std::vector<Point3>& poles, const std::vector<double>* weights)
{
    std::vector<double> uValues, vValues;
    std::vector<int> uMults, vMults;
    splitKnots(uFlat, uValues, uMults);
    splitKnots(vFlat, vValues, vMults);
    TColgp_Array2OfPnt p(1, nu, 1, nv);
    TColStd_Array2OfReal w(1, nu, 1, nv);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const Point3& q = poles[static_cast<std::size_t>(j) * nu + i];
            p(i + 1, j + 1) = gp_Pnt(q[0], q[1], q[2]);
            w(i + 1, j + 1) = weights ? (*weights)[static_cast<std::size_t>(j) * nu + i] : 1.0;
        }
    auto toArray = [](const std::vector<double>& v) {
        TColStd_Array1OfReal a(1, static_cast<int>(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
        return a;
    };
    auto toIntArray = [](const std::vector<int>& v) {
        TColStd_Array1OfInteger a(1, static_cast<int>(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
        return a;
    };
    if (weights)
        return new Geom_BSplineSurface(p, w, toArray(uValues), toArray(vValues), toIntArray(uMults),
                                       toIntArray(vMults), uDegree, vDegree);
    return new Geom_BSplineSurface(p, toArray(uValues), toArray(vValues), toIntArray(uMults), toIntArray(vMults),
                                   uDegree, vDegree);
}

} // namespace occt_reference
