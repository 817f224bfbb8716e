#include "shapes/ShapeListStore.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <basekit/DisplayMutex.h>

#include "core/Exports.h"
#include "model/BaseDraw.h"
#include "model/DisplayDataHooks.h"
#include "model/DisplayPartStack.h"

using stagefw::display::Shape;

namespace {

std::atomic<std::uint64_t>& generationCounter()
{
    static std::atomic<std::uint64_t> counter{1};
    return counter;
}

bool isPersistentName(const std::string& name)
{
    return name.size() >= 5 && name.compare(0, 5, "~SFW_") == 0;
}

std::vector<std::string>& nameArray()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

bool ShapeListSlot::runFunction()
{
    if (!function)
        return false;
    for (Shape& shape : shapes) {
        if (shape.getShapeType() == stagefw::display::ShapeType(6))
            function(shape);
    }
    return true;
}

bool ShapeListNameLess::operator()(const std::string& a, const std::string& b) const
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

ShapeListMaps::~ShapeListMaps()
{
    bumpShapeListGeneration();
}

std::uint64_t shapeListGeneration()
{
    return generationCounter().load(std::memory_order_acquire);
}

void bumpShapeListGeneration()
{
    generationCounter().fetch_add(1, std::memory_order_acq_rel);
}

ShapeListMaps* shapeListsOf(int historyType)
{
    if (historyType < 0 || historyType > 2)
        return nullptr;
    BaseDraw* part = displayPartStack().byHistoryType(historyType);
    return part ? &part->shapeLists : nullptr;
}

std::vector<Shape>& sharedEmptyShapeList()
{
    static std::vector<Shape> empty;
    return empty;
}

void carryPersistentShapeLists(bool toCurrent)
{
    DisplayPartStack& stack = displayPartStack();
    BaseDraw* current = stack.current();
    BaseDraw* previous = stack.previous();
    if (!current || !previous)
        return;
    ShapeListMap& source = (toCurrent ? previous : current)->shapeLists.scene;
    ShapeListMap& destination = (toCurrent ? current : previous)->shapeLists.scene;
    // Workers fill these lists under the display mutex.
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    for (auto& [name, slot] : source) {
        if (isPersistentName(name))
            destination[name].shapes.swap(slot.shapes);
    }
    bumpShapeListGeneration();
}

void connectShapeListHooks()
{
    displayDataHooks().carryPersistentShapeLists = [](bool toCurrent) { carryPersistentShapeLists(toCurrent); };
}

// The store's exports, reached through the display interface library. They
// take no lock: a caller off the event-loop thread holds the display mutex.

GLYPHVIEW_EXPORT std::vector<Shape>* getTemporaryShapeListImpl(const char* name, int history, int target)
{
    ShapeListMaps* maps = shapeListsOf(history);
    if (!maps || !name)
        return &sharedEmptyShapeList();
    return &maps->byTarget(target)[name].shapes;
}

GLYPHVIEW_EXPORT void eraseTemporaryShapeListImpl(const char* name, int history, int target)
{
    if ((history != 0 && history != 1) || !name)
        return;
    ShapeListMaps* maps = shapeListsOf(history);
    if (!maps)
        return;
    if (maps->byTarget(target).erase(name) > 0)
        bumpShapeListGeneration();
}

GLYPHVIEW_EXPORT void clearTemporaryShapeListAllImpl(const char* name)
{
    if (!name)
        return;
    const std::string key(name);
    for (int history : {0, 1}) {
        ShapeListMaps* maps = shapeListsOf(history);
        if (!maps)
            continue;
        for (ShapeListMap* map : {&maps->scene, &maps->overlay}) {
            const auto found = map->find(key);
            if (found == map->end())
                continue;
            for (Shape& shape : found->second.shapes)
                shape.clear();
            found->second.shapes.clear();
        }
    }
    bumpShapeListGeneration();
}

GLYPHVIEW_EXPORT bool setTemporaryShapeListFunction(stagefw::display::ShapeListFunction function, const char* name,
                                                    int history)
{
    if ((history != 0 && history != 1) || !name)
        return false;
    ShapeListMaps* maps = shapeListsOf(history);
    if (!maps)
        return false;
    ShapeListSlot& slot = maps->scene[name];
    slot.function = std::move(function);
    slot.runFunction();
    return true;
}

GLYPHVIEW_EXPORT bool execTemporaryShapeListFunction(const char* name, int history)
{
    if ((history != 0 && history != 1) || !name)
        return false;
    ShapeListMaps* maps = shapeListsOf(history);
    if (!maps)
        return false;
    return maps->scene[name].runFunction();
}

GLYPHVIEW_EXPORT std::vector<std::string>* getTemporaryShapeListNameArray()
{
    std::vector<std::string>& names = nameArray();
    names.clear();
    if (ShapeListMaps* maps = shapeListsOf(0)) {
        for (const auto& [name, slot] : maps->scene) {
            if (!slot.shapes.empty())
                names.push_back(name);
        }
    }
    return &names;
}
