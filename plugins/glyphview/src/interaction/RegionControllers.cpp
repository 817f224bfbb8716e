// The region sub-controllers: rectangle, lasso, straight and free lines,
// clicks (".locate"), the click polyline, and the helpers the family shares.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/gl.h>

#include <glyphport/Glyphport.h>
#include <glyphport/StageEventRegionIF.h>

#include "core/DisplayState.h"
#include "gl/GlUtil.h"
#include "interaction/EventListeners.h"
#include "interaction/RegionOutline.h"
#include "model/BaseDraw.h"
#include "scene/FrameCopy.h"
#include "scene/SceneDrawing.h"
#include "view/StandardViewController.h"
#include "view/SubController.h"

using stagefw::display::StageEventRegionIF;

namespace {

std::string locateArgument(BaseDraw* part, const PickRay& ray, const float* clipPlane)
{
    std::string argument = formatTwoPoints(ray.nearPoint, ray.surface);
    std::vector<std::uint32_t> faces;
    if (part != nullptr && part->pickNearest(ray.nearPoint, ray.surface, faces, clipPlane, nullptr)) {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (i > 0)
                argument += ",";
            argument += std::to_string(faces[i]);
        }
    }
    return argument;
}

int partViewMode(BaseDraw* part)
{
    return part != nullptr ? part->getViewMode() : 0;
}

} // namespace

bool SubController::drawPreview(DisplayState& state, BaseDraw*, int x, int y)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr)
        return false;
    removeLastWindowPoint(*listener);
    removeLastRegionPoint(*listener);
    state.camera.pushModelMatrix(true, true);
    const PickRay ray = computePickRay(x, y);
    state.camera.pushModelMatrix(false, true);
    addRegionPoint(*listener, ray);
    addWindowPoint(*listener, x, y);
    drawActiveRegionOutline(state, true);
    return true;
}

void drawActiveRegionOutline(DisplayState&, bool restoreFrame, int typeOverride)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr)
        return;
    if (restoreFrame) {
        if (FrameCopy* copy = frameCopy())
            copy->copyBackToFront();
        glDrawBuffer(GL_FRONT);
        glColor3f(0.0f, 0.3f, 1.0f);
    }
    const int type = typeOverride != 0 ? typeOverride : listener->getCurrentType();
    drawRegionOutline(listener->getWindowPoints(), type, viewSize().width, viewSize().height);
    glFlush();
}

bool completeRegion(BaseDraw* part, int height, const PickRay& release, const float* clipPlane)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr)
        return false;
    const int type = listener->getCurrentType();
    if (type != 1 && type != 4 && type != 64)
        addRegionPoint(*listener, release);
    std::vector<std::uint32_t>& faces = listener->getResultList();
    faces.clear();
    const auto& nearPoints = listener->getNearPoints();
    const auto& surfacePoints = listener->getSurfacePoints();
    if (part != nullptr && nearPoints.size() >= 3 && surfacePoints.size() >= 3)
        part->pickNearest(nearPoints.data(), surfacePoints.data(), faces, clipPlane, nullptr);
    const int width = viewSize().width;
    getViewCenterPoint(width, height, listener->getFixedPointA());
    float depth = 1.0f;
    unprojectScreenPoint(width / 2, height - height / 2, depth, listener->getFixedPointB(), false);
    depth = 1.0f;
    unprojectScreenPoint(width / 2, height - height / 4, depth, listener->getFixedPointC(), false);
    listener->setProjectionKind((viewSize().viewMode & 0x100) ? 0 : 1);
    completeRegionOutline(*listener);
    postEventToCommand(".region", "");
    regionOutlineShown() = true;
    return true;
}

void RegonSubController::cancelInteraction()
{
    cancelRegionInteraction();
}

void RegonSubController::drawOverlay(DisplayState& state, BaseDraw*)
{
    if (!regionOutlineShown())
        return;
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr)
        return;
    // A completed rectangle shows through its four corners.
    drawActiveRegionOutline(state, false, listener->getCurrentType() == 1 ? 0x40000000 : 0);
}

void RegonSubController::onButtonDown(DisplayState&, BaseDraw*, int x, int y, const PickRay&)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr || kind == 0)
        return;
    if (listener->getCurrentType() == 4 && listener->getInputState() == 2) {
        lastX = x;
        lastY = y;
        return;
    }
    listener->clear();
    const PickRay ray = computePickRay(x, y);
    addRegionPoint(*listener, ray);
    addWindowPoint(*listener, x, y);
    lastX = x;
    lastY = y;
}

