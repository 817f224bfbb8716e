#pragma once

#include <glyphport/GlyphportExport.h>
#include <glyphport/StageEventMoveIF.h>

#include <array>
#include <string>
#include <vector>

namespace stagefw::display {

// One hit held by a pick or move listener.
struct EventHit {
    float point[3] = {0.0f, 0.0f, 0.0f};
    int elementIndex = 0;
    int shapeIndex = 0;
    float depth = 0.0f;
};

// The drag listener both the display and the commands use: it watches one
// temporary shape list (history 0, scene target) and keeps the hits of the
// current press, the hits grabbed at the press and the drag's points.
// Registers itself with registerMoveEvent on construction and unregisters in
// its destructor, so it must be deleted through this class.
class GLYPHPORT_EXPORT StageEventMove : public StageEventMoveIF {
public:
    explicit StageEventMove(const std::wstring& name);
    ~StageEventMove();
    StageEventMove(const StageEventMove&) = delete;
    StageEventMove& operator=(const StageEventMove&) = delete;

    std::vector<Shape>& getShapeList() override;
    void addHit(int shapeIndex, int elementIndex, float depth, const float* point) override;
    void clearHits() override;
    // Not stable: equal depths end in no defined order.
    void sortHits() override;
    bool hasNoHits() override;
    bool isNamedTarget() override;
    const std::wstring& getTargetPlugin() override;
    const std::wstring& getTargetObject() override;
    // Empties the hits and the grabbed hits.
    void reset() override;

    bool hasHits() override;
    float getGrabDepth() override;
    void grab(const float* point) override;
    void setMotionPoints(const float* point, const float* viewCenter) override;
    void setEndPoint(const float* point) override;

    void clearHitList();
    // The name of the watched shape list.
    const std::wstring& getOwnerList() const { return name; }

    const std::vector<EventHit>& getHits() const { return hits; }
    const std::vector<EventHit>& getGrabbedHits() const { return grabbedHits; }
    const std::array<float, 3>& getGrabPoint() const { return grabPoint; }
    const std::array<float, 3>& getCurrentPoint() const { return currentPoint; }
    const std::array<float, 3>& getViewCenterPoint() const { return viewCenterPoint; }
    const std::array<float, 3>& getEndPoint() const { return endPoint; }

private:
    std::wstring name;
    std::wstring target = L"#current";
    std::wstring command = L"#current";
    std::vector<EventHit> hits;
    std::vector<EventHit> grabbedHits;
    std::array<float, 3> grabPoint{};
    std::array<float, 3> currentPoint{};
    std::array<float, 3> viewCenterPoint{};
    std::array<float, 3> endPoint{};
};

} // namespace stagefw::display
