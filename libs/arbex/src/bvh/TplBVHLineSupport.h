#pragma once

#include <arbex/TplBVHObjectI.h>
#include <numerix/PointT.h>

namespace Arbex {

class TplEdgeI;

// Line queries on one indexed face, shared by the line tracers.
namespace TplBVHLineSupport {

// Where the line meets the face's surface, started from the uv of the
// candidate point in the candidate triangle: 0 with uv and the point,
// negative when there is no meeting.
int intersectSurface(const TplBVHFaceRecordS& face, const TplBVHTrianglesS& triangles, int triangle,
                     const Numerix::PointT<double, 3>& candidate, const Numerix::PointT<double, 3>& origin,
                     const Numerix::PointT<double, 3>& direction, double tolerance, Numerix::PointT<double, 2>& uv,
                     Numerix::PointT<double, 3>& point);

// A uv point of the face against its boundary: inside or not, and the
// nearest boundary edge (-1 when none is near) with its use's parameter.
int classify(const TplBVHFaceRecordS& face, const Numerix::PointT<double, 2>& uv,
             const Numerix::PointT<double, 3>& point, double tolerance, bool& inside, int& edge, double& t);

// The point on the use curve of boundary edge k at t, on the surface.
bool boundaryPoint(const TplBVHFaceRecordS& face, int edge, double t, Numerix::PointT<double, 2>& uv,
                   Numerix::PointT<double, 3>& point);

// The boundary edge of the face nearest to the line among those whose
// polyline comes within the radius: its index and use parameter, and the
// point; -1 when none comes that near.
int nearestEdgeToLine(const TplBVHFaceRecordS& face, const Numerix::PointT<double, 3>& origin,
                      const Numerix::PointT<double, 3>& direction, double radius, double tolerance, int& edge,
                      double& t, Numerix::PointT<double, 3>& point);

// The 3D point of the edge at its curve parameter t.
bool edgePointAt(const TplEdgeI& edge, double t, Numerix::PointT<double, 3>& point);

double squaredDistanceFromLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                               const Numerix::PointT<double, 3>& point);

// The vertex of the edge (start first) within the tolerance of the point.
bool vertexNear(TplEdgeI& edge, const Numerix::PointT<double, 3>& point, double tolerance, int& id, int& cellType,
                Numerix::PointT<double, 3>& vertexPoint);

} // namespace TplBVHLineSupport

} // namespace Arbex
