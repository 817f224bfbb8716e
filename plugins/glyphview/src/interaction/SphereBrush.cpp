#include "interaction/SphereBrush.h"

#include <cmath>

#include <GL/gl.h>

#include <glyphport/StageEventRegionIF.h>

#include "core/DisplayState.h"
#include "interaction/EventListeners.h"
#include "material/DisplayColours.h"
#include "material/PolygonOffsets.h"
#include "model/OctreeNode3.h"
#include "model/OctreeQueries.h"
#include "model/PartDraw.h"
#include "scene/FrameCopy.h"
#include "scene/SceneDrawing.h"
#include "view/StandardViewController.h"

using stagefw::display::StageEventRegionIF;

void sinCosTable(std::vector<double>& sines, std::vector<double>& cosines, int m)
{
    const int n = std::abs(m);
    const double step = 2.0 * M_PI / (m == 0 ? 1 : m);
    sines.assign(static_cast<std::size_t>(n) + 1, 0.0);
    cosines.assign(static_cast<std::size_t>(n) + 1, 1.0);
    for (int k = 1; k < n; ++k) {
        sines[static_cast<std::size_t>(k)] = std::sin(k * step);
        cosines[static_cast<std::size_t>(k)] = std::cos(k * step);
    }
}

void buildSphereRings(float r, int a, int b, std::vector<std::vector<float>>& vertexRings,
                      std::vector<std::vector<float>>& normalRings)
{
    std::vector<double> lonSin, lonCos, latSin, latCos;
    sinCosTable(lonSin, lonCos, -a);
    sinCosTable(latSin, latCos, 2 * b);
    vertexRings.assign(static_cast<std::size_t>(std::max(b, 0)), {});
    normalRings.assign(static_cast<std::size_t>(std::max(b, 0)), {});
    if (b < 2 || a < 1)
        return;
    auto add = [&](std::size_t ring, double nx, double ny, double nz) {
        for (double c : {nx, ny, nz}) {
            normalRings[ring].push_back(static_cast<float>(c));
            vertexRings[ring].push_back(static_cast<float>(c * r));
        }
    };
    auto point = [&](std::size_t ring, int lat, int lon) {
        const auto i = static_cast<std::size_t>(lat), j = static_cast<std::size_t>(lon);
        add(ring, lonCos[j] * latSin[i], lonSin[j] * latSin[i], latCos[i]);
    };
    add(0, 0, 0, 1);
    for (int j = a; j >= 0; --j)
        point(0, 1, j);
    for (int k = 1; k <= b - 2; ++k)
        for (int j = 0; j <= a; ++j) {
            point(static_cast<std::size_t>(k), k + 1, j);
            point(static_cast<std::size_t>(k), k, j);
        }
    const auto south = static_cast<std::size_t>(b - 1);
    add(south, 0, 0, -1);
    for (int j = 0; j <= a; ++j)
        point(south, b - 1, j);
}

void drawSphereRings(float cx, float cy, float cz, float s, const std::vector<std::vector<float>>& vertexRings,
                     const std::vector<std::vector<float>>& normalRings)
{
    glPushMatrix();
    glTranslatef(cx, cy, cz);
    glScalef(s, s, s);
    for (std::size_t i = 0; i < vertexRings.size(); ++i) {
        const GLenum mode = (i == 0 || i + 1 == vertexRings.size()) ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP;
        glVertexPointer(3, GL_FLOAT, 0, vertexRings[i].data());
        glNormalPointer(GL_FLOAT, 0, normalRings[i].data());
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertexRings[i].size() / 3));
    }
    glPopMatrix();
}

void restoreDepthMask()
{
    glDepthMask(GL_TRUE);
}

float& brushRadius()
{
    static float radius = 15.0f;
    return radius;
}

std::set<BrushRecord>& brushSelection()
{
    static std::set<BrushRecord> selection;
    return selection;
}

std::vector<float> facesToTriangles(const std::vector<BrushRecord>& records, const float* raw)
{
    std::vector<float> out;
    out.reserve(records.size() * 9);
    float v[9];
    for (const BrushRecord& record : records) {
        if (record.node == nullptr || !record.node->getTriangle(static_cast<std::size_t>(record.k), raw, v, v + 3, v + 6))
            continue;
        out.insert(out.end(), v, v + 9);
    }
    return out;
}

float steppedBrushRadius(float radius, int delta)
{
    const float step = radius * 0.05f * (delta > 0 ? 1.0f : -1.0f);
    return radius + step > 0.0f ? radius + step : radius;
}

