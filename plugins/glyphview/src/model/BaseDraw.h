#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "shapes/ShapeListStore.h"

class ViewCamera;

// One displayed state of the model: its bounds, its own view mode, its
// captions and the state of its progressive drawing. PartDraw is the only
// concrete kind.
class BaseDraw {
public:
    using ExtraVolumes = std::unordered_map<std::wstring, std::vector<float>>;

    BaseDraw() = default;
    virtual ~BaseDraw();
    BaseDraw(const BaseDraw&) = delete;
    BaseDraw& operator=(const BaseDraw&) = delete;

    // Starts a redraw: true when there is something to draw (more steps may
    // follow through drawStep).
    virtual bool prepareDrawing() = 0;
    virtual void setViewportSize(int width, int height) = 0;
    // OpenGL.
    virtual void setupLights();
    virtual void setSourceData(std::uint64_t count, const float* colours, const float* normals,
                               const float* vertices);
    virtual void setBounds(const float* min, const float* max);
    virtual void getBounds(float* min, float* max) const;
    // Pin point at the centre of the bounds widened by the six-value extra
    // volumes, fit scale 0.4 x the diagonal; the view is reset when mode is
    // null or points at 1.
    virtual void fitView(ViewCamera& camera, const ExtraVolumes* extraVolumes, const int* mode);
    virtual void getBoundsArray(float* out) const;
    virtual void centreView(ViewCamera& camera);
    // One time slice of drawing; true while more remains.
    virtual bool drawStep();
    virtual void markStarted();
    // Picking through the octrees (Part of PartDraw); false here.
    virtual bool pickNearest(const float* a, const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                             float* hitPoint);
    virtual bool pickEach(const float* a, const float* b, std::vector<std::uint32_t>& out, const float* clipPlane,
                          float* hitPoint);
    virtual bool getTriangle(std::uint32_t index, float* out) const;
    virtual std::string captionText() const { return caption; }
    virtual std::string comparisonCaptionText() const { return comparisonCaption; }

    int getViewMode() const { return viewMode; }

    bool started = false;
    int viewportWidth = 0;
    int viewportHeight = 0;
    int viewMode = 0x4121;
    int savedViewMode = -1;
    float bounds[6] = {0, 0, 0, 0, 0, 0};
    std::string caption;
    std::string comparisonCaption;
    // The temporary shape lists shown with this state.
    ShapeListMaps shapeLists;
};

// The box fitView frames: bounds widened by every six-value extra volume.
void fitBox(const float* bounds, const BaseDraw::ExtraVolumes* extraVolumes, float* box);
