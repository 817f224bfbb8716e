#pragma once

#include "model/ElementContainerIF.h"

namespace DrawTools {

class BasicElementContainer : public ElementContainerIF {
public:
    bool createBuffers() override { return false; }
    bool deleteBuffers() override { return false; }
    BoundingBox getBounds() const override { return bounds; }
    void setBounds(const BoundingBox& box) override { bounds = box; }

    BoundingBox bounds;
};

} // namespace DrawTools
