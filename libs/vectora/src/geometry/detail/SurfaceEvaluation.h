#pragma once

#include <initializer_list>

#include <numerix/PointT.h>
#include <vectora/EGeoReturn.h>

namespace Vectora::detail {

// Routes every evaluation form of a surface interface to one routine that
// fills the rows P, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv up to an
// order. Orders above the class's highest order answer -100.
template <class Interface>
class SurfaceEvaluation : public Interface {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using Interface::evalPoint;
    using Interface::evalDeriv1;
    using Interface::evalDeriv2;
    using Interface::evalDeriv3;

    int evalPoint(double u, double v, double* point) const override {
        Point3 rows[1];
        const int status = evaluate(u, v, 0, rows, -1);
        if (status < 0) return status;
        put(rows, {point});
        return status;
    }

    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int) const override {
        if (highestOrder() < 1) return eGeoNotSupported;
        Point3 rows[3];
        const int status = evaluate(u, v, 1, rows, uSide);
        if (status < 0) return status;
        put(rows, {p, su, sv});
        return status;
    }

    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int) const override {
        if (highestOrder() < 2) return eGeoNotSupported;
        Point3 rows[6];
        const int status = evaluate(u, v, 2, rows, uSide);
        if (status < 0) return status;
        put(rows, {p, su, sv, suu, suv, svv});
        return status;
    }

    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int) const override {
        if (highestOrder() < 3) return eGeoNotSupported;
        Point3 rows[10];
        const int status = evaluate(u, v, 3, rows, uSide);
        if (status < 0) return status;
        put(rows, {p, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv});
        return status;
    }

    int evalDerivatives(Point3* entries, double u, double v, int order, int uSide, int) const override {
        if (order < 0 || order > highestOrder()) return eGeoNotSupported;
        return evaluate(u, v, order, entries, uSide);
    }

protected:
    // Fills rows 0 .. (1, 3, 6 or 10 for orders 0 to 3) - 1; writes nothing on
    // failure. uSide is handed on to underlying curves that use it.
    virtual int evaluate(double u, double v, int order, Point3* rows, int uSide) const = 0;
    // Highest order that evaluate provides.
    virtual int highestOrder() const { return 3; }

    static constexpr int rowCount(int order) { return order <= 0 ? 1 : order == 1 ? 3 : order == 2 ? 6 : 10; }

private:
    static void put(const Point3* rows, std::initializer_list<double*> outs) {
        int i = 0;
        for (double* out : outs) {
            if (out) rows[i].copyTo(out);
            ++i;
        }
    }
};

} // namespace Vectora::detail
