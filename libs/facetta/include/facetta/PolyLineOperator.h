#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <numerix/EDirection.h>

#include <cstdint>
#include <vector>

class ResultPointContainerI;
class SandBox;

namespace Numerix {
struct AreaS;
}

namespace Facetta {

class PolyLineI;

// Static polyline algorithms: chaining and joining at shared ends, and the
// crossings and division of 2D polylines. Inputs are never changed; every
// polyline handed out is owned by the caller.
class FACETTA_EXPORT PolyLineOperator {
public:
    // Orders the lines into chains whose ends meet within the tolerance.
    static int alignmentPolyLinesByConnectPoint(const std::vector<PolyLineI*>& lines, double tolerance,
                                                std::vector<std::vector<PolyLineI*>>& chains,
                                                std::vector<std::vector<Numerix::EDirection>>& directions,
                                                std::vector<bool>& closed);
    // One new polyline per chain.
    static int joinPolyLinesByConnectPoint(const std::vector<PolyLineI*>& lines, double tolerance,
                                           std::vector<PolyLineI*>& joined);
    // Vertex sequences through vertices of exactly two edges; branch vertices
    // and loose ends end chains.
    static void connectEdgesBySharedVertices(const std::vector<PolyEdgeS>& edges,
                                             std::vector<std::vector<std::int32_t>>& chains);

    // Distances from start of the crossings of the segment with the area boundary.
    static int getIntersectionPointsFrom2DSegmentAndArea(const double* start, const double* end,
                                                         const Numerix::AreaS& area, double tolerance,
                                                         std::vector<double>& distances, SandBox* sandBox);
    static int getIntersectionPointsFrom2DPolyLineAndArea(const PolyLineI& line, const Numerix::AreaS& area,
                                                          double tolerance, ResultPointContainerI& crossings,
                                                          SandBox* sandBox);
    static int getIntersectionPointsFrom2DPolyLines(const PolyLineI& lineA, const PolyLineI& lineB, double tolerance,
                                                    ResultPointContainerI& crossingsA,
                                                    ResultPointContainerI* crossingsB, SandBox* sandBox);
    static int divide2DPolyLinesByIntersectionPoints(const PolyLineI& lineA, const PolyLineI& lineB, double tolerance,
                                                     std::vector<PolyLineI*>& piecesA,
                                                     std::vector<PolyLineI*>& piecesB,
                                                     ResultPointContainerI* crossingsA,
                                                     ResultPointContainerI* crossingsB, SandBox* sandBox);
    static int divide2DPolyLinesByAreaInterfere(const PolyLineI& line, const Numerix::AreaS& area, double tolerance,
                                                std::vector<PolyLineI*>& pieces, std::vector<bool>& inside,
                                                ResultPointContainerI* crossings, SandBox* sandBox);
};

} // namespace Facetta
