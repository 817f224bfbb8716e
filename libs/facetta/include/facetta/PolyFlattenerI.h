#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Lays a curved 3D point set out in the plane so that small neighbourhoods
// keep their shape, by shape matching over clusters of points and then over
// per-point neighbourhoods. Statuses: 0; -1 no cluster or a bad argument;
// -9 no vertex, no face ids or no frame axes; -19 no start radius, a loop
// without a normal or a loop layout that still crosses itself; the status of
// a failing clustering. The order of the virtual operations is part of the
// binary contract.
class FACETTA_EXPORT PolyFlattenerI {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;

    // A new flattener (tolerance 0.01, 30 iterations); empty when it cannot
    // be made.
    static std::unique_ptr<PolyFlattenerI> create();

    virtual ~PolyFlattenerI() = default;
    // Largest squared move below which a relaxation stops; false and
    // unchanged unless > 0.
    virtual bool setTolerance(double tolerance) = 0;
    // Most iterations of one relaxation; false and unchanged unless > 0.
    virtual bool setMaxIteration(int count) = 0;
    // Every vertex among the first three of an effective face, with its id.
    virtual int execute(const PolyHedronI& mesh, std::vector<std::int32_t>& vertexIds,
                        std::vector<Point2>& layout) = 0;
    // Only the loop points are placed; the others keep their layout values.
    virtual int flattenLoop(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                            const std::vector<int>& loop, std::vector<Point2>& layout, bool useGivenLayout,
                            bool smoothOnce) = 0;
    // Points with normals (all components at most 1e-14: absent) and their
    // neighbour lists; ids (null: all) are the points clustered.
    virtual int execute(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                        const std::vector<std::vector<int>>& neighbours, std::vector<Point2>& layout,
                        const std::vector<int>* ids, bool useGivenLayout) = 0;
};

} // namespace Facetta
