#pragma once

#include <glyphport/Glyphport.h>
#include <glyphport/Shape.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BaseDraw;

// One named temporary shape list and the function attached to it.
struct ShapeListSlot {
    std::vector<stagefw::display::Shape> shapes;
    stagefw::display::ShapeListFunction function;

    // Runs the function over the attribute-triangle shapes; false without one.
    bool runFunction();
};

// Byte-wise name order (unsigned bytes, the shorter name first on a tie):
// the order lists are drawn and listed in.
struct ShapeListNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using ShapeListMap = std::map<std::string, ShapeListSlot, ShapeListNameLess>;

// The scene and overlay lists a display part owns.
struct ShapeListMaps {
    ShapeListMaps() = default;
    // The display may hold records into these lists: invalidates them.
    ~ShapeListMaps();
    ShapeListMaps(const ShapeListMaps&) = delete;
    ShapeListMaps& operator=(const ShapeListMaps&) = delete;

    ShapeListMap scene;
    ShapeListMap overlay;

    ShapeListMap& byTarget(int target) { return target == 0 ? scene : overlay; }
};

// Changes whenever a list the drawing records may point at is erased,
// exchanged or destroyed; drawing rebuilds its records when it moved on.
std::uint64_t shapeListGeneration();
void bumpShapeListGeneration();

// The lists of the part of a history type (0 current, 1 previous, 2 extra);
// null when the part is absent or the type is another value.
ShapeListMaps* shapeListsOf(int historyType);
// The one empty list handed out for absent parts.
std::vector<stagefw::display::Shape>& sharedEmptyShapeList();

// Exchanges the persistent ("~SFW_") scene lists between the current and the
// previous part: towards the current part when toCurrent is set.
void carryPersistentShapeLists(bool toCurrent);
// Installs the carrying step into the display's history hooks.
void connectShapeListHooks();
