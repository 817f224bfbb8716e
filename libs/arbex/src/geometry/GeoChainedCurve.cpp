#include "geometry/GeoChainedCurve.h"

#include <algorithm>
#include <cmath>

#include <arbex/TplEdgeI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Vectora {

void GeoChainedCurve::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoChainedCurve ---");
    for (const Arbex::ChainPieceS& p : m_chain->pieces)
        logger.printLine(level, L"\trelation: edge_id:%d, direction:%s", p.edgeId,
                         p.direction == 0 ? L"forward" : L"backward");
    logger.printLine(level, L"--- end snapout GeoChainedCurve ---");
}

int GeoChainedCurve::getGeometricType() const { return eGeoChainedCurve; }

int GeoChainedCurve::locate(double t, Located& at) const {
    const Arbex::ChainDataS& chain = *m_chain;
    if (chain.pieces.empty()) return -1;
    // Joints not matching the pieces (a failed rebuild) must not be indexed.
    if (!chain.consistent()) return -1;
    const std::vector<double>& j = chain.joints;
    const int n = static_cast<int>(chain.pieces.size());
    if (t < j[0] || t > j[n]) return -3;
    int lo = 0, hi = n, piece = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (t > j[mid]) {
            if (mid < n && t <= j[mid + 1]) {
                piece = mid;
                break;
            }
            lo = mid + 1;
        } else if (t < j[mid]) {
            hi = mid - 1;
        } else {
            // The last joint belongs to the last piece.
            piece = std::min(mid, n - 1);
            break;
        }
    }
    if (piece < 0) return -50;

    const Arbex::ChainPieceS& p = chain.pieces[static_cast<std::size_t>(piece)];
    const auto* edge = dynamic_cast<const Arbex::TplEdgeI*>(m_manager.getTplObject(p.edgeId));
    if (!edge) return -1;
    Numerix::EDirection sense = Numerix::eForward;
    if (!edge->getDirection(sense)) return -1;
    at.piece = edge;
    at.against = static_cast<int>(sense) != p.direction;
    const double width = j[piece + 1] - j[piece];
    // A piece without span has no local parameter: it is evaluated at its start.
    double f = width > 0.0 ? (t - j[piece]) / width : 0.0;
    if (at.against) f = 1.0 - f;
    f = std::clamp(f, 0.0, 1.0);
    const Numerix::RangeT<double>& range = chain.ranges[static_cast<std::size_t>(piece)];
    at.s = range.getLower() + std::abs(range.getUpper() - range.getLower()) * f;
    return 0;
}

int GeoChainedCurve::evalPoint(double t, double* point) const {
    Located at;
    const int st = locate(t, at);
    if (st != 0) return st;
    return at.piece->evalPoint(at.s, point);
}

int GeoChainedCurve::evalDeriv1(double t, double* d1, int side) const {
    Located at;
    const int st = locate(t, at);
    if (st != 0) return st;
    const int status = at.piece->evalDeriv1(at.s, d1, side);
    if (status != 0) return status;
    if (at.against) {
        const int dimension = at.piece->getDimension();
        for (int k = 0; k < dimension && k < 3; ++k) d1[k] = -d1[k];
    }
    return status;
}

int GeoChainedCurve::evalDeriv2(double t, double* d2, int side) const {
    Located at;
    const int st = locate(t, at);
    if (st != 0) return st;
    return at.piece->evalDeriv2(at.s, d2, side);
}

int GeoChainedCurve::evalDeriv3(double t, double* d3, int side) const {
    Located at;
    const int st = locate(t, at);
    if (st != 0) return st;
    return at.piece->evalDeriv3(at.s, d3, side);
}

int GeoChainedCurve::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    Located at;
    const int st = locate(t, at);
    if (st != 0) return st;
    const int status = at.piece->evalDerivatives(rows, at.s, order, side);
    if (status != 0) return status;
    if (order > 0 && at.against) rows[1] = -rows[1];
    return status;
}

int GeoChainedCurve::getMaxDerivativeOrder() const {
    if (m_chain->pieces.empty()) return -1;
    int order = 3;
    for (const Arbex::ChainPieceS& p : m_chain->pieces) {
        const auto* edge = dynamic_cast<const Arbex::TplEdgeI*>(m_manager.getTplObject(p.edgeId));
        if (!edge) return -1;
        order = std::min(order, edge->getMaxDerivativeOrder());
    }
    return order;
}

bool GeoChainedCurve::getParameterRange(Numerix::RangeT<double>& range) const {
    if (m_chain->joints.empty()) return false;
    range = Numerix::RangeT<double>(m_chain->joints.front(), m_chain->joints.back());
    return true;
}

} // namespace Vectora
