// Whether oriented curve pieces close up into one cycle.
#include <vectora/GeometricVerificationOperator.h>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>

namespace Vectora {

namespace {

int checkCycle(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
               const std::vector<Numerix::RangeT<double>>& ranges, const std::vector<Numerix::EDirection>& directions,
               const GeoSurfaceI* surface, double tolerance)
{
    if (curves.empty() || curves.size() != ranges.size() || curves.size() != directions.size())
        return eGeoOutOfRange;
    for (const auto& c : curves)
        if (!c) return eGeoOutOfRange;
    const int dimension = curves[0]->getDimension();
    if (surface ? dimension != 2 : (dimension != 2 && dimension != 3)) return eGeoCycleNot2D;
    for (const auto& c : curves)
        if (c->getDimension() != dimension) return eGeoWrongDimension;

    // Point of piece k at its start (atEnd false) or end, mapped through
    // the surface when one is given.
    auto pointOf = [&](std::size_t k, bool atEnd, double* p) {
        const bool forward = directions[k] == Numerix::eForward;
        const double t = (forward == atEnd) ? ranges[k].getUpper() : ranges[k].getLower();
        double q[3] = {0, 0, 0};
        if (curves[k]->evalPoint(t, q) < 0) return int(eGeoFailed);
        if (!surface) {
            p[0] = q[0];
            p[1] = q[1];
            p[2] = dimension == 3 ? q[2] : 0.0;
            return int(eGeoSuccess);
        }
        return surface->evalPoint(q[0], q[1], p);
    };

    const std::size_t n = curves.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t m = k + 1 == n ? 0 : k + 1;
        double end[3], start[3];
        int s = pointOf(k, true, end);
        if (s < 0) return s;
        s = pointOf(m, false, start);
        if (s < 0) return s;
        double d2 = 0.0;
        for (int i = 0; i < 3; ++i) d2 += (end[i] - start[i]) * (end[i] - start[i]);
        if (d2 > tolerance * tolerance) return eGeoWrongDimension;
    }
    return eGeoSuccess;
}

} // namespace

int GeometricVerificationOperator::verifyCycle(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                                               const std::vector<Numerix::RangeT<double>>& ranges,
                                               const std::vector<Numerix::EDirection>& directions, double tolerance)
{
    return checkCycle(curves, ranges, directions, nullptr, tolerance);
}

int GeometricVerificationOperator::verifyCycle(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                                               const std::vector<Numerix::RangeT<double>>& ranges,
                                               const std::vector<Numerix::EDirection>& directions,
                                               const GeoSurfaceI& surface, double tolerance)
{
    return checkCycle(curves, ranges, directions, &surface, tolerance);
}

} // namespace Vectora
