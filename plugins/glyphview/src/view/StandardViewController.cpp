#include "view/StandardViewController.h"

#include "core/DisplayState.h"
#include "gl/GlUtil.h"
#include "model/BaseDraw.h"
#include "model/DisplayPartStack.h"
#include "model/PartDraw.h"
#include "scene/SceneDrawing.h"
#include "view/SubController.h"
#include "interaction/DragSubController.h"
#include "interaction/EventListeners.h"
#include "interaction/LoopSubControllers.h"
#include "interaction/SphereBrush.h"

#include <glyphport/StageEventRegionIF.h>
#include <panelport/Panelport.h>

#include <algorithm>
#include <string>

namespace {

// One process-wide flag per tag, false at start.
template <int Tag>
bool& controllerFlag()
{
    static bool flag = false;
    return flag;
}

// x within its pane: the right pane of two starts at the pane width.
int paneX(int x, int reference, int pw)
{
    return (paneCount() == 2 && reference > pw) ? x - pw : x;
}

int clampRow(int y)
{
    return std::clamp(y, 1, std::max(1, viewSize().height - 1));
}

// Start of a pan (3) or rotation (1) drag.
void beginDrag(int trackMode, bool& dragging, int x, int y)
{
    if (SubController* controller = currentSubController())
        controller->onViewChange();
    ViewCamera& camera = displayState().camera;
    camera.setTrackMode(trackMode);
    camera.trackTo(paneX(x, x, paneWidth()), y);
    dragging = true;
}

void anchorDrag(int x, int y, int cursor)
{
    dragAnchor()[0] = x;
    dragAnchor()[1] = y;
    setViewCursorMode(cursor, cursor, cursor);
    markViewUpdate();
}

void endDrag(bool& dragging, bool rotation)
{
    if (SubController* controller = currentSubController())
        controller->onViewChange();
    ViewCamera& camera = displayState().camera;
    camera.endTracking();
    dragging = false;
    if (rotation)
        camera.endRotation();
    anchorDrag(0, 0, 0);
}

// The pointer confined to the pane and, with Shift, to the region's guide.
void guidedPoint(bool shift, int& x, int& y)
{
    StandardViewController::clampToPane(x, y);
    if (regionListenerActive() && shift) {
        std::vector<float>& guide = displayState().regionListener->getWindowPoints();
        StandardViewController::snapToGuide(displayState().regionListener->getCurrentType(), guide.data(),
                                            static_cast<int>(guide.size()), x, y);
    }
}

} // namespace

bool& regionDragging()
{
    return controllerFlag<0>();
}

bool& panDragging()
{
    return controllerFlag<1>();
}

bool& rotateDragging()
{
    return controllerFlag<2>();
}

bool& regionOutlineShown()
{
    return controllerFlag<3>();
}

bool& viewUpdateEnabled()
{
    return controllerFlag<4>();
}

bool& viewUpdatePending()
{
    return controllerFlag<5>();
}

int* dragAnchor()
{
    static int point[2] = {0, 0};
    return point;
}

int* lastMovePoint()
{
    static int point[2] = {-1, -1};
    return point;
}

void markViewUpdate()
{
    if (viewUpdateEnabled())
        viewUpdatePending() = true;
}

void postViewUpdate()
{
    if (viewUpdatePending()) {
        const DisplayState& state = displayState();
        const std::string target = toNarrowString(state.ownerTarget);
        const std::string command = toNarrowString(state.ownerCommand) + ".viewupdate";
        postEvent(target.c_str(), command.c_str(), "");
    }
    viewUpdatePending() = false;
}

int currentPaneOffset(int pane, int paneWidth)
{
    return (pane == 0 && paneCount() == 2) ? paneWidth : 0;
}

void applyViewmode(int code)
{
    DisplayPartStack& stack = displayPartStack();
    BaseDraw* current = stack.current();
    const int before = current != nullptr ? current->getViewMode() : 0;
    int& word = viewSize().viewMode;
    if (code == -1 || code == -3)
        word |= 0x800;
    else if (code == -2)
        word &= ~0x800;
    else
        word = code | (word & 0x800);
    stack.forEachPart([code](BaseDraw* part) {
        if (auto* draw = dynamic_cast<PartDraw*>(part))
            draw->update(code);
    });
    if (((code ^ before) & 0x100) != 0 && regionListenerActive())
        displayState().regionListener->clear();
    if (SubController* controller = currentSubController())
        controller->onViewChange();
}

void StandardViewController::preparePane()
{
    const int pw = paneWidth();
    const int width = viewSize().width;
    const int height = viewSize().height;
    const int mode = viewSize().viewMode;
    ViewCamera& camera = displayState().camera;
    camera.setupProjection(width - pw, 0, pw - 1, height);
    camera.applyView(currentPaneOffset(0, pw), 0, pw, height, (mode & 0x400) != 0, (mode & 0x1000) != 0, true);
    camera.pushModelMatrix(false, true);
}

