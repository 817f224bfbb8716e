#pragma once

namespace DrawTools {

class ElementContainerIF;
class MaterialSelectorIF;

// The per-container driver of the display parts: binds nothing, then the
// selector's begin, the container's init, the enabled passes in the order
// points, wire, faces, the container's finish and the selector's end.
// Failures print a "down" line; the container is then skipped.
class StandardViewport {
public:
    static void draw(int flags, ElementContainerIF* container, MaterialSelectorIF* selector, const unsigned* context);
};

} // namespace DrawTools
