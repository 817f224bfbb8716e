#include "handles/StageBoxHandle.h"

#include "frame/StageBaseCommand1.h"

#include <basekit/DisplayMutex.h>
#include <glyphport/Glyphport.h>
#include <numerix/PointT.h>
#include <trivanapi/TvDisplayShellI.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

namespace {

constexpr std::uint32_t kAnchored = 16;

std::vector<stagefw::display::Shape>& listNamed(const char* name)
{
    return stagefw::display::getTemporaryShapeList(name, 0, 0);
}

std::wstring wideName(const char* name)
{
    return std::wstring(name, name + std::char_traits<char>::length(name));
}

void anchor(std::vector<stagefw::display::Shape>& shapes, const double* corner, bool addOption)
{
    for (auto& shape : shapes) {
        if (addOption)
            shape.addOption(kAnchored);
        shape.setHandleOrigin(static_cast<float>(corner[0]), static_cast<float>(corner[1]),
                              static_cast<float>(corner[2]));
    }
}

} // namespace

const char* const StageBoxHandle::listNames[6] = {"BoxHandle_Min_X", "BoxHandle_Min_Y", "BoxHandle_Min_Z",
                                                  "BoxHandle_Max_X", "BoxHandle_Max_Y", "BoxHandle_Max_Z"};

StageBoxHandle::StageBoxHandle(StageBaseCommand1* ownerCommand) : owner(ownerCommand)
{
    shell.reset(TrivanApi::TvDisplayShellI::createDisplayShell());
    if (!shell)
        throw std::bad_alloc();
    for (int f = 0; f < 6; ++f)
        events[static_cast<std::size_t>(f)].emplace(wideName(listNames[f]));
    if (owner)
        for (const char* name : listNames)
            owner->addShapeListName(name);
}

StageBoxHandle::~StageBoxHandle()
{
    clearLists();
    for (auto& event : events)
        event.reset();
}

void StageBoxHandle::clearLists()
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    for (const char* name : listNames)
        listNamed(name).clear();
}

bool StageBoxHandle::activate()
{
    for (int f = 0; f < 6; ++f) {
        auto& event = events[static_cast<std::size_t>(f)];
        if (pickable[static_cast<std::size_t>(f)] && !event) {
            try {
                event.emplace(wideName(listNames[f]));
            } catch (const std::bad_alloc&) {
                return false;
            }
        } else if (!pickable[static_cast<std::size_t>(f)] && event) {
            if (activeEvent == &*event)
                activeEvent = nullptr;
            event.reset();
        }
    }
    if (shown)
        draw();
    return true;
}

void StageBoxHandle::draw()
{
    clearLists();
    if (!shown || !owner)
        return;
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    TrivanApi::ArrowParameters arrow{arrowShape.headLength, arrowShape.headRadius, arrowShape.shaftRadius,
                                     arrowShape.segments};
    for (int f = 0; f < 6; ++f) {
        if (!drawn[static_cast<std::size_t>(f)])
            continue;
        shell->clear();
        Numerix::PointT<double, 3> tip(0, 0, 0);
        tip[f % 3] = f < 3 ? glyphSize : -glyphSize;
        const auto& c = colors[static_cast<std::size_t>(f)];
        shell->addArrow(Numerix::PointT<double, 3>(0, 0, 0), tip, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f},
                        &arrow);
        auto& shapes = listNamed(listNames[f]);
        owner->drawColorMesh(*shell, shapes, 3);
        anchor(shapes, f < 3 ? boxMinimum : boxMaximum, true);
    }
}

void StageBoxHandle::startDrag()
{
    activeFace = -1;
    activeEvent = nullptr;
    for (int f = 0; f < 6; ++f) {
        auto& event = events[static_cast<std::size_t>(f)];
        if (event && !event->getGrabbedHits().empty() && event->getGrabDepth() < std::numeric_limits<float>::max())
            activeFace = f;
    }
    if (activeFace < 0)
        return;
    activeEvent = &*events[static_cast<std::size_t>(activeFace)];
    std::copy(boxMinimum, boxMinimum + 3, workingMinimum);
    std::copy(boxMaximum, boxMaximum + 3, workingMaximum);
}

void StageBoxHandle::moveMotion(const float p[3])
{
    if (activeFace < 0 || !activeEvent)
        return;
    const int a = activeFace % 3;
    const bool minimumFace = activeFace < 3;
    const double v = (p[a] - activeEvent->getGrabPoint()[static_cast<std::size_t>(a)]) * dragFactor +
                     (minimumFace ? boxMinimum[a] : boxMaximum[a]);
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    if (minimumFace) {
        workingMinimum[a] = limits && v < limits->minimum[a] ? limits->minimum[a] : std::min(v, boxMaximum[a]);
        for (int f = 0; f < 3; ++f)
            anchor(listNamed(listNames[f]), workingMinimum, false);
    } else {
        workingMaximum[a] = limits && v > limits->maximum[a] ? limits->maximum[a] : std::max(v, boxMinimum[a]);
        for (int f = 3; f < 6; ++f)
            anchor(listNamed(listNames[f]), workingMaximum, false);
    }
}

void StageBoxHandle::endDrag()
{
    if (activeFace < 0 || !activeEvent)
        return;
    const auto& grab = activeEvent->getGrabPoint();
    const auto& end = activeEvent->getEndPoint();
    if (grab != end) {
        const float point[3] = {end[0], end[1], end[2]};
        moveMotion(point);
    }
    std::copy(workingMinimum, workingMinimum + 3, boxMinimum);
    std::copy(workingMaximum, workingMaximum + 3, boxMaximum);
    activeFace = -1;
    activeEvent = nullptr;
}
