// Evaluation of B-spline curves and surfaces allocates nothing on the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

namespace {

thread_local long g_allocations = 0;

} // namespace

// Counting replacements of the global allocation functions of this test program.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms too, so that every allocation of the program meets the
// matching release (the factories allocate with std::nothrow).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using Point3 = Numerix::PointT<double, 3>;

TEST(BSplineAllocation, HotEvaluationsDoNotAllocate)
{
    // Degree-5 curve with 200 poles, rational and not; a 20 x 20 bicubic surface.
    std::vector<double> knots(6, 0.0);
    for (int i = 1; i <= 194; ++i) knots.push_back(i / 195.0);
    knots.insert(knots.end(), 6, 1.0);
    std::vector<Point3> poles;
    for (int i = 0; i < 200; ++i) poles.emplace_back(std::cos(0.1 * i), std::sin(0.1 * i), 0.01 * i);
    auto curve = Vectora::GeometricFactory::createGeoBSplineCurve(3, 5, false, knots, poles, false);
    auto rational = Vectora::GeometricFactory::createGeoBSplineCurve(3, 5, false, knots, poles,
                                                                     std::vector<double>(200, 1.5), false);
    std::vector<double> k4(4, 0.0);
    for (int i = 1; i <= 16; ++i) k4.push_back(i / 17.0);
    k4.insert(k4.end(), 4, 1.0);
    std::vector<Point3> net;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) net.emplace_back(i, j, std::sin(i * 0.3 + j * 0.2));
    auto surface = Vectora::GeometricFactory::createGeoBSplineSurface(3, 3, false, false, k4, k4, net, false);
    ASSERT_TRUE(curve && rational && surface);

    double sink = 0.0;
    const long before = g_allocations;
    for (int s = 0; s < 200; ++s) {
        const double t = (s + 0.5) / 200.0;
        double p[3], d2[3];
        Point3 rows[4];
        curve->evalPoint(t, p);
        curve->evalDeriv2(t, d2, -1);
        rational->evalDerivatives(rows, t, 3, -1);
        double sp[3], su[3], sv[3], suu[3], suv[3], svv[3];
        surface->evalPoint(t, 1.0 - t, sp);
        surface->evalDeriv2(t, 1.0 - t, sp, su, sv, suu, suv, svv, -1, -1);
        sink += p[0] + d2[1] + rows[3][2] + sp[0] + svv[2];
    }
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_TRUE(std::isfinite(sink));
}
