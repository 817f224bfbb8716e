// The display's exports for model display data and the display history,
// reached by name through the display interface library's forwarders.
#include <string>

#include <chromat/MaterialManagerI.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <panelport/Panelport.h>

#include "core/DisplayState.h"
#include "core/ViewDrawingScope.h"
#include "model/DisplayDataHooks.h"
#include "model/DisplayPartStack.h"
#include "model/GlBuffers.h"
#include "model/HistoryCapacity.h"
#include "model/ModelDisplayData.h"
#include "model/PartDraw.h"

DisplayDataHooks& displayDataHooks()
{
    static DisplayDataHooks hooks;
    return hooks;
}

namespace {

template <class Hook, class... Args>
void runHook(const Hook& hook, Args... args)
{
    if (hook)
        hook(args...);
}

// Posts "draw" when the entry is left by any path.
struct DrawOnExit {
    ~DrawOnExit() { postEvent("Glyphview", "draw", ""); }
};

void reportMissingMaterial(int id)
{
    outputMessage("!Get material error. id =" + std::to_string(id));
}

} // namespace

bool setDisplayDataPolyHedron(Ioxen::CDAOPolyHedronI* model, int flags,
                              const stagefw::display::StageDisplayOption* option)
{
    // Buffers, textures and lights are made (and released parts' buffers
    // deleted) in the view's context.
    ViewDrawingScope scope;
    DisplayPartStack& stack = displayPartStack();
    if (!model && (flags & kDisplayExtraPart)) {
        stack.setExtraPart(nullptr);
        return true;
    }
    DisplayDataHooks& hooks = displayDataHooks();
    runHook(hooks.onDisplayDataChange);
    runHook(hooks.invalidateFrame);
    DrawOnExit drawOnExit;
    if (!prepareHistoryForDisplayData(stack, flags))
        return true;
    if (!model)
        return true; // nothing to show; the history step above still applies

    float box[6];
    std::int64_t faceCount = 0;
    std::unique_ptr<PartDraw> part = buildModelPart(*model, Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(),
                                                    reportMissingMaterial, box, &faceCount);
    PartDraw* installed = part.release();
    installDisplayPart(stack, installed, flags, viewSize().viewMode, true);
    if (!(flags & (kDisplayLivePreview | kDisplayExtraPart)))
        runHook(hooks.carryPersistentShapeLists, true);
    installed->setSourceData(static_cast<std::uint64_t>(faceCount), nullptr, nullptr, nullptr);
    installed->setBounds(box, box + 3);
    if (GlBuffers::contextCurrent())
        installed->setupLights();
    if (flags & kDisplayNewModel) {
        installed->fitView(displayState().camera, &displayState().extraViewVolumes, nullptr);
        const double boxD[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
        double tolerance = 0;
        if (modelTolerance(boxD, tolerance) == 0)
            runHook(hooks.setBrushRadius, static_cast<float>(tolerance) * 10000.0f);
    }
    runHook(hooks.onDisplayDataChange);
    if (option != nullptr) {
        installed->caption = option->getCaption();
        installed->comparisonCaption = toNarrowString(option->getComparisonCaption());
    }
    runHook(hooks.reapplyViewport);
    return true;
}

void setDisplayDataSTL(const std::wstring&, std::uint64_t triangleCount, const float* normals, const float* vertices,
                       const float* colors, std::uint64_t coarseCount, const float* coarseNormals,
                       const float* coarseVertices, const float* boxMin, const float* boxMax, unsigned flags,
                       const stagefw::display::StageDisplayOption* option)
{
    ViewDrawingScope scope;
    DisplayPartStack& stack = displayPartStack();
    DisplayDataHooks& hooks = displayDataHooks();
    runHook(hooks.onDisplayDataChange);
    DrawOnExit drawOnExit;
    const int f = static_cast<int>(flags);
    if (!prepareHistoryForDisplayData(stack, f))
        return;
    if (!vertices || !normals || !boxMin || !boxMax)
        return; // no triangle data: nothing to build
    std::unique_ptr<PartDraw> part = buildTrianglePart(triangleCount, normals, vertices, colors, coarseCount,
                                                       coarseNormals, coarseVertices, boxMin, boxMax);
    PartDraw* installed = part.release();
    installDisplayPart(stack, installed, f, viewSize().viewMode, false);
    if (!(f & kDisplayLivePreview))
        runHook(hooks.carryPersistentShapeLists, true);
    installed->setSourceData(triangleCount, colors, normals, vertices);
    installed->setBounds(boxMin, boxMax);
    if (GlBuffers::contextCurrent())
        installed->setupLights();
    if (f & kDisplayNewModel)
        installed->fitView(displayState().camera, &displayState().extraViewVolumes, nullptr);
    if (option != nullptr)
        installed->caption = option->getCaption();
    runHook(hooks.reapplyViewport);
}

void undoDisplay(bool)
{
    DisplayPartStack& stack = displayPartStack();
    DisplayDataHooks& hooks = displayDataHooks();
    if (stack.canUndo()) {
        runHook(hooks.carryPersistentShapeLists, false);
        stack.undo();
    }
    runHook(hooks.resetSubController);
    postEvent("Glyphview", "draw", "");
}

void redoDisplay(bool)
{
    DisplayPartStack& stack = displayPartStack();
    DisplayDataHooks& hooks = displayDataHooks();
    if (stack.canRedo()) {
        stack.redo();
        runHook(hooks.carryPersistentShapeLists, true);
    }
    runHook(hooks.resetSubController);
    postEvent("Glyphview", "draw", "");
}

void initDisplayHistory(int mode)
{
    // Mode 2 measures the capacity once for this request; the model and
    // memento histories take the same value (getUndoCapacity).
    ViewDrawingScope scope; // released parts delete their buffers
    DisplayPartStack& stack = displayPartStack();
    stack.reset(mode, mode == 2 ? recomputeHistoryCapacity() : stack.capacity);
}
