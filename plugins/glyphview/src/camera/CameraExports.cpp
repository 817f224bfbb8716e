// The camera's exports for the application plug-in (through the display
// interface library's forwarders) and the "ViewingMove" handler.
#include "camera/ViewCamera.h"
#include "core/DisplayState.h"
#include "core/Exports.h"
#include "core/ViewDrawingScope.h"
#include "gl/GlUtil.h"
#include "scene/SceneDrawing.h"
#include "view/StandardViewController.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

float lastZoomPoint[3] = {0, 0, 0};

void appendPoint(std::vector<float>& out, int x, int y, float depth)
{
    float point[3];
    unprojectScreenPoint(x, y, depth, point, false);
    out.insert(out.end(), point, point + 3);
}

} // namespace

GLYPHVIEW_EXPORT void setMultMatrix(const double matrix[16])
{
    std::vector<float>& m = displayState().camera.modelMatrix;
    m.clear();
    if (matrix != nullptr)
        for (int i = 0; i < 16; ++i)
            m.push_back(static_cast<float>(matrix[i]));
}

GLYPHVIEW_EXPORT bool getMultMatrix(double matrix[16])
{
    const std::vector<float>& m = displayState().camera.modelMatrix;
    if (m.size() != 16 || matrix == nullptr)
        return false;
    for (int i = 0; i < 16; ++i)
        matrix[i] = m[static_cast<std::size_t>(i)];
    return true;
}

GLYPHVIEW_EXPORT void getViewport(int* x, int* y, int* width, int* height)
{
    if (x != nullptr)
        *x = 0;
    if (y != nullptr)
        *y = 0;
    if (width != nullptr)
        *width = viewSize().width;
    if (height != nullptr)
        *height = viewSize().height;
}

GLYPHVIEW_EXPORT void getPinPoint(int* x, unsigned* y)
{
    ViewDrawingScope scope;
    if (!scope.ready())
        return;
    int px = 0;
    int py = 0;
    displayState().camera.projectPinPoint(px, py);
    if (x != nullptr)
        *x = px;
    if (y != nullptr)
        *y = static_cast<unsigned>(py);
}

GLYPHVIEW_EXPORT bool getViewPoint(std::vector<float>& eye, std::vector<float>& target, std::vector<float>& up)
{
    ViewDrawingScope scope;
    if (!scope.ready())
        return false;
    const int w = viewSize().width;
    const int h = viewSize().height;
    readDepthAt(w / 2, h / 2);
    appendPoint(eye, w / 2, h / 2, 0.0f);
    appendPoint(target, w / 2, h - h / 2, 1.0f);
    appendPoint(up, w / 2, h - h / 4, 1.0f);
    return true;
}

GLYPHVIEW_EXPORT bool getViewInfoImpl(std::vector<float>& a, std::vector<float>& b, std::vector<float>& c)
{
    ViewDrawingScope scope;
    if (!scope.ready())
        return false;
    const int w = viewSize().width;
    const int h = viewSize().height;
    const int xq = paneCount() == 1 ? (2 * w) / 4 : w / 4;
    appendPoint(a, xq, h - h / 2, 1.0f);
    appendPoint(b, xq, h - h / 4, 1.0f);
    appendPoint(c, xq, h - h / 2, 0.0f);
    return true;
}

GLYPHVIEW_EXPORT void scaleAndMove(float factor, int x, int y, int, int)
{
    ViewDrawingScope scope;
    if (!scope.ready() || !displayInitialised())
        return;
    const int h = viewSize().height;
    float depth = 0.0f;
    float p[3];
    unprojectScreenPoint(x, h - y, depth, p, true);
    std::copy(p, p + 3, lastZoomPoint);
    ViewCamera& camera = displayState().camera;
    camera.setPinPoint(p[0], p[1], p[2]);
    camera.setPivotScreen(depth, static_cast<float>(x) / static_cast<float>(paneWidth()),
                          1.0f - static_cast<float>(y) / static_cast<float>(h), (viewSize().viewMode & 0x100) == 0);
    camera.setCenter(p[0], p[1], p[2]);
    camera.scaleBy(factor);
    drawScene();
}

GLYPHVIEW_EXPORT int ViewingMove(const char*, bool pending)
{
    if (pending)
        return 0;
    try {
        ViewDrawingScope scope;
        if (!scope.ready() || !displayInitialised())
            return 0;
        double w[3];
        projectToWindow(lastZoomPoint[0], lastZoomPoint[1], lastZoomPoint[2], w);
        const int wx = static_cast<int>(w[0]);
        const int wy = static_cast<int>(w[1]);
        const int pw = paneWidth();
        const int h = viewSize().height;
        const int ox = pw / 2 - wx;
        const int oy = wy - h / 2;
        ViewCamera& camera = displayState().camera;
        camera.panBy(static_cast<float>(ox) / static_cast<float>(pw), -static_cast<float>(oy) / static_cast<float>(h));
        camera.endTracking();
        draw("", false);
    } catch (...) {
        reportUnexpectedError("ViewingMove");
    }
    return 0;
}
