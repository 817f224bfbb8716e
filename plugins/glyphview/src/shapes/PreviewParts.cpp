#include "shapes/PreviewParts.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include <GL/gl.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>

#include "core/DisplayState.h"
#include "core/Exports.h"
#include "core/ViewDrawingScope.h"
#include "interaction/EventListeners.h"
#include "model/DisplayPartStack.h"
#include "model/ElementContainerIF.h"
#include "material/MaterialSelectorIF.h"
#include "model/ModelDisplayData.h"
#include "model/OctreeNode3.h"
#include "model/PartDraw.h"
#include "model/ScopedStopwatch.h"
#include "scene/FrameCopy.h"
#include "scene/SceneDrawing.h"
#include "shapes/ShapeDrawing.h"
#include "view/StandardViewController.h"
#include "view/SubController.h"

namespace {

struct PostPreviewOnExit {
    ~PostPreviewOnExit() { postEvent("Glyphview", "updatePreview", ""); }
};

// Box of every effective point (also points without faces), widened by 2 %
// of its extent per axis.
void previewBox(const Facetta::PolyHedronI& mesh, float* box)
{
    double lo[3], hi[3];
    std::fill(lo, lo + 3, std::numeric_limits<double>::max());
    std::fill(hi, hi + 3, -std::numeric_limits<double>::max());
    std::vector<std::int32_t> ids;
    if (const Facetta::PointCloudI* cloud = mesh.getPointCloudI()) {
        cloud->getAllIdOfPoint(ids);
        for (const std::int32_t id : ids) {
            const double* p = cloud->getPointerOfPoint(id);
            if (!p)
                continue;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
    }
    for (int a = 0; a < 3; ++a) {
        if (lo[a] > hi[a])
            lo[a] = hi[a] = 0.0;
        const float margin = static_cast<float>(hi[a] - lo[a]) * 0.02f;
        box[a] = static_cast<float>(lo[a] - margin);
        box[3 + a] = static_cast<float>(hi[a] + margin);
    }
}

} // namespace

GLYPHVIEW_EXPORT bool updatePreviewParts(Ioxen::CDAOPolyHedronI* model)
{
    if (SubController* controller = currentSubController())
        controller->onDisplayDataChange();
    PostPreviewOnExit post;
    ViewDrawingScope scope;
    auto* part = dynamic_cast<PartDraw*>(displayPartStack().current());
    const Facetta::PolyHedronI* mesh = model != nullptr ? model->GetPolyHedron() : nullptr;
    if (part == nullptr || mesh == nullptr)
        return false;
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    groupFacesByMaterial(*mesh, groups, values);
    float box[6];
    {
        ScopedStopwatch stopwatch(" get AABB local");
        previewBox(*mesh, box);
    }
    std::vector<std::unique_ptr<OctreeNode3>> roots;
    for (const auto& group : groups) {
        auto root = std::make_unique<OctreeNode3>(0, box, box + 3);
        auto& list = root->findList(box + 3, box + 3, 0);
        list.insert(list.end(), group.begin(), group.end());
        roots.push_back(std::move(root));
    }
    std::vector<DrawTools::ElementContainerIF*> containers;
    std::vector<DrawTools::MaterialSelectorIF*> selectors;
    try {
        for (std::size_t k = 0; k < groups.size(); ++k) {
            DrawTools::MaterialSelectorIF* selector = nullptr;
            buildGroupContainers(containers, Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(), *model, values[k],
                                 *roots[k], selector,
                                 [](int id) { outputMessage("!Get material error. id =" + std::to_string(id)); });
            selectors.push_back(selector);
        }
    } catch (...) {
        for (auto* c : containers)
            delete c;
        for (auto* s : selectors)
            delete s;
        throw;
    }
    std::vector<OctreeNode3*> nodes;
    for (auto& root : roots)
        nodes.push_back(root.release());
    return part->updatePreviewPartsImpl(containers, selectors, nodes);
}

void drawPreviewParts()
{
    FrameCopy* copy = frameCopy();
    if (copy == nullptr)
        return;
    BaseDraw* current = displayPartStack().current();
    DisplayState& state = displayState();
    const int viewMode = viewSize().viewMode;
    const int n = paneCount();
    glFlush();
    glDrawBuffer(GL_BACK);
    copy->restore(3);
    for (int i = 0; i < n; ++i) {
        setupPane(i, viewMode);
        state.camera.pushModelMatrix(false, true);
        drawAllShapesOfPart(i);
        drawTemporaryShapes(i, state.camera.getScale());
    }
    copy->copyBackToFront();
    glDrawBuffer(GL_FRONT);
    if (viewMode & 0x20) {
        for (int i = 0; i < n; ++i) {
            setupPane(i, viewMode);
            state.camera.pushModelMatrix(false, true);
            drawFrontTexts(i);
        }
        glFlush();
    }
    if (auto* part = dynamic_cast<PartDraw*>(current)) {
        setupPane(0, viewMode);
        state.camera.pushModelMatrix(false, true);
        part->drawPreview();
    }
    if (activeRegionListener() != nullptr)
        if (SubController* controller = currentSubController())
            controller->drawOverlay(state, current);
    const int listTypes[2] = {0, 1};
    drawPaneCaptions(listTypes);
    glFinish();
}
