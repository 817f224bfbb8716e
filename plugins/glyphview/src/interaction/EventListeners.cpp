#include "interaction/EventListeners.h"

#include <cstdio>
#include <utility>

#include <basekit/CommonUtility.h>
#include <panelport/Panelport.h>

#include "core/DisplayState.h"
#include "core/Exports.h"
#include "view/SubController.h"

using stagefw::display::StageEventMoveIF;
using stagefw::display::StageEventPickIF;
using stagefw::display::StageEventRegionIF;

PickListenerSet& pickListeners()
{
    static PickListenerSet listeners;
    return listeners;
}

MoveListenerSet& moveListeners()
{
    static MoveListenerSet listeners;
    return listeners;
}

PickListenerSet& stashedPickListeners()
{
    static PickListenerSet listeners;
    return listeners;
}

MoveListenerSet& stashedMoveListeners()
{
    static MoveListenerSet listeners;
    return listeners;
}

StageEventRegionIF* activeRegionListener()
{
    StageEventRegionIF* listener = displayState().regionListener;
    return listener != nullptr && listener->getActiveType() != 0 ? listener : nullptr;
}

std::vector<SubController*>& suspendedSubControllers()
{
    static std::vector<SubController*> stack;
    return stack;
}

int postEventToCommand(const char* suffix, const std::string& argument)
{
    const DisplayState& state = displayState();
    const std::string target = toNarrowString(state.ownerTarget);
    const std::string command = toNarrowString(state.ownerCommand) + suffix;
    return postEvent(target.c_str(), command.c_str(), argument.c_str());
}

std::string formatTwoPoints(const float* a, const float* b)
{
    char text[256];
    std::snprintf(text, sizeof text, "%5.5f,%5.5f,%5.5f:%5.5f,%5.5f,%5.5f:", a[0], a[1], a[2], b[0], b[1], b[2]);
    return text;
}

bool collectHits(StageEventPickIF& listener, const float* o, const float* d, int x, int y, const float* clipPlane,
                 std::vector<PickHit>& allHits)
{
    const std::size_t before = allHits.size();
    listener.clearHits();
    std::vector<stagefw::display::Shape>& shapes = listener.getShapeList();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        std::vector<PickHit> hits;
        if (!pickOneShape(shapes[i], o, d, x, y, clipPlane, hits))
            continue;
        listener.addHit(static_cast<int>(i), hits.front().index, hits.front().depth, hits.front().point);
        allHits.insert(allHits.end(), hits.begin(), hits.end());
    }
    listener.sortHits();
    return allHits.size() > before;
}

const float* activeClipPlane(int partViewMode)
{
    static float plane[6];
    if ((partViewMode & 0x400) == 0)
        return nullptr;
    const ViewCamera& camera = displayState().camera;
    for (int i = 0; i < 3; ++i) {
        plane[i] = camera.clipPlanePoint[i];
        plane[3 + i] = camera.clipPlaneNormal[i];
    }
    return plane;
}

namespace {

// Owner names are UTF-8; one that does not convert is kept byte by byte.
std::wstring toWideText(const std::string& text)
{
    std::wstring wide;
    if (convertMbs2Wcs(text, wide) >= 0)
        return wide;
    return std::wstring(text.begin(), text.end());
}

} // namespace

// Registrations. A null listener is refused: the walks would call through it.

GLYPHVIEW_EXPORT bool registerPickEvent(bool add, StageEventPickIF* listener)
{
    if (listener == nullptr)
        return false;
    return add ? pickListeners().insert(listener).second : pickListeners().erase(listener) > 0;
}

GLYPHVIEW_EXPORT bool registerMoveEvent(bool add, StageEventMoveIF* listener)
{
    if (listener == nullptr)
        return false;
    return add ? moveListeners().insert(listener).second : moveListeners().erase(listener) > 0;
}

GLYPHVIEW_EXPORT bool registerRegionEvent(bool set, StageEventRegionIF* listener)
{
    if (listener == nullptr)
        return false;
    displayState().regionListener = set ? listener : nullptr;
    return true;
}

GLYPHVIEW_EXPORT int forceEventOwner(bool force, const std::string& target, const std::string& command)
{
    DisplayState& state = displayState();
    if (force) {
        state.ownerTarget = toWideText(target);
        state.ownerCommand = toWideText(command);
    } else {
        state.ownerTarget = L"#current";
        state.ownerCommand = L"#current";
    }
    std::swap(pickListeners(), stashedPickListeners());
    std::swap(moveListeners(), stashedMoveListeners());
    return 0;
}

GLYPHVIEW_EXPORT bool hibernateCurrentEventObject(bool hibernate)
{
    std::vector<SubController*>& stack = suspendedSubControllers();
    if (hibernate) {
        SubController* current = currentSubController();
        if (!stack.empty() || current == nullptr)
            return false;
        current->hibernate(true);
        stack.push_back(releaseCurrentSubController());
        setCurrentSubController(new RegonSubController(0));
        setEditButtonEnable(0, 1);
        return true;
    }
    if (stack.empty())
        return false;
    SubController* restored = stack.back();
    stack.pop_back();
    setCurrentSubController(restored);
    restored->hibernate(false);
    if (StageEventRegionIF* listener = activeRegionListener()) {
        setEditButtonEnable(listener->getAllowedTypes(), 1);
        listener->getInputState() = 0;
        listener->clear();
    }
    return true;
}
