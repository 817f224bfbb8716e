#pragma once

#include <glyphport/StageEventMove.h>
#include <glyphport/StageEventRegionIF.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interaction/DragSubController.h"
#include "view/SubController.h"

// Edits the loop held by a region listener through the installed cut-line
// generator: pieces join consecutive points; while the loop is open the
// list ends with the rubber band and the closing piece.
namespace LoopBuilder {
void startPieces(stagefw::display::StageEventRegionIF& region);
bool previewNext(stagefw::display::StageEventRegionIF& region, const float* p, const float* n);
bool appendNext(stagefw::display::StageEventRegionIF& region, const float* p, const float* n);
bool closeLoop(stagefw::display::StageEventRegionIF& region);
bool reroutePoint(stagefw::display::StageEventRegionIF& region, std::size_t i, const float* p, const float* n);
bool splitPiece(stagefw::display::StageEventRegionIF& region, std::size_t i, const float* p, const float* n);
// 1 + the index of the first piece under window pixel (x, y), y up; 0 for none.
std::size_t findPieceAt(stagefw::display::StageEventRegionIF& region, int x, int y, const float* surface,
                        const float* nearPoint);
} // namespace LoopBuilder

// The loop markers' drag listener: watches the display's own marker list.
class LoopMarkerListener : public stagefw::display::StageEventMove {
public:
    explicit LoopMarkerListener(const std::string& list);
    ~LoopMarkerListener();
    std::vector<stagefw::display::Shape>& getShapeList() override;

private:
    std::string listName;
};

// A closed loop on the model surface (region type 64 builds on it): clicks
// add points, a double click closes, markers drag points, a click on a piece
// inserts one, a last double click completes the region.
class D3loopSubController : public ClickLineSubController {
public:
    D3loopSubController();
    ~D3loopSubController() override;

    void hibernate(bool) override;
    bool drawPreview(DisplayState& state, BaseDraw* part, int x, int y) override;
    void onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    int onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift) override;
    void onDoubleClick(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void drawOverlay(DisplayState& state, BaseDraw* part) override { drawPieces(); }
    void onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    // The loop stays through rotations, pans and zooms.
    void onViewChange() override {}
    void onDisplayDataChange() override;
    void cancelInteraction() override;

    int drawPieces();
    // The cursor's preview while the extra point is asked for: the pieces,
    // a dotted line from the last loop point and the large-disc sprite.
    void drawExtraPointPreview(int x, int y, const PickRay& ray);
    // One 10-pixel point of colour (r, g, b) at a model point, into the
    // front buffer over everything (no depth test); false.
    virtual bool drawPointMarker(float x, float y, float z, float r, float g, float b);
    // Current, polygon stipple, pixel mode, lighting, depth, accumulation,
    // viewport, line and enable groups.
    static constexpr unsigned kPointMarkerAttributes = 0x2B75;

    static constexpr const char* kMarkerList = "Glyphview.locatePoint";
    std::unique_ptr<LoopMarkerListener> markerListener;
    std::unique_ptr<DragSubController> dragger;
    PickRay extraPoint;

protected:
    // The pick under the cursor: false on background or without faces.
    static bool pickSurface(BaseDraw* part, int x, int y, PickRay& ray, float* hit);
    std::vector<stagefw::display::Shape>& markers();
    void addMarker(const float* p, std::size_t at);
    void appendLoopPoint(stagefw::display::StageEventRegionIF& region, const PickRay& ray, const float* hit);
};

// The rubber-band line of a section: press records the start, moves and the
// release replace the end. Never current itself.
class LineMiniController : public SubController {
public:
    LineMiniController() { kind = 2; }
    void onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    int onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift) override;
    void clearLines();

    int lastX = 0;
    int lastY = 0;
    std::vector<float> nearLine, surfaceLine, farLine;
    // Start x, y, end x, y (y from the top).
    std::vector<float> screenLine;

private:
    void replaceEnd(const PickRay& ray, int x, int y);
};

// Cuts a closed section polyline (first vertex not repeated) into at most
// eight pieces: joints at vertices 0, s, 2s, ... with s = K div n, pieces
// sharing their end vertices, the last one closing back to vertex 0. The
// joints go into the region with the release ray's near and far points;
// addMarker is told each joint. Returns the joint count (0 for an empty line).
std::size_t buildSectionLoop(stagefw::display::StageEventRegionIF& region, const std::vector<float>& line,
                             const PickRay& release, const std::function<void(const float*)>& addMarker);

// Region type 64: a straight line dragged across the model gives the loop
// (the section under it), which is then edited as a 3D loop.
class D3loopSubControllerC : public D3loopSubController {
public:
    D3loopSubControllerC();
    void onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    int onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift) override;
    void onDoubleClick(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;

    std::unique_ptr<LineMiniController> line;
    bool markerHighlighted = false;
    std::size_t highlighted = 0;

private:
    void buildFromLine(BaseDraw* part, int x, int y);
};
