#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/TessellationEdgeDataS.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

class SandBox;

namespace Arbex {

class TplEdgeI;
class TplFaceI;
class TplShellI;

// Turns topology into polygon data: an edge into a polyline, a face into a
// triangle mesh over its parameter domain, a shell into one mesh whose faces
// share the points of their bundled edges.
//
// The setters of doubles refuse values that are not positive (false, old
// value kept). Outputs are emptied first unless append is set; in append
// mode a failing call cuts every given list (optional ones and the record
// included) back to what it held on entry. Statuses: 0; 5 some shell faces
// failed and were left out; -1 a shell call made no triangle; -101 the
// shell call with uv triangles failed on every face it tried; -50 a
// geometric step failed; -98/-99 scratch give-back/request failures; -103
// missing geometry; the negative status of a failing step otherwise.
class ARBEX_EXPORT TplTessellatorI {
public:
    using Point2 = Numerix::PointT<double, 2>;
    using Point3 = Numerix::PointT<double, 3>;
    using Triangle = Numerix::PolygonT<int, 3>;

    virtual ~TplTessellatorI();

    virtual bool setPointTolerance(double tolerance) = 0;
    virtual bool setFaceTolerance(double tolerance) = 0;
    virtual bool setEdgeTolerance(double tolerance) = 0;
    // 1 deviation only, 2 equal pitch, 3 maximum pitch; others act as 1.
    virtual void setSplitMode(int mode) = 0;
    virtual bool setPitch(double pitch) = 0;
    // Per-face pitches (face id -> pitch); entries that are not positive are
    // kept but never used.
    virtual bool setFacePitches(const std::unordered_map<int, double>& pitches) = 0;
    virtual void setMergeByDistance(bool merge) = 0;

    // The edge's curve over its range in its own sense, at the default pitch.
    virtual int tessellateEdge(TplEdgeI& edge, std::vector<Point3>& points, std::vector<double>& parameters,
                               void* reserved, bool append) = 0;
    // The shell with uv triangles: uvTriangles refer to each face's own copy
    // of a shared boundary point, triangles to its shell-wide representative.
    virtual int execute(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                        std::vector<Triangle>& triangles, std::vector<Triangle>& uvTriangles,
                        std::vector<int>* pointOwnerIds, std::vector<int>* triangleFaceIds,
                        TessellationEdgeDataS* record, SandBox* sandbox, bool append) = 0;
    virtual int execute(TplShellI& shell, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                        std::vector<Triangle>& triangles, std::vector<int>* pointOwnerIds,
                        std::vector<int>* triangleFaceIds, TessellationEdgeDataS* record, SandBox* sandbox,
                        bool append) = 0;
    virtual int execute(TplFaceI& face, std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                        std::vector<Triangle>& triangles, TessellationEdgeDataS* record, SandBox* sandbox,
                        bool append) = 0;

    // The settings as held.
    virtual double getPointTolerance() const = 0;
    virtual double getFaceTolerance() const = 0;
    virtual double getEdgeTolerance() const = 0;
    virtual int getSplitMode() const = 0;
    virtual double getPitch() const = 0;
    virtual const std::unordered_map<int, double>& getFacePitches() const = 0;
    virtual bool getMergeByDistance() const = 0;

    // Defaults: point tolerance 0.01, face tolerance 0.1, edge tolerance
    // 0.01, split mode 1, pitch 5, no per-face pitches, no merge by
    // distance. Null when it cannot be made.
    static std::unique_ptr<TplTessellatorI> create();
};

} // namespace Arbex
