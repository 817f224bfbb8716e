#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <facetta/FaceAttributeU.h>

namespace Chromat {
class MaterialManagerI;
}
namespace Facetta {
class PolyHedronI;
}
namespace Ioxen {
class CDAOPolyHedronI;
}
namespace DrawTools {
class ElementContainerIF;
class MaterialSelectorIF;
} // namespace DrawTools

class DisplayPartStack;
class OctreeNode3;
class PartDraw;

// Flags of the display data entries.
enum DisplayDataFlags : int {
    kDisplayLivePreview = 0x2,
    kDisplayCommit = 0x4,
    kDisplayDropOnly = 0x8,
    kDisplayNewModel = 0x10,
    kDisplayExtraPart = 0x20,
};

// Faces grouped by material id (face attribute 10002), groups in the order of
// their first face; without the attribute one group of every effective face
// with id -1.
void groupFacesByMaterial(const Facetta::PolyHedronI& mesh, std::vector<std::vector<std::int32_t>>& groups,
                          std::vector<Facetta::FaceAttributeU>& values);

// Box of the vertices that belong to faces, widened on each axis by 2 % of
// its extent (a flat axis takes the largest margin of the others). Models of
// more than 1,500,000 faces also yield sampled vertices for a quick first
// picture. box: minimum then maximum.
void modelDisplayBox(const Facetta::PolyHedronI& mesh, std::int64_t faceCount, double* box,
                     std::vector<float>& samples);

// 10 to the power floor(log10 s) - 5, s the largest extent of the box; -1
// (tolerance unchanged) for a box below 1e-14.
int modelTolerance(const double* box, double& tolerance);

// Reports a material id the registry does not know (the group is then drawn
// with the standard selector).
using MissingMaterialReporter = std::function<void(int id)>;

// One group's selector and one container per node of its tree; the node's
// picking mesh comes from its container.
int buildGroupContainers(std::vector<DrawTools::ElementContainerIF*>& list, Chromat::MaterialManagerI& materials,
                         const Ioxen::CDAOPolyHedronI& model, const Facetta::FaceAttributeU& value, OctreeNode3& root,
                         DrawTools::MaterialSelectorIF*& selector, const MissingMaterialReporter& reportMissing);

// The new display part of a model: groups, box, one octree per group, the
// containers and selectors. Prints the timing lines and the node count.
// boxOut: the part's float box.
std::unique_ptr<PartDraw> buildModelPart(const Ioxen::CDAOPolyHedronI& model, Chromat::MaterialManagerI& materials,
                                         const MissingMaterialReporter& reportMissing, float* boxOut,
                                         std::int64_t* faceCountOut);

// The new display part of packed triangle data (nine floats per triangle);
// the coarse set, when smaller, becomes the lead container and must outlive
// the part.
std::unique_ptr<PartDraw> buildTrianglePart(std::uint64_t triangleCount, const float* normals, const float* vertices,
                                            const float* colours, std::uint64_t coarseCount, const float* coarseNormals,
                                            const float* coarseVertices, const float* boxMin, const float* boxMax);

// The temporary-entry handling before a build. False when the call ends
// here (drop only).
bool prepareHistoryForDisplayData(DisplayPartStack& stack, int flags);
// Puts the part into the history (or the extra slot) and gives it the view
// mode of the part shown before it, or viewMode when there is none.
void installDisplayPart(DisplayPartStack& stack, PartDraw* part, int flags, int viewMode, bool extraAllowed);
