#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/PointT.h>
#include <vectora/ResultI.h>

namespace Arbex {

// Result of the discretizer (status -1 at start): sample points, optional
// normals and principal directions per point, a tag per point and the
// neighbour lists. Each take moves the holder's vector into the caller's
// (whose old content is freed) and leaves the holder's empty; true.
class ARBEX_EXPORT TplResultDiscretizeI : public ResultI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    ~TplResultDiscretizeI() override;
    virtual bool takePoints(std::vector<Point3>& points) = 0;
    virtual bool takeNormals(std::vector<Point3>& normals) = 0;
    virtual bool takeFirstPrincipalDirections(std::vector<Point3>& directions) = 0;
    virtual bool takeSecondPrincipalDirections(std::vector<Point3>& directions) = 0;
    virtual bool takePointTags(std::vector<int>& tags) = 0;
    virtual bool takeNeighbours(std::vector<std::vector<int>>& neighbours) = 0;
};

} // namespace Arbex
