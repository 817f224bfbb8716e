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

// The unit direction of a line, or the direction as given when raw; false
// for a direction too short to carry one.
bool lineDirection(const Numerix::PointT<double, 3>& direction, bool raw, Numerix::PointT<double, 3>& unit);

// The answer of a line passing the face at boundary edge k, use parameter t:
// mode 1 keeps the face with the uv on its boundary, other modes name the
// edge with its curve parameter, and mode 7 a vertex of it within the
// tolerance. id and cellType come in as the face's and are replaced when an
// edge or vertex answers. eTplInvalid when the boundary point lies farther
// than squaredReach from the line.
int boundaryAnswer(const TplBVHFaceRecordS& face, int edge, double t, const Numerix::PointT<double, 3>& origin,
                   const Numerix::PointT<double, 3>& direction, double tolerance, int mode, double squaredReach,
                   int& id, int& cellType, double parameters[2], double point[3]);

// The surface normal of the face at (u, v), turned with the face's side.
bool faceNormal(const TplBVHFaceRecordS& face, double u, double v, double normal[3]);

// The normal of one face of a tessellated surface's mesh.
bool meshFaceNormal(const TplBVHSurfaceRecordS& surface, int meshFace, double normal[3]);

// The 3D point of the edge at its curve parameter t.
bool edgePointAt(const TplEdgeI& edge, double t, Numerix::PointT<double, 3>& point);

double squaredDistanceFromLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                               const Numerix::PointT<double, 3>& point);

// The vertex of the edge (start first) within the tolerance of the point.
bool vertexNear(TplEdgeI& edge, const Numerix::PointT<double, 3>& point, double tolerance, int& id, int& cellType,
                Numerix::PointT<double, 3>& vertexPoint);

} // namespace TplBVHLineSupport

} // namespace Arbex