void RegonSubController::onDrag(DisplayState& state, BaseDraw*, int x, int y, const PickRay&)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (!regionDragging() || listener == nullptr || kind == 0)
        return;
    if (std::abs(x - lastX) > 2 || std::abs(y - lastY) > 2) {
        const PickRay ray = computePickRay(x, y);
        addRegionPoint(*listener, ray);
        addWindowPoint(*listener, x, y);
        lastX = x;
        lastY = y;
    }
    drawActiveRegionOutline(state, true);
}

int RegonSubController::onButtonUp(DisplayState&, BaseDraw* part, int x, int y, const PickRay& ray, bool shift)
{
    StageEventRegionIF* listener = activeRegionListener();
    const std::size_t n = listener != nullptr ? listener->getNearPoints().size() : 0;
    const float* clipPlane = activeClipPlane(partViewMode(part));
    if (n > 3 && kind != 0) {
        const PickRay release = computePickRay(x, y);
        const int type = listener->getCurrentType();
        int& inputState = listener->getInputState();
        if (listener->getKeepOpen() != 0 && type == 4 && inputState != 2) {
            addRegionPoint(*listener, release);
            inputState = 2;
            return 1;
        }
        removeLastRegionPoint(*listener);
        completeRegion(part, viewSize().height, release, clipPlane);
        if (shift)
            listener->getAddFlag() = 0;
        if (type == 4 && inputState == 2)
            addRegionPoint(*listener, release);
        inputState = 0;
        return 1;
    }
    // A click: the pick listeners' hit test, then ".locate".
    const float direction[3] = {ray.surface[0] - ray.nearPoint[0], ray.surface[1] - ray.nearPoint[1],
                                ray.surface[2] - ray.nearPoint[2]};
    std::vector<PickHit> hits;
    const PickListenerSet listeners = pickListeners();
    for (stagefw::display::StageEventPickIF* pick : listeners)
        collectHits(*pick, ray.nearPoint, direction, x, viewSize().height - y, clipPlane, hits);
    postEventToCommand(".locate", locateArgument(part, ray, clipPlane));
    return 1;
}

void RegonSubController::onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay&)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener != nullptr && listener->getCurrentType() == 4 && listener->getInputState() == 2) {
        drawPreview(state, part, x, y);
        lastX = x;
        lastY = y;
    }
}

int ClickLineSubController::onButtonUp(DisplayState&, BaseDraw* part, int x, int y, const PickRay& ray, bool)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr)
        return 0;
    int& inputState = listener->getInputState();
    if (listener->getKeepOpen() != 0 && inputState == 2 && !listener->getNearPoints().empty()) {
        // The extra point is taken inside the interactive pane, at the cursor.
        const int width = viewSize().width;
        const int pw = paneWidth();
        const int xp = std::clamp(x, width - pw + 1, std::max(width - pw + 1, width - 1));
        removeLastRegionPoint(*listener);
        const PickRay extra = computePickRay(xp, y);
        completeRegion(part, viewSize().height, extra, activeClipPlane(partViewMode(part)));
        inputState = 0;
        return 1;
    }
    if (inputState == 0) {
        inputState = 1;
        listener->clear();
        addRegionPoint(*listener, ray);
        addWindowPoint(*listener, x, y);
    }
    addRegionPoint(*listener, ray);
    addWindowPoint(*listener, x, y);
    lastX = x;
    lastY = y;
    return 0;
}

void ClickLineSubController::onDoubleClick(DisplayState& state, BaseDraw* part, int x, int y, const PickRay&)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr || listener->getInputState() != 1)
        return;
    const PickRay ray = computePickRay(x, y);
    if (listener->getKeepOpen() != 0) {
        listener->getInputState() = 2;
    } else {
        completeRegion(part, viewSize().height, ray, activeClipPlane(partViewMode(part)));
        listener->getInputState() = 0;
        removeLastWindowPoint(*listener);
        removeLastRegionPoint(*listener);
    }
    drawActiveRegionOutline(state, true);
}

void ClickLineSubController::onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay&)
{
    StageEventRegionIF* listener = activeRegionListener();
    if (listener == nullptr)
        return;
    const int inputState = listener->getInputState();
    if (inputState == 1 || inputState == 2 || inputState == 4)
        drawPreview(state, part, x, y);
}
