#pragma once

#include <facetta/FacettaExport.h>

#include <vectora/ResultI.h>

namespace Facetta {

class PointCloudI;
struct SubCloudS;

// Holder of a cloud and/or a sub-cloud produced by an operation; both owned until taken.
class FACETTA_EXPORT ResultPointCloudI : public ResultI {
public:
    // false (argument untouched) when nothing is held.
    virtual bool takePointCloud(PointCloudI*& cloud) = 0;
    virtual bool takeSubCloud(SubCloudS*& subCloud) = 0;
    // A null argument is ignored.
    virtual void setPointCloud(PointCloudI* cloud) = 0;
    virtual void setSubCloud(SubCloudS* subCloud) = 0;
};

// A new holder (status -12) owned by the caller; deleteResultPointCloud accepts null.
FACETTA_EXPORT ResultPointCloudI* createResultPointCloud();
FACETTA_EXPORT void deleteResultPointCloud(ResultPointCloudI* result);

} // namespace Facetta
