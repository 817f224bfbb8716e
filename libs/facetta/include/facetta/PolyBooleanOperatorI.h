#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/ResultBooleanI.h>

#include <numerix/PointT.h>

#include <memory>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Union, difference (first minus second) or intersection of two closed,
// outward-oriented triangle meshes by imprinting their intersection into
// both, dividing the crossed faces and keeping the regions the operation
// asks for. The order of the virtual operations is part of the binary
// contract.
class FACETTA_EXPORT PolyBooleanOperatorI {
public:
    virtual ~PolyBooleanOperatorI() = default;
    // Meshes are not owned; output modes 1 and 2 change them.
    virtual void setFirstPolyHedron(PolyHedronI* mesh) = 0;
    virtual void setSecondPolyHedron(PolyHedronI* mesh) = 0;
    // 0 union, 1 difference, 2 intersection.
    virtual void setOperation(int operation) = 0;
    // 0 a new mesh in the result, 1 the first mesh edited in place, 2 both
    // meshes trimmed in place.
    virtual void setOutputMode(int mode) = 0;
    // false (tolerance kept) unless tolerance > 0.
    virtual bool setTolerance(double tolerance) = 0;
    // Finds the crossing face pairs; polylines, when given, receive the
    // intersection chains. 0; 8 the meshes do not cross; -1 a mesh not set
    // or no positive tolerance; -9 a step failed.
    virtual int prepare(std::vector<std::vector<Numerix::PointT<double, 3>>>* polylines) = 0;
    // Runs the operation on all records, or on the records of the listed
    // chains of the last prepare. The holder always carries the status.
    virtual std::unique_ptr<ResultBooleanI> execute(const std::vector<int>* chainIds) = 0;

    static FACETTA_EXPORT std::unique_ptr<PolyBooleanOperatorI> create();
};

} // namespace Facetta
