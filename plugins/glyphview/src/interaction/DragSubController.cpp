#include "interaction/DragSubController.h"

#include <algorithm>
#include <limits>

#include <glyphport/StageEventMove.h>

#include "core/DisplayState.h"
#include "gl/GlUtil.h"
#include "model/BaseDraw.h"

using stagefw::display::StageEventMoveIF;

bool DragSubController::grabAt(DisplayState&, BaseDraw* part, int x, int y)
{
    if (listeners == nullptr)
        return false;
    const PickRay ray = computePickRay(x, y);
    pressX = x;
    pressY = y;
    const float* clipPlane = activeClipPlane(part != nullptr ? part->getViewMode() : 0);
    const float direction[3] = {ray.surface[0] - ray.nearPoint[0], ray.surface[1] - ray.nearPoint[1],
                                ray.surface[2] - ray.nearPoint[2]};
    float grabPoint[3] = {ray.surface[0], ray.surface[1], ray.surface[2]};
    std::vector<PickHit> hits;
    for (StageEventMoveIF* listener : *listeners)
        listener->reset();
    if (ray.depth != 1.0f) {
        for (StageEventMoveIF* listener : *listeners) {
            collectHits(*listener, ray.nearPoint, direction, x, viewSize().height - y, clipPlane, hits);
            if (!hits.empty())
                std::copy(hits.front().point, hits.front().point + 3, grabPoint);
        }
    }
    bool found = false;
    for (StageEventMoveIF* listener : *listeners)
        found = found || listener->hasHits();
    if (!found)
        return false;
    grabDepth = std::numeric_limits<float>::max();
    for (StageEventMoveIF* listener : *listeners) {
        if (!listener->hasHits())
            continue;
        listener->grab(grabPoint);
        grabDepth = std::min(grabDepth, listener->getGrabDepth());
    }
    if (postEvents)
        postEventToCommand(".moveStart", formatTwoPoints(ray.nearPoint, ray.surface));
    return true;
}

void DragSubController::onDrag(DisplayState&, BaseDraw*, int x, int y, const PickRay& ray)
{
    if (listeners == nullptr)
        return;
    float viewPoint[3];
    getViewCenterPoint(viewSize().width, viewSize().height, viewPoint);
    float dragPoint[3];
    float depth = grabDepth;
    unprojectScreenPoint(x, viewSize().height - y, depth, dragPoint, false);
    for (StageEventMoveIF* listener : *listeners)
        if (listener->hasHits())
            listener->setMotionPoints(dragPoint, viewPoint);
    if (postEvents)
        postEventToCommand(".moveMotion", formatTwoPoints(ray.nearPoint, dragPoint));
}

int DragSubController::onButtonUp(DisplayState&, BaseDraw*, int x, int y, const PickRay& ray, bool)
{
    if (listeners == nullptr)
        return 1;
    float endPoint[3];
    float depth = grabDepth;
    unprojectScreenPoint(x, viewSize().height - y, depth, endPoint, false);
    const bool still = x == pressX && y == pressY;
    for (StageEventMoveIF* listener : *listeners) {
        if (!listener->hasHits())
            continue;
        auto* move = still ? dynamic_cast<stagefw::display::StageEventMove*>(listener) : nullptr;
        if (move != nullptr)
            move->setEndPoint(move->getGrabPoint().data());
        else
            listener->setEndPoint(endPoint);
    }
    if (postEvents)
        postEventToCommand(".moveEnd", formatTwoPoints(ray.nearPoint, endPoint));
    return 1;
}
