#pragma once

#include <facetta/DeformCorrespondS.h>
#include <facetta/FacettaExport.h>

#include <numerix/Matrix4.h>
#include <numerix/PointT.h>

#include <vectora/ResultI.h>

#include <vector>

namespace Facetta {

// Result of the registrator: status (-12 until set), the rigid motion that
// carries the source onto the target (identity unless a rigid run filled it),
// the correspondences of the non-rigid modes with one vertex normal each, and
// moved vertex positions when an operation supplies them. The readers copy;
// the list readers answer false when the list is empty.
class FACETTA_EXPORT ResultRegistrationI : public ResultI {
public:
    virtual void getMatrix(Numerix::Matrix4& matrix) const = 0;
    virtual bool getDeformCorrespondences(std::vector<DeformCorrespondS>& correspondences) const = 0;
    virtual bool getVertexNormals(std::vector<Numerix::PointT<double, 3>>& normals) const = 0;
    virtual bool getMovedPoints(std::vector<Numerix::PointT<double, 3>>& points) const = 0;
};

} // namespace Facetta
