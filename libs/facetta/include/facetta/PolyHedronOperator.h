#pragma once

#include <facetta/FacettaExport.h>

#include <facetta/FaceAttributeU.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <map>
#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLoopI;
struct SubPolyS;

// Static mesh queries and operations; the class holds no state.
class FACETTA_EXPORT PolyHedronOperator {
public:
    PolyHedronOperator& operator=(const PolyHedronOperator&) { return *this; }
    PolyHedronOperator& operator=(PolyHedronOperator&&) { return *this; }

    // Box of the vertices used by the effective faces; the inverted empty box
    // (minimum +max double, maximum -max double) for a mesh without faces. Always 0.
    static int getBoundaryBox(const PolyHedronI& mesh, Numerix::AABBT<double, 3>& box);
    // The same with, per axis, the vertex at the minimum and at the maximum
    // (smallest id on ties; untouched for a mesh without faces).
    static int getBoundaryBox(const PolyHedronI& mesh, Numerix::AABBT<double, 3>& box, std::int32_t* minimumVertices,
                              std::int32_t* maximumVertices);
    // Box of the listed faces' vertices: 0, or -1 (box unchanged).
    static int getBoundaryBox(const SubPolyS& subPoly, Numerix::AABBT<double, 3>& box);
    // Box of a loop's vertices: 0, -1 without mesh or for an unreadable vertex, -9 for an empty loop.
    static int getBoundaryBox(const PolyLoopI& loop, Numerix::AABBT<double, 3>& box);

    // Five decimal orders below the leading order of the model size: 0, or -19
    // (output unchanged) for a size below 1e-14.
    static int getModelTolerance(const Numerix::AABBT<double, 3>& box, double& tolerance);
    // As above from the mesh's box; 1e-14 when the size is below 1e-14.
    static double getModelTolerance(const PolyHedronI& mesh);
    static int getModelTolerance(double modelSize, double& tolerance);

    // Vertices whose mean offset to their 1-ring along the area-weighted normal
    // exceeds the threshold, by score. 0 some scored, 1 none, -1 empty
    // coordinates, -9 a neighbourhood query failed.
    static int computeSpikeScores(const PolyHedronI& mesh, double threshold,
                                  std::vector<Numerix::PointT<double, 3>> coordinates,
                                  std::multimap<double, std::int32_t>& scores);

    // Faces grouped by the first 32 bits of a face attribute (only the material
    // attribute 10002 is accepted); groups in the order their first face is met,
    // values (when asked) the whole value of each group's first face.
    // 0, -1 attribute not enabled, -13 another attribute, or a failed read's status.
    static int groupFaces(const std::vector<std::int32_t>& faceIds, const PolyHedronI& mesh,
                          EFaceAttributeID attributeId, std::vector<std::vector<std::int32_t>>& groups,
                          std::vector<FaceAttributeU>* values);
    // The same over the effective faces in ascending id order.
    static int groupFaces(const PolyHedronI& mesh, EFaceAttributeID attributeId,
                          std::vector<std::vector<std::int32_t>>& groups, std::vector<FaceAttributeU>* values);

    // Fills the hole bounded by loop (its ids taken on mesh) with new faces;
    // reverse flips the loop first. 0 filled, 2 filled with incomplete attribute
    // transfer, 256 aborted, -9 the filler failed, -10 no filler.
    static int fillHole(PolyHedronI* mesh, const PolyLoopI* loop, bool reverse, bool remesh, bool fair,
                        std::vector<std::int32_t>* newFaces, double targetLength);
};

} // namespace Facetta
