#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

class PolyHedronI;

// Static measurements on a mesh that need no state of their own.
class FACETTA_EXPORT PolyMeasurementOperator {
public:
    // The polylines along which the linearly interpolated vertex field equals
    // the level. values is indexed by vertex id; each face is cut as the
    // triangle of its first three vertices, and an edge lying wholly on the
    // level is drawn once however many faces share it. Closed polylines end
    // with the point they begin with.
    // 0 with polylines; -19 when the level meets no face; -20 when values has
    // no entry for a vertex that a face uses; -9 when the pieces cannot be
    // chained; a failing face listing passes its status up. On failure
    // polylines is left empty.
    static int getIsolines(PolyHedronI& mesh, const std::vector<double>& values, double level,
                           std::vector<std::vector<Numerix::PointT<double, 3>>>& polylines);
};

} // namespace Facetta
