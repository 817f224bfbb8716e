#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>
#include <numerix/RangeT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class BVHFaceI;
class PolyHedronI;

// Measures the wall thickness of a closed mesh at a face, looking inwards
// against the face's outward normal: by a ray, by a cone around the ray, or
// by the largest ball through the start point. The order of the virtual
// operations is part of the binary contract.
//
// Statuses: 0 success, -1 an unknown method, -9 no target mesh, no usable
// tree or a failed measurement, -10 a tracer could not be made, a negative
// status of the face normals' computation, 256 a batch stopped through the
// progress sink (faces not reached keep `found` false).
class FACETTA_EXPORT PolyMeasureThicknessI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    virtual ~PolyMeasureThicknessI() = default;

    // 0 ray, 1 cone, 2 sphere; other values make the measurements fail with -1.
    virtual void setMethod(int method) = 0;
    // Full opening angle of the cone: 0 < angle < pi in radians, or
    // 0 < angle < 180 in degrees; false keeps the old angle.
    virtual bool setConeAngle(double angle, int radians) = 0;
    virtual void setRangeEnabled(int enabled) = 0;
    // false (range kept) when lower > upper or lower < 0.
    virtual bool setRange(double lower, double upper) = 0;
    // false (range kept) when the lower bound is negative; the upper bound is
    // stored as given.
    virtual bool setRange(const Numerix::RangeT<double>& range) = 0;
    // The mesh and, optionally, a built face tree over it (neither owned).
    // Without a tree the tool builds one of its own on first use.
    virtual void setTarget(PolyHedronI* mesh, BVHFaceI* tree) = 0;

    // The thickness at a point of face faceId; hitPoint and hitFace may be null.
    virtual int measure(const Point3& start, std::int32_t faceId, double* thickness, Point3* hitPoint,
                        std::int32_t* hitFace) = 0;
    // The thickness at the centroid of every listed face. All outputs are
    // indexed like the list and sized to it (existing entries keep their
    // values where nothing is found); hitPoints and hitFaces may be null.
    virtual int execute(const std::vector<std::int32_t>& faceIds, std::vector<double>& thickness,
                        std::vector<bool>& found, std::vector<Point3>* hitPoints, std::vector<std::int32_t>* hitFaces,
                        ProgressManagerI* progress) = 0;
};

} // namespace Facetta