void StandardViewController::clampToPane(int& x, int& y)
{
    const int width = viewSize().width;
    const int pw = paneWidth();
    x = std::clamp(x, width - pw + 1, std::max(width - pw + 1, width - 1));
    y = clampRow(y);
}

void StandardViewController::snapToGuide(int type, const float* guide, int guideFloats, int& x, int& y)
{
    int i = -1;
    if (type == 4 && regionDragging() && guideFloats >= 2)
        i = 0;
    else if (type == 16 && guideFloats >= 4)
        i = guideFloats - 4;
    if (i < 0)
        return;
    const int gx = static_cast<int>(guide[i]);
    const int gy = static_cast<int>(guide[i + 1]);
    if (std::abs(gy - y) >= std::abs(gx - x))
        x = gx;
    else
        y = gy;
}

bool StandardViewController::onMouseButton(char button, int action, int x, int y, bool shift, bool control)
{
    BaseDraw* part = displayPartStack().current();
    if (part == nullptr)
        return true;
    preparePane();
    postEvent("Glyphview", "setView", "RS");
    bool result = false;
    const char a = static_cast<char>(action);
    switch (button) {
    case 'L':
        if (a == 'D' || a == 'W')
            onLeftButton(a, x, y, shift, control, part);
        else if (a == 'U')
            result = onLeftButton('U', x, y, shift, control, part);
        break;
    case 'M':
        if (a == 'D')
            onMiddleButton('D', x, y, shift, control, part);
        else if (a == 'U' || a == 'L')
            onMiddleButton('U', x, y, shift, control, part);
        break;
    case 'R':
        if (a == 'D')
            onRightButton('D', x, y, shift, control, part);
        else if (a == 'U' || a == 'L')
            result = onRightButton('U', x, y, shift, control, part);
        break;
    case 'W':
    case 'w':
        if (onWheel(button, action, x, y, shift, control, part)) {
            result = true;
            displayState().progressiveActive = false;
        }
        break;
    default:
        break;
    }
    return result;
}

bool StandardViewController::onMouseMove(int x, int y, bool shift, bool control)
{
    int* last = lastMovePoint();
    if (last[0] == x && last[1] == y)
        return false;
    last[0] = x;
    last[1] = y;
    BaseDraw* part = displayPartStack().current();
    if (part == nullptr)
        return true;
    preparePane();
    const bool region = regionDragging();
    const bool pan = panDragging();
    const bool rotate = rotateDragging();
    if (region && !pan && !rotate)
        return onLeftButton('M', x, y, shift, control, part);
    if (pan && !region && !rotate)
        return onMiddleButton('M', x, y, shift, control, part);
    if (rotate && !region && !pan)
        return onRightButton('M', x, y, shift, control, part);
    onHover(x, y, shift, control, part);
    return false;
}

bool StandardViewController::onLeftButton(char action, int x, int y, bool shift, bool control, BaseDraw* part)
{
    if (part == nullptr)
        return false;
    if (control && !regionDragging())
        return onMiddleButton(action, x, y, shift, false, part);
    if (panDragging())
        onMiddleButton('U', x, y, shift, false, part);
    SubController* controller = currentSubController();
    DisplayState& state = displayState();
    switch (action) {
    case 'D': {
        if ((paneCount() != 1 && x < viewSize().width / 2) || state.commandRunning)
            return false;
        regionDragging() = true;
        if (controller != nullptr && controller->kind >= 0 && controller->kind <= 2) {
            // A shape of a move listener under the cursor starts a drag.
            auto drag = std::make_unique<DragSubController>(&moveListeners());
            if (drag->grabAt(state, part, x, y)) {
                suspendedSubControllers().push_back(releaseCurrentSubController());
                setCurrentSubController(drag.release());
                return false;
            }
        }
        const PickRay ray = computePickRay(x, y);
        if (controller != nullptr)
            controller->onButtonDown(state, part, x, y, ray);
        return false;
    }
    case 'M': {
        int cx = x;
        int cy = y;
        guidedPoint(shift, cx, cy);
        const PickRay ray = computePickRay(cx, cy);
        if (controller != nullptr)
            controller->onDrag(state, part, cx, cy, ray);
        return false;
    }
    case 'U': {
        if (!regionDragging())
            return false;
        const int cy = clampRow(y);
        const PickRay ray = computePickRay(x, cy);
        bool result = false;
        if (controller != nullptr) {
            result = controller->kind == 5;
            const int answer = controller->onButtonUp(state, part, x, cy, ray, shift);
            std::vector<SubController*>& suspended = suspendedSubControllers();
            if (controller->kind == 1 && answer == 1 && !suspended.empty()) {
                SubController* below = suspended.back();
                suspended.pop_back();
                setCurrentSubController(below);
            }
        }
        regionDragging() = false;
        return result;
    }
    case 'W': {
        const int cy = clampRow(y);
        const PickRay ray = computePickRay(x, cy);
        if (controller != nullptr)
            controller->onDoubleClick(state, part, x, cy, ray); // the ray under the cursor, in either pane
        return false;
    }
    default:
        return false;
    }
}

