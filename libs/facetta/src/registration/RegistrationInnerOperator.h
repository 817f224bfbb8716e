#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/RegistrationRecords.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// Nearest-point correspondence search of the rigid registration statics.
class FACETTA_EXPORT RegistrationInnerOperator {
public:
    // Pairs every source point with its nearest target point within radius,
    // one record per source point (record i for point i; not valid without a
    // partner). With rejectMarked, hits on points whose attribute 10002 is 8
    // are dropped (see the records' search). Below 101 points or with one tool
    // the calling thread searches; otherwise one thread per tool. 0; -1 for
    // no tools (nothing written).
    static int getCorrespondences(const std::vector<Numerix::PointT<double, 3>>& source,
                                  const Registration::TargetPolyHedronInfoS& target, double radius,
                                  bool rejectMarked, std::vector<Registration::BVHNearestTraceToolS>& tools,
                                  std::vector<Registration::CorrespondS>& pairs);
    static int getCorrespondences(const std::vector<Numerix::PointT<double, 3>>& source,
                                  const Registration::TargetPointCloudInfoS& target, double radius,
                                  bool rejectMarked, std::vector<Registration::BVHNearestTraceToolS>& tools,
                                  std::vector<Registration::CorrespondS>& pairs);
};

} // namespace Facetta
