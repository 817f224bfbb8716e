#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/BaseDraw.h"

class OctreeNode3;

namespace DrawTools {
class ElementContainerIF;
class MaterialSelectorIF;
class VertexColorContainer;
} // namespace DrawTools

// Draws one element container with one selector (the scene's per-container
// driver): flags, container, selector, the part's four stream buffers.
using ContainerDrawFunction =
    std::function<void(int, DrawTools::ElementContainerIF*, DrawTools::MaterialSelectorIF*, const unsigned*)>;
// The driver parts use; by default drawContainer below. The scene may set its own.
ContainerDrawFunction& containerDrawFunction();
// The documented order: selector begin; container init (on false: selector
// end, done); for each enabled pass (points 4, wire 2, faces 1) the
// selector's pass set-up and the container's draw; container finish;
// selector end.
void drawContainer(int flags, DrawTools::ElementContainerIF* container, DrawTools::MaterialSelectorIF* selector,
                   const unsigned* shared);
// Paints the background over the colour buffer after the lead container
// (the depth it wrote stays for the occlusion tests). Set by the scene.
std::function<void()>& backgroundPainter();

// The concrete display part: the element containers and material selectors
// built from one model state, the picking octrees over them, the preview
// parts of a running command, and its progressive drawing. Owns all of them.
class PartDraw : public BaseDraw {
public:
    struct DrawRecord {
        DrawTools::ElementContainerIF* container;
        float distance;
        DrawTools::MaterialSelectorIF* selector;
        // The container when it runs an occlusion test, else none.
        DrawTools::VertexColorContainer* tested = nullptr;
    };

    // Generates the stream buffers when a GL context is current.
    PartDraw();
    ~PartDraw() override;

    bool prepareDrawing() override;
    void setViewportSize(int width, int height) override;
    void setupLights() override;
    bool drawStep() override;
    bool pickNearest(const float* a, const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                     float* hitPoint) override;
    bool pickEach(const float* a, const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                  float* hitPoint) override;
    bool getTriangle(std::uint32_t index, float* out) const override;

    // roots are owned by the part from now on; nodes lists every node of
    // every root (for the containers' use), not owned separately.
    virtual void setPickData(std::vector<OctreeNode3*> roots, std::vector<OctreeNode3*> nodes,
                             const float* triangleArray);
    virtual void takeSelectors(std::vector<DrawTools::MaterialSelectorIF*>& list);
    virtual void addContainer(DrawTools::ElementContainerIF* container);
    virtual bool drawPreview();

    void update(int mode);
    // Replaces the preview parts (containers, selectors and octree roots,
    // all owned from now on).
    bool updatePreviewPartsImpl(const std::vector<DrawTools::ElementContainerIF*>& newContainers,
                                const std::vector<DrawTools::MaterialSelectorIF*>& newSelectors,
                                const std::vector<OctreeNode3*>& newNodes);

    // Sorts by selector, then distance, then container (no GL): the order of
    // progressive drawing.
    static void sortDrawOrder(std::vector<DrawRecord>& order);

    std::vector<DrawTools::ElementContainerIF*> containers;
    std::vector<DrawTools::MaterialSelectorIF*> selectors;
    std::vector<DrawRecord> drawOrder;
    std::uint64_t nextDrawIndex = 0;
    float stepBudget = 0.1f;
    std::vector<OctreeNode3*> octreeRoots;
    std::vector<OctreeNode3*> octreeNodes;
    const float* triangles = nullptr;
    unsigned sharedBuffers[4] = {0, 0, 0, 0};
    std::vector<DrawTools::ElementContainerIF*> previewContainers;
    std::vector<DrawTools::MaterialSelectorIF*> previewSelectors;
    std::vector<OctreeNode3*> previewNodes;

private:
    void releasePreviewParts();
    // Batched occlusion: draws one record (with a query over the draw when
    // its container is tested), box-tests a batch of records at once and
    // draws those that pass.
    void drawRecord(const DrawRecord& record);
    void testAndDraw(std::vector<std::size_t>& batch);
    bool overBudget(std::uint64_t t0) const;

    // Records box-tested in the current batch, records held back to the end
    // of the frame (hidden last frame), and those of them that passed, still
    // to draw.
    std::vector<std::size_t> batch_;
    std::vector<std::size_t> deferred_;
    std::vector<std::size_t> passed_;
    bool deferredTested_ = false;
};