bool StandardViewController::onMiddleButton(char action, int x, int y, bool, bool, BaseDraw* part)
{
    if (part == nullptr)
        return false;
    const int pw = paneWidth();
    ViewCamera& camera = displayState().camera;
    int* anchor = dragAnchor();
    switch (action) {
    case 'D':
        beginDrag(3, panDragging(), x, y);
        anchorDrag(x, y, 338);
        return false;
    case 'M': {
        const int dx = x - anchor[0];
        const int dy = y - anchor[1];
        camera.panBy(static_cast<float>(dx) / static_cast<float>(pw),
                     -static_cast<float>(dy) / static_cast<float>(std::max(1, viewSize().height)));
        anchor[0] = x;
        anchor[1] = y;
        if (!camera.trackTo(paneX(x, anchor[0], pw), y)) {
            markViewUpdate();
            return false;
        }
        part->markStarted();
        markViewUpdate();
        return true;
    }
    case 'U':
        endDrag(panDragging(), false);
        return false;
    default:
        return false;
    }
}

bool StandardViewController::onRightButton(char action, int x, int y, bool, bool, BaseDraw* part)
{
    if (part == nullptr)
        return false;
    const int pw = paneWidth();
    const int height = viewSize().height;
    ViewCamera& camera = displayState().camera;
    switch (action) {
    case 'D': {
        beginDrag(1, rotateDragging(), x, y);
        const int mode = part->getViewMode();
        const float farDepth =
            static_cast<float>(camera.distanceToDepth((mode & 0x400) ? camera.distance : camera.nearDistance));
        const float depth = readDepthAt(x, height - y);
        float p[3];
        float readDepth = depth;
        unprojectScreenPoint(x, height - y, readDepth, p, false);
        float q[3];
        float qDepth = farDepth;
        unprojectScreenPoint(x, height - y, qDepth, q, false);
        float plane[6];
        const float* clip = nullptr;
        if (mode & 0x400) {
            std::copy(camera.clipPlanePoint, camera.clipPlanePoint + 3, plane);
            std::copy(camera.clipPlaneNormal, camera.clipPlaneNormal + 3, plane + 3);
            clip = plane;
        }
        std::vector<std::uint32_t> hits;
        float hitPoint[3];
        const bool hit = part->pickNearest(q, p, hits, clip, hitPoint);
        if (hit && depth < 1.0f) {
            camera.setPinPoint(p[0], p[1], p[2]);
            camera.setPivotScreen(depth, static_cast<float>(paneX(x, x, pw)) / static_cast<float>(pw),
                                  1.0f - static_cast<float>(y) / static_cast<float>(std::max(1, height)),
                                  (mode & 0x100) == 0);
        }
        anchorDrag(x, y, 351);
        return false;
    }
    case 'M':
        if (camera.trackTo(paneX(x, dragAnchor()[0], pw), y)) {
            part->markStarted();
            markViewUpdate();
            return true;
        }
        return false;
    case 'U':
        endDrag(rotateDragging(), true);
        return false;
    default:
        return false;
    }
}

void StandardViewController::onHover(int x, int y, bool shift, bool, BaseDraw* part)
{
    if (!regionListenerActive())
        return;
    guidedPoint(shift, x, y);
    const PickRay ray = computePickRay(x, y);
    if (SubController* controller = currentSubController())
        controller->onHover(displayState(), part, x, y, ray);
}

bool StandardViewController::onWheel(char letter, int delta, int x, int y, bool shift, bool control, BaseDraw* part)
{
    clampToPane(x, y);
    const PickRay ray = computePickRay(x, y);
    DisplayState& state = displayState();
    if (SubController* controller = currentSubController())
        return controller->onWheel(state, part, letter, delta, x, y, shift, control, ray);
    SubController base;
    return base.onWheel(state, part, letter, delta, x, y, shift, control, ray);
}

bool StandardViewController::OnChangeMode(int type)
{
    if (regionListenerActive())
        displayState().regionListener->setCurrentType(type);
    if (SubController* controller = currentSubController())
        controller->onViewChange();
    SubController* next = nullptr;
    if (type == 16)
        next = new ClickLineSubController();
    else if (type == 32)
        next = new SphereSubController();
    else if (type == 64)
        next = new D3loopSubControllerC();
    else
        next = new RegonSubController();
    setCurrentSubController(next);
    postEvent("Glyphview", "draw", "");
    return true;
}
