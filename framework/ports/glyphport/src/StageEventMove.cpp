#include <glyphport/Glyphport.h>
#include <glyphport/StageEventMove.h>

#include <algorithm>
#include <limits>

namespace stagefw::display {

namespace {

std::string narrowName(const std::wstring& name)
{
    // Shape-list names are plain ASCII; anything wider is cut to a byte.
    std::string narrow;
    narrow.reserve(name.size());
    for (const wchar_t c : name)
        narrow.push_back(static_cast<char>(c));
    return narrow;
}

void copyPoint(std::array<float, 3>& to, const float* from)
{
    if (from)
        std::copy(from, from + 3, to.begin());
}

} // namespace

StageEventMove::StageEventMove(const std::wstring& listName) : name(listName)
{
    registerMoveEvent(true, this);
}

StageEventMove::~StageEventMove()
{
    registerMoveEvent(false, this);
}

std::vector<Shape>& StageEventMove::getShapeList()
{
    return getTemporaryShapeList(narrowName(name), HistoryType(0), DispTargetType(0));
}

void StageEventMove::addHit(int shapeIndex, int elementIndex, float depth, const float* point)
{
    EventHit hit;
    if (point)
        std::copy(point, point + 3, hit.point);
    hit.elementIndex = elementIndex;
    hit.shapeIndex = shapeIndex;
    hit.depth = depth;
    hits.push_back(hit);
}

void StageEventMove::clearHits()
{
    clearHitList();
}

void StageEventMove::clearHitList()
{
    hits.clear();
}

void StageEventMove::sortHits()
{
    std::sort(hits.begin(), hits.end(), [](const EventHit& a, const EventHit& b) { return a.depth < b.depth; });
}

bool StageEventMove::hasNoHits()
{
    return hits.empty();
}

bool StageEventMove::isNamedTarget()
{
    return !command.empty() && command.front() == L'!';
}

const std::wstring& StageEventMove::getTargetPlugin()
{
    return target;
}

const std::wstring& StageEventMove::getTargetObject()
{
    return command;
}

void StageEventMove::reset()
{
    hits.clear();
    grabbedHits.clear();
}

bool StageEventMove::hasHits()
{
    return !hits.empty();
}

float StageEventMove::getGrabDepth()
{
    return grabbedHits.empty() ? std::numeric_limits<float>::max() : grabbedHits.front().depth;
}

void StageEventMove::grab(const float* point)
{
    copyPoint(grabPoint, point);
    grabbedHits = hits;
}

void StageEventMove::setMotionPoints(const float* point, const float* viewCenter)
{
    copyPoint(currentPoint, point);
    copyPoint(viewCenterPoint, viewCenter);
}

void StageEventMove::setEndPoint(const float* point)
{
    copyPoint(endPoint, point);
}

} // namespace stagefw::display
