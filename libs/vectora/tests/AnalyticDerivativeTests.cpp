// Every surface's derivative rows against central differences of the rows
// one order below, at scattered parameters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <vectora/GeoCircleI.h>
#include <vectora/GeoDraftSurfaceFunctionI.h>
#include <vectora/GeoEllipseI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoOffsetSurfaceI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoRuledSurfaceI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoSurfaceOfRevolutionI.h>
#include <vectora/GeoTabulatedCylinderI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;

namespace {

const double kOrigin[3] = {0.5, -1, 2};
const double kAxis[3] = {1, 2, 2};
const double kRef[3] = {2, -1, 0};

struct Case {
    std::string name;
    std::function<std::unique_ptr<Vectora::GeoSurfaceFunctionI>()> make;
    int order;
    double u0, u1, v0, v1;
};

std::unique_ptr<Vectora::GeoCurveI> ellipse() {
    const double c[3] = {1, 2, 0.5}, major[3] = {1, 1, 0}, minor[3] = {-1, 1, 0.5};
    return GeometricFactory::createGeoEllipse(3, c, major, minor, 3.0, 1.5);
}

std::unique_ptr<Vectora::GeoCurveI> tiltedCircle(double z) {
    const double c[3] = {0, 0, z}, n[3] = {0.1, 0.2, 1}, x[3] = {1, 0, -0.1};
    return GeometricFactory::createGeoCircle(c, n, x, 2.0 + z);
}

// Keeps the directrix of a draft function alive with it.
class OwningDraft : public Vectora::GeoSurfaceFunctionI {
public:
    OwningDraft() : m_curve(tiltedCircle(0.0)), m_draft(GeometricFactory::createDraftSurfaceFunction(*m_curve)) {
        m_draft->setDraftDirection(Point3(0, 0.2, 1));
        m_draft->setDraftAngle(0.5, 1);
        m_draft->setDraftSide(1);
    }
    void log(LoggerI& logger, ELogLevel level) const override { m_draft->log(logger, level); }
    int getGeometricType() const override { return m_draft->getGeometricType(); }
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override { return 1; }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& r, double t) const override {
        return m_draft->getDegenerateRanges(r, t);
    }
    bool getPeriodicity(Vectora::ESurfaceParameter d, int* k, Numerix::RangeT<double>* p) const override {
        return m_draft->getPeriodicity(d, k, p);
    }
    using Vectora::GeoSurfaceFunctionI::evalPoint;
    using Vectora::GeoSurfaceFunctionI::evalDeriv1;
    using Vectora::GeoSurfaceFunctionI::evalDeriv2;
    using Vectora::GeoSurfaceFunctionI::evalDeriv3;
    int evalPoint(double u, double v, double* p) const override { return m_draft->evalPoint(u, v, p); }
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int a, int b) const override {
        return m_draft->evalDeriv1(u, v, p, su, sv, a, b);
    }
    int evalDeriv2(double, double, double*, double*, double*, double*, double*, double*, int, int) const override {
        return -100;
    }
    int evalDeriv3(double, double, double*, double*, double*, double*, double*, double*, double*, double*, double*,
                   double*, int, int) const override {
        return -100;
    }
    int evalDerivatives(Point3* rows, double u, double v, int order, int a, int b) const override {
        return m_draft->evalDerivatives(rows, u, v, order, a, b);
    }

private:
    std::unique_ptr<Vectora::GeoCurveI> m_curve;
    std::unique_ptr<Vectora::GeoDraftSurfaceFunctionI> m_draft;
};

