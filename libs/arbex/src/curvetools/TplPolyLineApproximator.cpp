#include "curvetools/TplPolyLineApproximator.h"

#include <cmath>
#include <new>

#include <facetta/ParameterizedPolyLineI.h>
#include <facetta/PolyLineFactory.h>

namespace Arbex {

using P3 = Numerix::PointT<double, 3>;

TplPolyLineApproximatorI::~TplPolyLineApproximatorI() = default;

TplPolyLineApproximatorI* TplPolyLineApproximatorI::createTplPolyLineApproximator() {
    return new (std::nothrow) TplPolyLineApproximator();
}

bool TplPolyLineApproximator::setPitch(double pitch) {
    if (pitch < 0) return false;
    m_settings.pitch = pitch;
    return true;
}

bool TplPolyLineApproximator::setDivisionNumber(int count) {
    if (count < 0) return false;
    m_settings.divisionNumber = count;
    return true;
}

bool TplPolyLineApproximator::setTolerance(double tolerance) {
    if (tolerance < 0) return false;
    m_settings.tolerance = tolerance;
    return true;
}

bool TplPolyLineApproximator::setAngleTolerance(double angle, int unit) {
    if (angle < 0 || (unit != 0 && unit != 1)) return false;
    m_settings.angle = unit == 0 ? angle * M_PI / 180.0 : angle;
    return true;
}

int TplPolyLineApproximator::approximate(const TplEdgeI& edge, std::vector<P3>& points, SandBox* sandbox,
                                         bool followSense) const {
    std::vector<double> parameters;
    return approximate(edge, points, &parameters, sandbox, followSense);
}

int TplPolyLineApproximator::approximate(const TplEdgeI& edge, std::vector<P3>& points,
                                         std::vector<double>* parameterOut, SandBox*, bool followSense) const {
    std::vector<double> parameters;
    const int status = PolyLineSampling::sampleEdge(m_settings, edge, followSense, points, parameters);
    if (parameterOut) *parameterOut = std::move(parameters);
    return status;
}

int TplPolyLineApproximator::approximate(const TplEdgeI& edge, Facetta::PolyLineI& polyline, SandBox* sandbox,
                                         bool followSense) const {
    return PolyLineSampling::approximateInto(m_settings, edge, polyline, sandbox, followSense);
}

int TplPolyLineApproximator::approximate(const TplEdgeI& edge, Facetta::ParameterizedPolyLineI*& polyline,
                                         SandBox*, bool followSense) const {
    if (m_settings.mode < 0 || m_settings.mode > 2) return -100;
    const int dimension = PolyLineSampling::edgeDimension(edge);
    if (dimension != 0 && dimension != 2 && dimension != 3) return -3;
    std::vector<P3> points;
    std::vector<double> parameters;
    const int status = PolyLineSampling::sampleEdge(m_settings, edge, followSense, points, parameters);
    if (status < 0) return status;
    Facetta::ParameterizedPolyLineI* made =
        Facetta::PolyLineFactory::createParameterizedPolyLine(dimension, points, parameters);
    if (!made) return -99;
    polyline = made;
    return status;
}

int TplPolyLineApproximator::approximate(const TplEdgeI& edge, Facetta::PolyLineI*& polyline, SandBox* sandbox,
                                         bool followSense) const {
    return PolyLineSampling::approximateNew(m_settings, edge, polyline, sandbox, followSense);
}

} // namespace Arbex
