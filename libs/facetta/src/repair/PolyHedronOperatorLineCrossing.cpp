// Crossings of a line with a mesh or a triangle, and the face and edge point
// near such a crossing (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/SubPolyS.h>

#include "query/SegmentNearest.h"

#include <numerix/ResultPointContainerI.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

int PolyHedronOperator::getIntersectionPnts(const double* linePoint, const double* direction,
                                            const PolyHedronI& mesh, const double*,
                                            ResultPointContainerI& crossings, double range, BVHFaceI* tree) {
    crossings.clear();
    if (!linePoint || !direction) return -1;
    if (mesh.getNumberOfFaces() == 0) return 1;
    std::unique_ptr<BVHFaceI> owned;
    if (!tree) {
        // The factory takes the mesh for writing; a face tree only reads it.
        owned.reset(BVHFactory::createBVHFace(const_cast<PolyHedronI*>(&mesh)));
        if (!owned) return -10;
        const int status = owned->create(10, 2147483647, 1);
        if (status < 0) return status;
        tree = owned.get();
    }
    std::unique_ptr<BVHIntersectTracerI> tracer(BVHFactory::createBVHIntersectTracer());
    if (!tracer) return -10;
    if (range > 0.0 && range != DBL_MAX) {
        tracer->setRangeEnabled(true);
        if (!tracer->setRange(-range, range)) return -1;
    } else {
        tracer->setRangeEnabled(false);
    }
    std::vector<IntersectResultS> hits;
    tracer->setResultContainer(&hits);
    if (!tracer->setLine(linePoint, direction, false)) return -1;
    const int status = tree->search(tracer.get(), nullptr);
    if (status < 0) return status;
    if (hits.empty()) return -2;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const int index = static_cast<int>(i);
        const int face = hits[i].faceId;
        if (!crossings.setPoint(index, hits[i].point) || !crossings.setParameter(index, hits[i].parameter) ||
            !crossings.setInformation(index, 2, 1, &face))
            return -9;
    }
    return status;
}

int PolyHedronOperator::DetectLineFaceCrossing(const double* linePoint, const double* direction, const double* a,
                                               const double* b, const double* c, double& t, double& u, double& v) {
    const Point3 p(linePoint), d(direction), va(a);
    const Point3 e1 = Point3(b) - va, e2 = Point3(c) - va;
    const Point3 pv = d.cross(e2);
    const double det = e1.dot(pv);
    if (std::fabs(det) < 1e-6) return 0;
    const Point3 tv = p - va;
    const double up = tv.dot(pv);
    const Point3 qv = tv.cross(e1);
    const double vp = qv.dot(d);
    t = qv.dot(e2) / det;
    u = up / det;
    v = vp / det;
    if (det > 0.0) return 0.0 <= up && up <= det && vp >= 0.0 && up + vp <= det ? 1 : 0;
    return 0.0 >= up && up >= det && vp <= 0.0 && up + vp >= det ? 1 : 0;
}

int PolyHedronOperator::getNearFaceAndNearPntByVtx(const double* point, const double* direction,
                                                   std::int32_t faceId, const SubPolyS& subPoly,
                                                   const double* tolerances, double* foundPoint,
                                                   std::int32_t& foundFace) {
    foundFace = -1;
    if (foundPoint) foundPoint[0] = foundPoint[1] = foundPoint[2] = 0.0;
    const PolyHedronI* mesh = subPoly.mMasterSP;
    if (!point || !direction || !tolerances || !foundPoint || !mesh || !mesh->isEffectiveFace(faceId)) return -1;

    // Corners of a triangle of the mesh: -1 not a triangle, -9 unreadable.
    auto corners = [&](std::int32_t face, std::int32_t* ids, Point3* v) {
        int count = 0;
        if (mesh->getVerticesOfFace(face, count, ids, true) != 0 || count != 3) return -1;
        for (int i = 0; i < 3; ++i)
            if (mesh->getCoordinatesOfPoint(ids[i], v[i]) != 0) return -9;
        return 0;
    };
    std::int32_t ids[4];
    Point3 v[3];
    int status = corners(faceId, ids, v);
    if (status != 0) return status;
    Point3 normal;
    if (mesh->getNormalOfFace(faceId, normal, nullptr) != 0) return -1;

    const Point3 given(direction);
    const Point3 d = given == Point3(0.0, 0.0, 0.0) ? normal : given;
    double t = 0.0, u = 0.0, w = 0.0;
    DetectLineFaceCrossing(point, d.data(), v[0].data(), v[1].data(), v[2].data(), t, u, w);
    const Point3 x = v[0] + (v[1] - v[0]) * u + (v[2] - v[0]) * w;

    int nearest = 0;
    for (int i = 1; i < 3; ++i)
        if (x.squaredDistance(v[i]) < x.squaredDistance(v[nearest])) nearest = i;
    std::vector<std::int32_t> around;
    if (mesh->getAdjacentFacesOfVertex(ids[nearest], around) < 0) return -9;
    double bestCentroid = DBL_MAX;
    for (std::int32_t f : around) {
        std::int32_t fids[4];
        Point3 fv[3];
        status = corners(f, fids, fv);
        if (status != 0) return status;
        const double d2 = x.squaredDistance((fv[0] + fv[1] + fv[2]) / 3.0);
        if (d2 < bestCentroid) {
            bestCentroid = d2;
            foundFace = f;
        }
    }

    double bestDistance = DBL_MAX;
    bool any = false;
    for (int j = 0; j < 3; ++j) {
        double p[3], parameter = 0.0, distance = 0.0;
        int endFlag = 0;
        if (getNearestPntOnSegment(x.data(), v[j].data(), v[(j + 1) % 3].data(), tolerances[0], tolerances[1], p,
                                   parameter, endFlag, distance) < 0)
            return -9;
        if (distance < bestDistance) {
            bestDistance = distance;
            for (int k = 0; k < 3; ++k) foundPoint[k] = p[k];
            any = true;
        }
    }
    if (!any || foundFace < 0) return -9;
    return 0;
}

} // namespace Facetta
