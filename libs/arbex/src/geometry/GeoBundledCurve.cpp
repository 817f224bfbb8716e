#include "geometry/GeoBundledCurve.h"

#include <algorithm>

#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoSurfaceI.h>

namespace Vectora {

namespace {
constexpr int kUnresolved = -3;   // no relation, or its face or uv edge is gone
constexpr int kMissingGeometry = -1;
} // namespace

void GeoBundledCurve::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoBundledCurve ---");
    for (const Arbex::BundleRelationS& r : *m_relations)
        logger.printLine(level, L"\trelation: face_id:%d, uv_edge_id:%d, direction:%s", r.faceId, r.uvEdgeId,
                         r.direction == 0 ? L"forward" : L"backward");
    logger.printLine(level, L"--- end snapout GeoBundledCurve ---");
}

int GeoBundledCurve::getGeometricType() const { return eGeoBundledCurve; }

int GeoBundledCurve::resolve(Resolved& r) const {
    if (m_relations->empty()) return kUnresolved;
    const Arbex::BundleRelationS& first = m_relations->front();
    if (first.faceId < 0 || first.uvEdgeId < 0) return kUnresolved;
    const auto* face = dynamic_cast<const Arbex::TplFaceI*>(m_manager.getTplObject(first.faceId));
    const auto* uvEdge = dynamic_cast<const Arbex::TplEdgeI*>(m_manager.getTplObject(first.uvEdgeId));
    if (!face || !uvEdge) return kUnresolved;
    const Arbex::TplSurfaceI* surface = face->getSurface();
    const Arbex::TplCurveI* curve = uvEdge->getCurve();
    r.surface = surface ? surface->getGeometry() : nullptr;
    r.uvCurve = curve ? curve->getGeometry() : nullptr;
    if (!r.surface || !r.uvCurve) return kMissingGeometry;
    Numerix::RangeT<double> range;
    Numerix::EDirection sense = Numerix::eForward;
    if (!uvEdge->getParameterArea(range) || !uvEdge->getDirection(sense)) return kMissingGeometry;
    r.a = range.getLower();
    r.b = range.getUpper();
    r.mirrored = first.direction != static_cast<int>(sense);
    return 0;
}

int GeoBundledCurve::evaluate(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    Resolved r;
    const int st = resolve(r);
    if (st != 0) return st;
    const int status = r.uvCurve->evalDerivativesOnSurface(*r.surface, rows, r.map(t), order, side);
    if (status < 0) return status;
    // The mirrored parameter runs the other way: only odd orders change sign.
    if (order >= 1 && r.mirrored) rows[1] = rows[1] * -1.0;
    return status;
}

int GeoBundledCurve::evalPoint(double t, double* point) const {
    Numerix::PointT<double, 3> rows[3];
    const int st = evaluate(rows, t, 0, -1);
    if (st < 0) return st;
    for (int k = 0; k < 3; ++k) point[k] = rows[0][k];
    return st;
}

int GeoBundledCurve::evalDeriv1(double t, double* d1, int side) const {
    Numerix::PointT<double, 3> rows[3];
    const int st = evaluate(rows, t, 1, side);
    if (st < 0) return st;
    for (int k = 0; k < 3; ++k) d1[k] = rows[1][k];
    return st;
}

int GeoBundledCurve::evalDeriv2(double t, double* d2, int side) const {
    Numerix::PointT<double, 3> rows[3];
    const int st = evaluate(rows, t, 2, side);
    if (st < 0) return st;
    for (int k = 0; k < 3; ++k) d2[k] = rows[2][k];
    return st;
}

int GeoBundledCurve::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    if (order > 2 || order < 0) return -1;
    return evaluate(rows, t, order, side);
}

int GeoBundledCurve::getMaxDerivativeOrder() const {
    Resolved r;
    if (resolve(r) != 0) return -1;
    return std::min({r.surface->getMaxDerivativeOrder(), r.uvCurve->getMaxDerivativeOrder(), 2});
}

bool GeoBundledCurve::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const {
    Resolved r;
    return resolve(r) == 0 && r.uvCurve->getDegenerateRanges(ranges, tolerance);
}

bool GeoBundledCurve::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    Resolved r;
    return resolve(r) == 0 && r.uvCurve->getPeriodicity(kind, period);
}

bool GeoBundledCurve::getParameterRange(Numerix::RangeT<double>& range) const {
    Resolved r;
    return resolve(r) == 0 && r.uvCurve->getParameterRange(range);
}

} // namespace Vectora
