#pragma once

// A command's pick listener: registers itself with the display on
// construction and leaves it on destruction. The display writes the hits of
// a click; the command reads the nearest as the first one.

#include "events/PickHit.h"

#include <glyphport/StageEventPickIF.h>

#include <string>
#include <vector>

namespace stagefw::display {

class StageEventPick : public StageEventPickIF {
public:
    StageEventPick(const std::wstring& ownerList, const std::wstring& targetPlugin, const std::wstring& targetObject);
    StageEventPick(const StageEventPick&) = delete;
    StageEventPick& operator=(const StageEventPick&) = delete;
    virtual ~StageEventPick();

    std::vector<Shape>& getShapeList() override;
    void addHit(int shapeIndex, int elementIndex, float depth, const float* point) override;
    void clearHits() override;
    void sortHits() override;
    bool hasNoHits() override;
    bool isNamedTarget() override;
    const std::wstring& getTargetPlugin() override;
    const std::wstring& getTargetObject() override;
    void reset() override;

    const std::vector<PickHit>& getHits() const { return hits; }
    const std::wstring& getOwnerList() const { return ownerList; }

private:
    std::wstring targetPlugin;
    std::wstring targetObject;
    std::wstring ownerList;
    std::vector<PickHit> hits;
};

} // namespace stagefw::display
