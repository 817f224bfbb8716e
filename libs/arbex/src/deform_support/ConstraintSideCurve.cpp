#include "deform_support/ConstraintSideCurve.h"

#include <stdexcept>
#include <vector>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

ConstraintSideCurveS resolveConstraintSide(const TplEdgeI& edge, const TplDeformSupportOperator::FaceMap* faces) {
    ConstraintSideCurveS side;
    side.curve = edge.getCurve();
    if (!side.curve) throw std::runtime_error("edge without curve entity");
    if (side.curve->getCellType() == eCellBundledCurve) {
        const auto* bundle = dynamic_cast<const TplBundledEdgeI*>(&edge);
        if (!bundle) throw std::runtime_error("bundled curve outside its bundled edge");
        std::vector<int> faceIds, uvEdgeIds, directions;
        bundle->getAllRelations(faceIds, uvEdgeIds, &directions);
        if (faceIds.empty()) throw std::runtime_error("bundle without members");
        std::size_t member = faceIds.size();
        if (faces)
            for (std::size_t i = 0; i < faceIds.size() && member == faceIds.size(); ++i)
                if (faceIds[i] >= 0 && faces->count(faceIds[i])) member = i;
        if (member < faceIds.size()) {
            const TplFaceI* face = faces->at(faceIds[member]);
            TplObjectI* object = nullptr;
            if (!face || edge.getManager().onReference(uvEdgeIds[member], object) < 0 || !object)
                throw std::runtime_error("member edge unresolved");
            const auto* memberEdge = dynamic_cast<const TplEdgeI*>(object);
            if (!memberEdge) throw std::runtime_error("member is not an edge");
            double lower = 0.0, upper = 0.0;
            if (rangeOnMemberEdge(edge, *memberEdge, *face, lower, upper) < 0)
                throw std::runtime_error("member range unavailable");
            side.range = Numerix::RangeT<double>(lower, upper);
            side.onSurface = true;
            side.uvCurve = memberEdge->getCurve();
            side.surface = face->getSurface();
            if (!side.uvCurve || !side.surface) throw std::runtime_error("member without curve or surface");
            side.side = face->getSide();
            Numerix::EDirection memberDirection = Numerix::eForward;
            if (!memberEdge->getDirection(memberDirection)) throw std::runtime_error("member direction unreadable");
            side.direction = (directions[member] != 0 ? 1 : 0) ^ (memberDirection == Numerix::eForward ? 0 : 1);
            return side;
        }
    }
    Numerix::EDirection direction = Numerix::eForward;
    if (!edge.getParameterArea(side.range) || !edge.getDirection(direction))
        throw std::runtime_error("edge range or direction unreadable");
    side.direction = direction == Numerix::eForward ? 0 : 1;
    return side;
}

int sidePoint(const ConstraintSideCurveS& side, double s, Numerix::PointT<double, 3>& point, double* uvOut) {
    double p[3] = {0.0, 0.0, 0.0};
    if (!side.onSurface) {
        const int st = side.curve->evalPoint(s, p);
        if (st != 0) return st;
    } else {
        double uv[3] = {0.0, 0.0, 0.0};
        int st = side.uvCurve->evalPoint(s, uv);
        if (st != 0) return st;
        if (uvOut) {
            uvOut[0] = uv[0];
            uvOut[1] = uv[1];
        }
        st = side.surface->evalPoint(uv[0], uv[1], p);
        if (st != 0) return st;
    }
    point = Numerix::PointT<double, 3>(p[0], p[1], p[2]);
    return 0;
}

} // namespace Arbex
