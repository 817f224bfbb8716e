#pragma once

#include "camera/Quaternion.h"

#include <string>
#include <vector>

// Drag state of the camera: points are window pixels, y from the top.
struct MouseTracker {
    int mode = 0; // 0 idle, 1 rotate, 3 pan
    bool firstPoint = true;
    int previous[2] = {0, 0};
    int current[2] = {0, 0};

    void moveTo(int x, int y);
};

// The one camera of the view: a rotation about a pin point that is drawn at a
// chosen place of the viewport, a uniform scale, a fixed eye distance and an
// orthographic or perspective projection. It also carries the model and clip
// boxes, the clip plane and an optional model matrix, which every view
// application applies in one fixed order.
class ViewCamera {
public:
    static constexpr float kInitialFar = 7.74f;

    float nearDistance = 0.0625f;
    float distance = (kInitialFar - 0.0625f) / 2.0f;
    float farDistance = kInitialFar;
    float fieldOfView = 30.0f;
    float orthoHalfHeight = 1.0f;
    float aspect = 1.0f;
    int projectionKind = 0;
    float center[3] = {0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    Quaternion rotation;
    float fitScale = 1.0f;
    int composeCount = 0;
    MouseTracker tracker;
    float pivotScreen[2] = {0.0f, 0.0f};
    float pivotDistance = 0.0f;
    float pinPoint[3] = {0.0f, 0.0f, 0.0f};
    float pivotOffset[3] = {0.0f, 0.0f, 0.0f};
    float modelBox[6] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    float clipBox[6] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    float clipPlanePoint[3] = {0.0f, 0.0f, 0.0f};
    float clipPlaneNormal[3] = {0.0f, 0.0f, 0.0f};
    std::vector<float> modelMatrix; // empty, or 16 column-major values

    // OpenGL: viewport and projection; leaves the model-view matrix mode.
    void setupProjection(int x, int y, int width, int height);
    // OpenGL: the model-view matrix of a pass; end the pass with
    // pushModelMatrix(false, true).
    void applyView(int x, int y, int width, int height, bool clipOn, bool drawAxes, bool withModelMatrix);

    void resetView(bool resetClip);
    void setFitScale(float s);
    void setScale(float s);
    void scaleBy(float factor) { setScale(scale * factor); }
    float getScale() const { return scale; }
    void wheelZoom(int steps);
    void setRotation(float angle, float ax, float ay, float az);
    void rotateBy(float angle, float ax, float ay, float az);
    void setPinPoint(float x, float y, float z);
    void setCenter(float x, float y, float z);
    void getCenter(float* out) const;
    void setPivotScreen(float depth, float fx, float fy, bool convertDepth);
    void panBy(float fx, float fy);
    void setProjectionKind(int kind) { projectionKind = kind; }
    void setModelBox(const float* box);
    void setTrackMode(int mode) { tracker.mode = mode; }
    bool trackTo(int x, int y);
    void endTracking();
    void endRotation();
    double distanceToDepth(double z) const;
    double depthToDistance(double d) const;
    // (angle in radians, unit axis) turning the direction from the centre
    // towards point onto direction.
    void rotationBetween(const float* point, const float* direction, float& angle, float* axis) const;
    void offsetFromCenter(const double* point, double* out) const;
    void moveClipPlane(int steps);
    // OpenGL: push (and multiply) or pop the model matrix; true when it acted.
    bool pushModelMatrix(bool push, bool multiply);
    std::wstring toStateText() const;
    bool fromStateText(const std::wstring& text);
    // OpenGL: the pin point in window pixels, y from the top.
    void projectPinPoint(int& x, int& y) const;

    // The trackball step from the previous to the current point, both in
    // [-1, 1] viewport coordinates (y up).
    void trackballRotate(float x1, float y1, float x2, float y2);
    static Quaternion trackballRotation(float x1, float y1, float x2, float y2);
    static float projectToSphere(float x, float y);

private:
    void applyFarRule();
};

// Whether the model matrix is pushed at the moment (process-wide).
bool& modelMatrixPushed();
