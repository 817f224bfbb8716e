#include <glyphport/Glyphport.h>

#include <panelport/Panelport.h>

#include "GlyphTarget.h"

std::vector<stagefw::display::Shape>* getTemporaryShapeListImpl(const char* name,
                                                                stagefw::display::HistoryType history,
                                                                stagefw::display::DispTargetType target)
{
    const auto function = GLYPH_TARGET(getTemporaryShapeListImpl);
    return function ? function(name, history, target) : nullptr;
}

void eraseTemporaryShapeListImpl(const char* name, stagefw::display::HistoryType history,
                                 stagefw::display::DispTargetType target)
{
    if (const auto function = GLYPH_TARGET(eraseTemporaryShapeListImpl))
        function(name, history, target);
}

void clearTemporaryShapeListAllImpl(const char* name)
{
    if (const auto function = GLYPH_TARGET(clearTemporaryShapeListAllImpl))
        function(name);
}

bool setTemporaryShapeListFunction(stagefw::display::ShapeListFunction shapeFunction, const char* name,
                                   stagefw::display::HistoryType history)
{
    // The display receives its own copy; ours goes when we return.
    const auto function = GLYPH_TARGET(setTemporaryShapeListFunction);
    return function ? function(shapeFunction, name, history) : false;
}

bool execTemporaryShapeListFunction(const char* name, stagefw::display::HistoryType history)
{
    const auto function = GLYPH_TARGET(execTemporaryShapeListFunction);
    return function ? function(name, history) : false;
}

std::vector<std::string>* getTemporaryShapeListNameArray()
{
    const auto function = GLYPH_TARGET(getTemporaryShapeListNameArray);
    return function ? function() : nullptr;
}

namespace stagefw::display {

std::vector<Shape>& getTemporaryShapeList(const std::string& name, HistoryType history, DispTargetType target)
{
    if (std::vector<Shape>* const list = getTemporaryShapeListImpl(name.c_str(), history, target))
        return *list;
    // No display: shapes go to a list of this thread's own, so workers never
    // share it, and it never grows from one call to the next.
    thread_local std::vector<Shape> unseen;
    unseen.clear();
    return unseen;
}

void eraseTemporaryShapeList(const std::string& name, HistoryType history, DispTargetType target)
{
    eraseTemporaryShapeListImpl(name.c_str(), history, target);
}

} // namespace stagefw::display

void clearTemporaryShapeListAll(const char* name)
{
    clearTemporaryShapeListAllImpl(name);
}

bool initReagion(stagefw::display::StageEventRegionIF* listener, int set)
{
    return registerRegionEvent(set != 0, listener);
}

int setEditButtonWindow(int types)
{
    return setEditButtonEnable(types, 0);
}