std::vector<Case> cases() {
    std::vector<Case> list;
    list.push_back({"plane", [] { return GeometricFactory::createGeoPlane(kOrigin, kAxis, kRef); }, 3, -5, 5, -5, 5});
    list.push_back({"cylinder", [] { return GeometricFactory::createGeoCylinder(kOrigin, kAxis, kRef, 2.0); }, 3, -7,
                    7, -5, 5});
    list.push_back({"cone",
                    [] { return GeometricFactory::createGeoCone(kOrigin, kAxis, kRef, 2.0, 35, Numerix::eDegree); }, 3,
                    -7, 7, -1, 5});
    list.push_back({"sphere", [] { return GeometricFactory::createGeoSphere(kOrigin, kAxis, kRef, 3.0); }, 3, -7, 7,
                    -1.4, 1.4});
    list.push_back({"torus",
                    [] {
                        auto t = GeometricFactory::createGeoTorus(kOrigin, kAxis, kRef, 5.0, 1.5);
                        t->setMinorStartAngle(0.6, Numerix::eRadian);
                        return t;
                    },
                    3, -7, 7, -7, 7});
    list.push_back({"tabulated cylinder",
                    [] { return GeometricFactory::createGeoTabulatedCylinder(ellipse(), Point3(0.2, 0.3, 1.7)); }, 3,
                    -7, 7, -5, 5});
    list.push_back({"surface of revolution",
                    [] {
                        auto g = ellipse();
                        return GeometricFactory::createGeoSurfaceOfRevolution(kOrigin, kAxis, g);
                    },
                    3, -7, 7, -7, 7});
    list.push_back({"ruled surface",
                    [] {
                        return GeometricFactory::createGeoRuledSurface(ellipse(), {0.5, 4.0}, tiltedCircle(3.0),
                                                                       {-1.0, 2.0}, Numerix::eBackward);
                    },
                    2, 0.01, 0.99, 0.01, 0.99});
    list.push_back({"offset torus",
                    [] {
                        return GeometricFactory::createGeoOffsetSurface(
                            GeometricFactory::createGeoTorus(kOrigin, kAxis, kRef, 5.0, 1.5), -0.7);
                    },
                    1, -7, 7, -7, 7});
    // Seen along the draft direction the rulings spread outwards, so every
    // positive v stays admissible.
    list.push_back({"draft surface", [] { return std::make_unique<OwningDraft>(); }, 1, -3, 3, 0.0, 2.0});
    return list;
}

// Row index of the derivative with (i, j) derivatives in u and v.
int rowOf(int i, int j) {
    static const int table[4][4] = {{0, 2, 5, 9}, {1, 4, 8, -1}, {3, 7, -1, -1}, {6, -1, -1, -1}};
    return table[i][j];
}

TEST(AnalyticDerivatives, RowsMatchCentralDifferences) {
    const double h = 1e-5;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto surface = c.make();
        ASSERT_TRUE(surface);
        const int rows = c.order == 1 ? 3 : c.order == 2 ? 6 : 10;
        for (int k = 0; k < 25; ++k) {
            const double u = c.u0 + (c.u1 - c.u0) * ((k * 7) % 25 + 0.5) / 25.0;
            const double v = c.v0 + (c.v1 - c.v0) * ((k * 11) % 25 + 0.5) / 25.0;
            Point3 at[10], up[10], um[10], vp[10], vm[10];
            ASSERT_EQ(0, surface->evalDerivatives(at, u, v, c.order, -1, -1));
            ASSERT_EQ(0, surface->evalDerivatives(up, u + h, v, c.order, -1, -1));
            ASSERT_EQ(0, surface->evalDerivatives(um, u - h, v, c.order, -1, -1));
            ASSERT_EQ(0, surface->evalDerivatives(vp, u, v + h, c.order, -1, -1));
            ASSERT_EQ(0, surface->evalDerivatives(vm, u, v - h, c.order, -1, -1));
            for (int i = 0; i <= c.order; ++i) {
                for (int j = 0; i + j <= c.order; ++j) {
                    const int r = rowOf(i, j);
                    if (r < 0 || r >= rows || r == 0) continue;
                    // Differentiate the row with one u (or v) derivative fewer.
                    const Point3 numeric = i > 0 ? (up[rowOf(i - 1, j)] - um[rowOf(i - 1, j)]) / (2 * h)
                                                 : (vp[rowOf(i, j - 1)] - vm[rowOf(i, j - 1)]) / (2 * h);
                    const double scale = 1.0 + at[r].length();
                    EXPECT_LT((numeric - at[r]).length(), 1e-6 * scale)
                        << "row " << r << " at (" << u << ", " << v << ")";
                }
            }
        }
    }
}

} // namespace