namespace {

const float* rawTriangles(BaseDraw* part)
{
    auto* draw = dynamic_cast<PartDraw*>(part);
    return draw != nullptr ? draw->triangles : nullptr;
}

void drawTriangleArray(const std::vector<float>& floats)
{
    if (floats.empty())
        return;
    glVertexPointer(3, GL_FLOAT, 0, floats.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(floats.size() / 3));
}

void drawBrush(BaseDraw* part, const std::vector<float>* triangles, float r, const float* centre)
{
    glPushAttrib(0x4148);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDepthMask(GL_FALSE);
    glDrawBuffer(GL_FRONT);
    if (triangles != nullptr) {
        glColor3f(0, 0, 1);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glLineWidth(part != nullptr && (part->getViewMode() & 0x2) ? 2.0f : 1.0f);
        applyPolygonOffset(OffsetUse::WireFacesShown);
        drawTriangleArray(*triangles);
        glLineWidth(1.0f);
    }
    glColor4f(0.5f, 0.1f, 0.1f, 0.4f);
    applyFrontMaterial(displayColours().face);
    std::vector<std::vector<float>> vertexRings, normalRings;
    buildSphereRings(r, 20, 25, vertexRings, normalRings);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_NORMAL_ARRAY);
    drawSphereRings(centre[0], centre[1], centre[2], 1.0f, vertexRings, normalRings);
    glDisableClientState(GL_NORMAL_ARRAY);
    glPopAttrib();
    glFlush();
    restoreDepthMask();
}

void restoreFrame()
{
    if (FrameCopy* copy = frameCopy())
        copy->copyBackToFront();
}

} // namespace

bool SphereSubController::query(BaseDraw* part, const PickRay& ray, std::vector<BrushRecord>& out)
{
    auto* draw = dynamic_cast<PartDraw*>(part);
    if (draw == nullptr)
        return false;
    bool any = false;
    std::vector<SphereHit> hits;
    for (OctreeNode3* root : draw->octreeRoots)
        any |= collectTrianglesInSphere(root, draw->triangles, ray.nearPoint, ray.surface, brushRadius(), hits);
    for (const SphereHit& hit : hits)
        out.push_back({hit.index, hit.value, hit.k, hit.node});
    return any;
}

void SphereSubController::onButtonDown(DisplayState&, BaseDraw*, int, int, const PickRay&)
{
    if (StageEventRegionIF* region = activeRegionListener())
        region->clear();
}

void SphereSubController::onDrag(DisplayState&, BaseDraw* part, int, int, const PickRay& ray)
{
    restoreFrame();
    if (regionDragging()) {
        std::vector<BrushRecord> found;
        if (query(part, ray, found))
            brushSelection().insert(found.begin(), found.end());
    }
    const std::vector<BrushRecord> all(brushSelection().begin(), brushSelection().end());
    const std::vector<float> triangles = facesToTriangles(all, rawTriangles(part));
    drawBrush(part, &triangles, brushRadius(), ray.surface);
}

int SphereSubController::onButtonUp(DisplayState&, BaseDraw*, int, int, const PickRay&, bool shift)
{
    // Without an active listener the stroke has nowhere to go: it is dropped.
    if (StageEventRegionIF* region = activeRegionListener()) {
        auto& faces = region->getAuxList();
        for (const BrushRecord& record : brushSelection())
            faces.push_back(record.index);
        if (shift)
            region->getAddFlag() = 0;
        postEventToCommand(".region", "");
        regionOutlineShown() = true;
        region->getInputState() = 0;
    }
    lastX = 0;
    lastY = 0;
    brushSelection().clear();
    return 0;
}

void SphereSubController::drawOverlay(DisplayState&, BaseDraw* part)
{
    glPushAttrib(0x0B50);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDepthMask(GL_FALSE);
    glColor3f(0, 0, 1);
    const std::vector<BrushRecord> all(brushSelection().begin(), brushSelection().end());
    drawTriangleArray(facesToTriangles(all, rawTriangles(part)));
    glPopAttrib();
    restoreDepthMask();
}

void SphereSubController::onHover(DisplayState&, BaseDraw* part, int, int, const PickRay& ray)
{
    restoreFrame();
    std::vector<BrushRecord> found;
    if (query(part, ray, found)) {
        const std::vector<float> triangles = facesToTriangles(found, rawTriangles(part));
        drawBrush(part, &triangles, brushRadius(), ray.surface);
    } else {
        drawBrush(part, nullptr, brushRadius(), ray.surface);
    }
}

bool SphereSubController::onWheel(DisplayState& state, BaseDraw* part, char letter, int delta, int x, int y,
                                  bool shift, bool control, const PickRay& ray)
{
    if (!control || shift)
        return SubController::onWheel(state, part, letter, delta, x, y, shift, control, ray);
    brushRadius() = steppedBrushRadius(brushRadius(), delta);
    onHover(state, part, x, y, ray);
    return false;
}
