#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/SubPolyS.h>
#include <numerix/PointT.h>

#include <vector>

class ProgressManagerI;
class SandBox;

namespace Facetta {

class PolyHedronI;

// Smooths a region of a mesh, or a whole mesh, by moving its vertices (faces
// and ids stay). Plane mode (the default) fits a plane and a smooth field to
// the region and puts every region vertex on the field's image of its
// projection, optionally only inside a boundary loop and blended towards it;
// polish mode smooths locally over a sphere covering of the region. The
// caller owns the object and the mesh; one execute per object is the usual
// use.
class FACETTA_EXPORT PolyHedronPolisherI {
public:
    // A new polisher with the default settings; null when allocation fails.
    static PolyHedronPolisherI* createPolyHedronPolisher();
    // The faces around the seed face that belong to the same smooth area
    // (normals within 45 degrees of the seed, similar local shape), widened
    // by a few rings of smoothly joined faces. faces is cleared and receives
    // each face once, in no promised order. False (faces empty) without a
    // mesh or when the seed is not an effective face.
    static bool autoRegion(PolyHedronI* mesh, long seedFace, std::vector<long>& faces);

    virtual ~PolyHedronPolisherI();

    // False (nothing changes) for a region without faces.
    virtual bool setTargetPolygon(const SubPolyS& region) = 0;
    // The whole mesh; the face list stored earlier stays.
    virtual bool setTargetPolygon(PolyHedronI* mesh) = 0;
    // Vertices whose positions the plane fit uses (empty: the region's).
    virtual bool setFittingVertices(const std::vector<long>& vertexIds) = 0;
    virtual bool setPolishMode() = 0;
    // Closed boundary loop in model space; the direction is kept, not used.
    virtual bool setBoundary(const std::vector<Numerix::PointT<double, 3>>& points,
                             const Numerix::PointT<double, 3>& direction) = 0;
    // The setters below return false for a value out of range (not stored):
    // a negative tolerance or weight, a grid number below 3, a parameter not
    // above 0.
    virtual bool setFittingTolerance(double tolerance) = 0;
    virtual bool setGridNumber(int gridNumber) = 0;
    virtual bool setRBFParameter(double parameter) = 0;
    virtual bool setWeightE3(double weight) = 0;
    // 0 to 4: how strongly the plane-mode field is smoothed.
    virtual void setStrength(int strength) = 0;
    virtual void setBoundaryBlending(bool blending) = 0;
    virtual void setFixBoundaryVertices(bool fix) = 0;
    virtual void setInsideOnly(bool insideOnly) = 0;
    // Runs the selected mode. 0 done; 256 stopped on request (moves made so
    // far stay); -1 no target mesh; -9 no fit vertex, a bad parameter or a
    // failed evaluation, or in polish mode a target that cannot be bound,
    // covered or smoothed; else the status of the failing step. Both
    // arguments may be null; the box is lent to the surface fit.
    virtual int execute(ProgressManagerI* progress, SandBox* box) = 0;
};

} // namespace Facetta
