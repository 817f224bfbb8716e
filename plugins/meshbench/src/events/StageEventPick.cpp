#include "events/StageEventPick.h"

#include "frame/TextConversion.h"

#include <glyphport/Glyphport.h>

#include <algorithm>

namespace stagefw::display {

StageEventPick::StageEventPick(const std::wstring& ownerList, const std::wstring& targetPlugin,
                               const std::wstring& targetObject)
    : targetPlugin(targetPlugin), targetObject(targetObject), ownerList(ownerList)
{
    registerPickEvent(true, this);
}

StageEventPick::~StageEventPick()
{
    registerPickEvent(false, this);
}

std::vector<Shape>& StageEventPick::getShapeList()
{
    return getTemporaryShapeList(toNarrow(ownerList), 0, 0);
}

void StageEventPick::addHit(int shapeIndex, int elementIndex, float depth, const float* point)
{
    PickHit hit;
    if (point)
        std::copy(point, point + 3, hit.point);
    hit.elementIndex = elementIndex;
    hit.shapeIndex = shapeIndex;
    hit.depth = depth;
    hits.push_back(hit);
}

void StageEventPick::clearHits()
{
    hits.clear();
}

void StageEventPick::sortHits()
{
    std::sort(hits.begin(), hits.end(), [](const PickHit& a, const PickHit& b) { return a.depth < b.depth; });
}

bool StageEventPick::hasNoHits()
{
    return hits.empty();
}

bool StageEventPick::isNamedTarget()
{
    return !targetObject.empty() && targetObject.front() == L'!';
}

const std::wstring& StageEventPick::getTargetPlugin()
{
    return targetPlugin;
}

const std::wstring& StageEventPick::getTargetObject()
{
    return targetObject;
}

void StageEventPick::reset()
{
    hits.clear();
}

} // namespace stagefw::display
