#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/SubCloudS.h>
#include <numerix/PointT.h>

#include <vector>

class SandBox;

namespace Vectora {
class GeoPlaneI;
} // namespace Vectora

namespace Flexora {
class VolumeFunctionI;
} // namespace Flexora

namespace Facetta {

class PointCloudI;

// Makes a smooth surface near a set of points: their least-squares plane and a
// multiquadric radial-basis field that carries the plane onto the points. The
// surface image of a point is the field applied to its projection onto the
// plane. Setters return false for a value out of range, which is not stored.
class FACETTA_EXPORT PointCloudSurfaceGeneratorI {
public:
    virtual ~PointCloudSurfaceGeneratorI();

    // The listed points of the cloud; false for an empty list (nothing changes).
    virtual bool setSubCloud(const SubCloudS& points) = 0;
    // Every point slot of the cloud (null allowed); the cloud is not owned.
    virtual bool setPointCloud(PointCloudI* cloud) = 0;
    virtual bool setTolerance(double tolerance) = 0;
    // n of the n x n grid thinning the constraints; 0 keeps every point.
    virtual bool setSelectionGridSize(int size) = 0;
    // m: the energy is sampled at (m + 1)^2 plane points.
    virtual bool setSampleGridSize(int size) = 0;
    // k: k x k kernel centres.
    virtual bool setCenterGridSize(int size) = 0;
    virtual bool setShapeParameter(double shape) = 0;
    virtual bool setWeightE3(double weight) = 0;
    // Points that each become a constraint, without thinning.
    virtual bool setAdditionalPoints(const std::vector<Numerix::PointT<double, 3>>& points) = 0;

    // 0 with a new plane and field the caller deletes; uRange and vRange (two
    // doubles each, may be null) receive the parameter ranges of the
    // projected points. -1 without cloud; -10 when an object cannot be made;
    // -9 when the plane has no axes, an evaluation or the solve fails, or the
    // field is not finite; else the status of a point read, the plane fit or
    // a projection. On failure nothing is handed out.
    virtual int generate(Vectora::GeoPlaneI** plane, Flexora::VolumeFunctionI** field, SandBox* box, double* uRange,
                         double* vRange) = 0;
};

// A new generator with the default settings; null when allocation fails.
FACETTA_EXPORT PointCloudSurfaceGeneratorI* createPointCloudSurfaceGenerator();

} // namespace Facetta
