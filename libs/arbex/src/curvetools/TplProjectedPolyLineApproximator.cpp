#include "curvetools/TplProjectedPolyLineApproximator.h"

#include <cmath>
#include <new>

#include <vectora/EGeometricType.h>
#include <vectora/GeoPlaneI.h>

namespace Arbex {

using P3 = Numerix::PointT<double, 3>;

TplProjectedPolyLineApproximatorI::~TplProjectedPolyLineApproximatorI() = default;

TplProjectedPolyLineApproximatorI* TplProjectedPolyLineApproximatorI::createProjectedPolyLineApproximator() {
    return new (std::nothrow) TplProjectedPolyLineApproximator();
}

bool TplProjectedPolyLineApproximator::setProjectionPlane(const Vectora::GeometricI* plane) {
    if (!plane || plane->getGeometricType() != Vectora::eGeoPlane) return false;
    m_plane = plane;
    return true;
}

bool TplProjectedPolyLineApproximator::setPitch(double pitch) {
    if (pitch < 0) return false;
    m_settings.pitch = pitch;
    return true;
}

bool TplProjectedPolyLineApproximator::setDivisionNumber(int count) {
    if (count < 0) return false;
    m_settings.divisionNumber = count;
    return true;
}

bool TplProjectedPolyLineApproximator::setTolerance(double tolerance) {
    if (tolerance < 0) return false;
    m_settings.tolerance = tolerance;
    return true;
}

bool TplProjectedPolyLineApproximator::setAngleTolerance(double angle, int unit) {
    if (angle < 0 || (unit != 0 && unit != 1)) return false;
    m_settings.angle = unit == 0 ? angle * M_PI / 180.0 : angle;
    return true;
}

bool TplProjectedPolyLineApproximator::settings(PolyLineSampling::SettingsS& out) const {
    const auto* plane = dynamic_cast<const Vectora::GeoPlaneI*>(m_plane);
    if (!plane) return false;
    out = m_settings;
    // This tool always seeds with Greville parameters.
    out.distinctKnots = false;
    out.plane = plane;
    return true;
}

int TplProjectedPolyLineApproximator::approximate(const TplEdgeI& edge, std::vector<P3>& points, SandBox*,
                                                  bool followSense) const {
    points.clear();
    PolyLineSampling::SettingsS s;
    if (!settings(s)) return -3;
    std::vector<double> parameters;
    return PolyLineSampling::sampleEdge(s, edge, followSense, points, parameters);
}

int TplProjectedPolyLineApproximator::approximate(const TplEdgeI& edge, Facetta::PolyLineI& polyline,
                                                  SandBox* sandbox, bool followSense) const {
    PolyLineSampling::SettingsS s;
    if (!settings(s)) return -3;
    return PolyLineSampling::approximateInto(s, edge, polyline, sandbox, followSense);
}

int TplProjectedPolyLineApproximator::approximate(const TplEdgeI& edge, Facetta::PolyLineI*& polyline,
                                                  SandBox* sandbox, bool followSense) const {
    PolyLineSampling::SettingsS s;
    if (!settings(s)) return -3;
    return PolyLineSampling::approximateNew(s, edge, polyline, sandbox, followSense);
}

} // namespace Arbex
