#include "view/SubController.h"

#include "core/DisplayState.h"
#include "gl/GlUtil.h"
#include "view/StandardViewController.h"

#include <memory>

namespace {

std::unique_ptr<SubController>& controllerSlot()
{
    static std::unique_ptr<SubController> controller = std::make_unique<RegonSubController>();
    return controller;
}

} // namespace

SubController* currentSubController()
{
    return controllerSlot().get();
}

void setCurrentSubController(SubController* controller)
{
    controllerSlot().reset(controller);
}

SubController* releaseCurrentSubController()
{
    return controllerSlot().release();
}

PickRay computePickRay(int x, int y)
{
    PickRay ray;
    const int wy = viewSize().height - y;
    unprojectScreenPoint(x, wy, ray.depth, ray.surface, true);
    float nearDepth = 0.0f;
    unprojectScreenPoint(x, wy, nearDepth, ray.nearPoint, false);
    float farDepth = 1.0f;
    unprojectScreenPoint(x, wy, farDepth, ray.farPoint, false);
    return ray;
}

bool SubController::onWheel(DisplayState& state, BaseDraw*, char letter, int delta, int, int, bool, bool,
                            const PickRay&)
{
    if (letter == 'W') {
        regionOutlineShown() = false;
        state.camera.wheelZoom(delta / 5);
    } else if (letter == 'w') {
        regionOutlineShown() = false;
        state.camera.moveClipPlane(delta / 12);
    } else {
        return true;
    }
    markViewUpdate();
    return true;
}
