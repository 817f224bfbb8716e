#include "interaction/RegionOutline.h"

#include <GL/gl.h>

#include <glyphport/Glyphport.h>

#include "core/DisplayState.h"
#include "interaction/EventListeners.h"
#include "shapes/ShapeListStore.h"
#include "view/StandardViewController.h"

using stagefw::display::StageEventRegionIF;

extern "C" std::vector<stagefw::display::Shape>* getTemporaryShapeListImpl(const char* name, int history, int target);

namespace {

void append(std::vector<float>& list, const float* p)
{
    list.insert(list.end(), p, p + 3);
}

void dropLast(std::vector<float>& list, std::size_t n)
{
    list.resize(list.size() >= n ? list.size() - n : 0);
}

} // namespace

void addRegionPoint(StageEventRegionIF& listener, const PickRay& ray)
{
    append(listener.getNearPoints(), ray.nearPoint);
    append(listener.getSurfacePoints(), ray.surface);
    append(listener.getFarPoints(), ray.farPoint);
}

void removeLastRegionPoint(StageEventRegionIF& listener)
{
    dropLast(listener.getNearPoints(), 3);
    dropLast(listener.getSurfacePoints(), 3);
    dropLast(listener.getFarPoints(), 3);
}

void addWindowPoint(StageEventRegionIF& listener, int x, int y)
{
    listener.getWindowPoints().push_back(static_cast<float>(x));
    listener.getWindowPoints().push_back(static_cast<float>(y));
}

void removeLastWindowPoint(StageEventRegionIF& listener)
{
    dropLast(listener.getWindowPoints(), 2);
}

void completeRegionOutline(StageEventRegionIF& listener)
{
    const int type = listener.getCurrentType();
    std::vector<float>& window = listener.getWindowPoints();
    if (window.size() < 4 || (type != 1 && type != 4))
        return;
    const float x0 = window[0], y0 = window[1];
    const float x1 = window[window.size() - 2], y1 = window[window.size() - 1];
    if (type == 1) {
        std::vector<float> nearPoints, surfacePoints, farPoints;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        window.clear();
        for (const auto& corner : corners) {
            const PickRay ray = computePickRay(static_cast<int>(corner[0]), static_cast<int>(corner[1]));
            append(nearPoints, ray.nearPoint);
            append(surfacePoints, ray.surface);
            append(farPoints, ray.farPoint);
            window.push_back(corner[0]);
            window.push_back(corner[1]);
        }
        listener.getNearPoints() = std::move(nearPoints);
        listener.getSurfacePoints() = std::move(surfacePoints);
        listener.getFarPoints() = std::move(farPoints);
        return;
    }
    // A straight line keeps its ends (and the extra point of a held line).
    for (std::vector<float>* list : {&listener.getNearPoints(), &listener.getSurfacePoints(), &listener.getFarPoints()}) {
        if (list->size() > 6) {
            std::vector<float> ends(list->begin(), list->begin() + 3);
            ends.insert(ends.end(), list->end() - 3, list->end());
            *list = std::move(ends);
        }
    }
    window = {x0, y0, x1, y1};
}

std::vector<float> regionOutlinePolyline(const std::vector<float>& w, int type)
{
    if (w.size() < 4)
        return w;
    const float x0 = w[0], y0 = w[1], x1 = w[w.size() - 2], y1 = w[w.size() - 1];
    if (type == 1)
        return {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
    if (type == 4)
        return {x0, y0, x1, y1};
    std::vector<float> line = w;
    if (type == 2 || type == 128 || type == 0x40000000) {
        line.push_back(x0);
        line.push_back(y0);
    }
    return line;
}

void drawRegionOutline(const std::vector<float>& windowPoints, int type, int width, int height)
{
    const std::vector<float> line = regionOutlinePolyline(windowPoints, type);
    if (line.size() < 4)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_VIEWPORT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CLIP_PLANE0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLineWidth(2.0f);
    glBegin(GL_LINE_STRIP);
    for (std::size_t i = 0; i + 1 < line.size(); i += 2)
        glVertex2f(line[i] + 0.5f, line[i + 1] + 0.5f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

std::vector<std::string>& subControllerShapeLists()
{
    static std::vector<std::string> names;
    return names;
}

void cancelRegionInteraction()
{
    regionOutlineShown() = false;
    if (StageEventRegionIF* listener = activeRegionListener()) {
        listener->clear();
        listener->getInputState() = 0;
        listener->getSurfacePoints().clear();
    }
    for (const std::string& name : subControllerShapeLists())
        getTemporaryShapeListImpl(name.c_str(), 0, 0)->clear();
}
