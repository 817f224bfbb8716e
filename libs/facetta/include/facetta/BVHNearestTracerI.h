#pragma once

#include <facetta/BVHEdgeTracerI.h>
#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHPointTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/NearestResultS.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// Finds the item of a face, point or edge tree nearest to a query point. The
// container holds at most one record after a search.
class FACETTA_EXPORT BVHNearestTracerI : public virtual BVHFaceTracerI,
                                         public virtual BVHPointTracerI,
                                         public virtual BVHEdgeTracerI {
public:
    virtual void setQueryPoint(const double* point) = 0;
    virtual void setQueryPoint(const Numerix::PointT<double, 3>& point) = 0;
    virtual void setMaxDistanceEnabled(bool enabled) = 0;
    // false and nothing stored for a negative distance.
    virtual bool setMaxDistance(double distance) = 0;
    virtual void setDirectionLimitEnabled(bool enabled) = 0;
    virtual bool setDirectionLimit(const double* direction, double angle, int angleInRadians,
                                   bool directionNormalized) = 0;
    // 0 unclassified, 1 kind of item, 2 exact position (default).
    virtual void setPositionMode(int mode) = 0;
    virtual void setNormalRequired(bool required) = 0;
    virtual void setResultContainer(std::vector<NearestResultS>* results) = 0;
};

} // namespace Facetta
