#include <arbex/TopologicalOperator.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include <cstdint>

namespace Arbex {

namespace {

// The largest number of parameters one subdivision may hold.
constexpr std::uint64_t kMaxParameters = 1000000;

// Range, direction along the curve and curve geometry of the edge.
ETplReturn readEdge(const TplEdgeI& edge, Numerix::EDirection direction, Numerix::RangeT<double>& range,
                    Numerix::EDirection& alongCurve, Vectora::GeoCurveI*& curve) {
    Numerix::EDirection flag;
    if (!edge.getParameterArea(range) || !edge.getDirection(flag)) return eTplOutOfRange;
    curve = TopologicalOperator::getGeometry(edge);
    if (!curve) return eTplMissingPart;
    alongCurve = direction == flag ? Numerix::eForward : Numerix::eBackward;
    return eTplSuccess;
}

// A negative pass limit widens to a huge count, as a signed value would;
// the parameter limit still bounds the work.
std::uint64_t passes(int maxPasses) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(maxPasses)); }

ETplReturn converted(int status) {
    return status < 0 ? toTplReturn(static_cast<Vectora::EGeoReturn>(status)) : static_cast<ETplReturn>(status);
}

} // namespace

ETplReturn TopologicalOperator::getPointsByMidpointSubdivision(const TplEdgeI& edge, Numerix::EDirection direction,
                                                               double tolerance, Vectora::EPointType type,
                                                               std::vector<Numerix::PointT<double, 3>>& points,
                                                               bool append, SandBox* box, int maxPasses) {
    Numerix::RangeT<double> range;
    Numerix::EDirection along;
    Vectora::GeoCurveI* curve = nullptr;
    if (const ETplReturn s = readEdge(edge, direction, range, along, curve); s < 0) return s;
    return converted(Vectora::GeometricOperator::getPointsByMidpointSubdivision(
        *curve, range, along, tolerance, type, points, append, box, passes(maxPasses), kMaxParameters));
}

ETplReturn TopologicalOperator::getPointsByMidpointSubdivision(const TplEdgeI& edge, Numerix::EDirection direction,
                                                               const TplFaceI& face, double tolerance,
                                                               Vectora::EPointType type,
                                                               std::vector<Numerix::PointT<double, 3>>& points,
                                                               bool append, SandBox* box, int maxPasses) {
    Numerix::RangeT<double> range;
    Numerix::EDirection along;
    Vectora::GeoCurveI* curve = nullptr;
    if (const ETplReturn s = readEdge(edge, direction, range, along, curve); s < 0) return s;
    const Vectora::GeoSurfaceI* surface = getGeometry(face);
    if (!surface) return eTplMissingPart;
    return converted(Vectora::GeometricOperator::getPointsByMidpointSubdivision(
        *curve, range, along, *surface, tolerance, type, points, append, box, passes(maxPasses), kMaxParameters));
}

} // namespace Arbex
