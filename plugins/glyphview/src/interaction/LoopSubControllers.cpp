#include "interaction/LoopSubControllers.h"

#include <algorithm>
#include <cstdint>

#include <GL/gl.h>

#include <glyphport/Glyphport.h>
#include <glyphport/ShapeList.h>

#include "core/DisplayState.h"
#include "gl/GlUtil.h"
#include "interaction/EventListeners.h"
#include "interaction/RegionOutline.h"
#include "material/DisplayColours.h"
#include "model/BaseDraw.h"
#include "model/DisplayPartStack.h"
#include "scene/FrameCopy.h"
#include "scene/SceneDrawing.h"
#include "shapes/ShapeDrawing.h"
#include "shapes/ShapeListStore.h"
#include "view/StandardViewController.h"

using stagefw::display::Shape;
using stagefw::display::StageEventRegionIF;

stagefw::display::CutLineGenerator& cutLineGenerator();

extern "C" std::vector<Shape>* getTemporaryShapeListImpl(const char* name, int history, int target);

namespace {

using Polylines = std::vector<std::vector<float>>;

const float* pointAt(const std::vector<float>& list, std::size_t i)
{
    return list.data() + 3 * i;
}

std::size_t pointCount(StageEventRegionIF& region)
{
    return region.getSurfacePoints().size() / 3;
}

// The viewport centre on the far plane.
void farCentre(float* out)
{
    const int width = viewSize().width, height = viewSize().height;
    float depth = 1.0f;
    unprojectScreenPoint(width / 2, height - height / 2, depth, out, false);
}

// R and S from the generator, one polyline each, or false.
bool generate(const float* a, const float* p, const float* b, const float* n, Polylines& r, Polylines& s)
{
    auto& generator = cutLineGenerator();
    if (!generator)
        return false;
    float f[3];
    farCentre(f);
    if (!generator(a, p, b, n, f, r, s))
        return false;
    return r.size() == 1 && s.size() == 1;
}

void writePoint(std::vector<float>& list, std::size_t i, const float* p)
{
    std::copy(p, p + 3, list.begin() + static_cast<std::ptrdiff_t>(3 * i));
}

void insertPoint(StageEventRegionIF& region, std::size_t before, const PickRay& ray, const float* hit)
{
    auto insert = [before](std::vector<float>& list, const float* p) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(3 * std::min(before, list.size() / 3)), p, p + 3);
    };
    insert(region.getNearPoints(), ray.nearPoint);
    insert(region.getSurfacePoints(), hit);
    insert(region.getFarPoints(), ray.farPoint);
}

} // namespace

namespace LoopBuilder {

void startPieces(StageEventRegionIF& region)
{
    region.getIdLists().emplace_back();
    region.getIdLists().emplace_back();
}

bool previewNext(StageEventRegionIF& region, const float* p, const float* n)
{
    const std::size_t count = pointCount(region);
    Polylines& pieces = region.getIdLists();
    if (count == 0 || pieces.size() < 2)
        return false;
    Polylines r, s;
    const auto& points = region.getSurfacePoints();
    if (!generate(pointAt(points, count - 1), p, pointAt(points, 0), n, r, s))
        return false;
    pieces.resize(pieces.size() - 2);
    pieces.push_back(std::move(r[0]));
    pieces.push_back(std::move(s[0]));
    return true;
}

bool appendNext(StageEventRegionIF& region, const float* p, const float* n)
{
    const std::size_t count = pointCount(region);
    Polylines& pieces = region.getIdLists();
    if (count == 0 || pieces.size() < 2)
        return false;
    Polylines r, s;
    const auto& points = region.getSurfacePoints();
    if (!generate(pointAt(points, count - 1), p, pointAt(points, 0), n, r, s))
        return false;
    pieces.resize(pieces.size() - 2);
    pieces.push_back(std::move(r[0]));
    pieces.emplace_back();
    pieces.push_back(std::move(s[0]));
    return true;
}

bool closeLoop(StageEventRegionIF& region)
{
    Polylines& pieces = region.getIdLists();
    if (pointCount(region) < 2 || pieces.size() < 2)
        return false;
    pieces.erase(pieces.end() - 2);
    return true;
}

bool reroutePoint(StageEventRegionIF& region, std::size_t i, const float* p, const float* n)
{
    const std::size_t count = pointCount(region);
    Polylines& pieces = region.getIdLists();
    if (i >= count || pieces.size() < count || count < 2)
        return false;
    const auto& points = region.getSurfacePoints();
    const std::size_t before = i == 0 ? count - 1 : i - 1;
    const std::size_t after = i + 1 == count ? 0 : i + 1;
    Polylines r, s;
    if (!generate(pointAt(points, before), p, pointAt(points, after), n, r, s) || r[0].empty() || s[0].empty())
        return false;
    pieces[i == 0 ? pieces.size() - 1 : i - 1] = std::move(r[0]);
    pieces[i] = std::move(s[0]);
    return true;
}

bool splitPiece(StageEventRegionIF& region, std::size_t i, const float* p, const float* n)
{
    const std::size_t count = pointCount(region);
    Polylines& pieces = region.getIdLists();
    if (i >= count || i >= pieces.size())
        return false;
    const auto& points = region.getSurfacePoints();
    Polylines r, s;
    if (!generate(pointAt(points, i), p, pointAt(points, i + 1 == count ? 0 : i + 1), n, r, s) || r[0].empty() ||
        s[0].empty())
        return false;
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i), s[0]);
    pieces[i] = std::move(r[0]);
    pieces[i + 1] = std::move(s[0]);
    return true;
}

std::size_t findPieceAt(StageEventRegionIF& region, int x, int y, const float* surface, const float* nearPoint)
{
    const float d[3] = {surface[0] - nearPoint[0], surface[1] - nearPoint[1], surface[2] - nearPoint[2]};
    const Polylines& pieces = region.getIdLists();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].size() < 6)
            continue;
        Shape strip;
        strip.setLineStrip(1, stagefw::display::Color(1.0f, 1.0f, 1.0f, 1.0f), pieces[i].size() / 3,
                           pieces[i].data(), true);
        std::vector<PickHit> hits;
        if (pickOneShape(strip, nearPoint, d, x, y, nullptr, hits))
            return i + 1;
    }
    return 0;
}

} // namespace LoopBuilder

LoopMarkerListener::LoopMarkerListener(const std::string& list)
    : StageEventMove(std::wstring(list.begin(), list.end())), listName(list)
{
    // The display's own set, also when the interface library cannot reach
    // the display by name.
    moveListeners().insert(this);
}

LoopMarkerListener::~LoopMarkerListener()
{
    moveListeners().erase(this);
}

std::vector<Shape>& LoopMarkerListener::getShapeList()
{
    return *getTemporaryShapeListImpl(listName.c_str(), 0, 0);
}

D3loopSubController::D3loopSubController()
{
    kind = 4;
    cancelRegionInteraction();
    kind = 5;
    markerListener = std::make_unique<LoopMarkerListener>(kMarkerList);
    dragger = std::make_unique<DragSubController>(&moveListeners());
    dragger->postEvents = false;
    subControllerShapeLists().push_back(kMarkerList);
}

D3loopSubController::~D3loopSubController()
{
    cancelRegionInteraction();
    dragger.reset();
    markerListener.reset();
    // Only this controller's name: its successor may be registered already.
    auto& names = subControllerShapeLists();
    const auto own = std::find(names.begin(), names.end(), kMarkerList);
    if (own != names.end())
        names.erase(own);
}

std::vector<Shape>& D3loopSubController::markers()
{
    return *getTemporaryShapeListImpl(kMarkerList, 0, 0);
}

void D3loopSubController::hibernate(bool)
{
    markers().swap(shapeStash);
    if (StageEventRegionIF* region = activeRegionListener())
        region->getInputState() = 0;
}

void D3loopSubController::cancelInteraction()
{
    cancelRegionInteraction();
}

void D3loopSubController::onDisplayDataChange()
{
    cancelRegionInteraction();
    markers().clear();
    shapeStash.clear();
}

bool D3loopSubController::drawPreview(DisplayState&, BaseDraw*, int, int)
{
    if (FrameCopy* copy = frameCopy())
        copy->copyBackToFront();
    drawPieces();
    glFlush();
    return true;
}

bool D3loopSubController::pickSurface(BaseDraw* part, int x, int y, PickRay& ray, float* hit)
{
    ray = computePickRay(x, y);
    if (ray.depth == 1.0f || part == nullptr)
        return false;
    std::vector<std::uint32_t> faces;
    if (!part->pickNearest(ray.nearPoint, ray.surface, faces, nullptr, hit) || faces.empty())
        return false;
    return true;
}

void D3loopSubController::addMarker(const float* p, std::size_t at)
{
    std::vector<Shape>& list = markers();
    Shape& marker = at >= list.size() ? stagefw::display::addNewShape(list)
                                      : stagefw::display::insertNewShape(list, at);
    marker.setOption(8);
    marker.setMarker(10, stagefw::display::Color(1.0f, 1.0f, 1.0f, 1.0f), p[0], p[1], p[2]);
}

void D3loopSubController::appendLoopPoint(StageEventRegionIF& region, const PickRay& ray, const float* hit)
{
    PickRay stored = ray;
    std::copy(hit, hit + 3, stored.surface);
    addRegionPoint(region, stored);
    addMarker(hit, markers().size());
}

void D3loopSubController::onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay&)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr || region->getInputState() != 3)
        return;
    if (dragger->grabAt(state, part, x, y))
        region->getInputState() = 4;
}

void D3loopSubController::onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& event)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr || region->getInputState() != 4)
        return;
    dragger->onDrag(state, part, x, y, event);
    PickRay ray;
    float hit[3];
    if (!pickSurface(part, x, y, ray, hit) || markerListener->getHits().empty())
        return;
    const std::size_t i = static_cast<std::size_t>(markerListener->getHits().front().shapeIndex);
    if (i >= pointCount(*region))
        return;
    float old[3][3];
    std::copy_n(pointAt(region->getNearPoints(), i), 3, old[0]);
    std::copy_n(pointAt(region->getSurfacePoints(), i), 3, old[1]);
    std::copy_n(pointAt(region->getFarPoints(), i), 3, old[2]);
    writePoint(region->getNearPoints(), i, ray.nearPoint);
    writePoint(region->getSurfacePoints(), i, hit);
    writePoint(region->getFarPoints(), i, ray.farPoint);
    if (!LoopBuilder::reroutePoint(*region, i, hit, ray.nearPoint)) {
        writePoint(region->getNearPoints(), i, old[0]);
        writePoint(region->getSurfacePoints(), i, old[1]);
        writePoint(region->getFarPoints(), i, old[2]);
    }
    if (FrameCopy* copy = frameCopy())
        copy->copyBackToFront();
    drawPieces();
    glFlush();
}

int D3loopSubController::onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& event, bool shift)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return 0;
    int& inputState = region->getInputState();
    PickRay ray;
    float hit[3];
    switch (inputState) {
    case 0:
        if (!pickSurface(part, x, y, ray, hit))
            return 0;
        cancelRegionInteraction();
        inputState = 1;
        region->clear();
        LoopBuilder::startPieces(*region);
        appendLoopPoint(*region, ray, hit);
        return 1;
    case 1:
        if (!pickSurface(part, x, y, ray, hit) || !LoopBuilder::appendNext(*region, hit, ray.nearPoint))
            return 0;
        appendLoopPoint(*region, ray, hit);
        return 1;
    case 2:
        extraPoint = computePickRay(x, y);
        inputState = 3;
        return 1;
    case 3: {
        const PickRay here = computePickRay(x, y);
        const std::size_t t =
            LoopBuilder::findPieceAt(*region, x, viewSize().height - y, here.surface, here.nearPoint);
        if (t == 0 || !pickSurface(part, x, y, ray, hit))
            return 0;
        if (!LoopBuilder::splitPiece(*region, t - 1, hit, ray.nearPoint))
            return 0;
        insertPoint(*region, t, ray, hit);
        addMarker(hit, t);
        return 1;
    }
    case 4: {
        dragger->onButtonUp(state, part, x, y, event, shift);
        if (!markerListener->getHits().empty()) {
            const std::size_t i = static_cast<std::size_t>(markerListener->getHits().front().shapeIndex);
            if (i < markers().size() && i < pointCount(*region)) {
                const float* p = pointAt(region->getSurfacePoints(), i);
                markers()[i].setMarker(10, stagefw::display::Color(1.0f, 1.0f, 1.0f, 1.0f), p[0], p[1], p[2]);
            }
        }
        inputState = 3;
        return 1;
    }
    default:
        return 0;
    }
}

void D3loopSubController::onDoubleClick(DisplayState&, BaseDraw* part, int, int, const PickRay& ray)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return;
    int& inputState = region->getInputState();
    if (inputState == 1) {
        LoopBuilder::closeLoop(*region);
        inputState = region->getKeepOpen() != 0 ? 2 : 3;
    } else if (inputState == 3) {
        if (region->getKeepOpen() != 0)
            addRegionPoint(*region, extraPoint);
        completeRegion(part, viewSize().height, ray, activeClipPlane(part != nullptr ? part->getViewMode() : 0));
    }
}

void D3loopSubController::onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay&)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return;
    if (region->getInputState() == 1) {
        PickRay ray;
        float hit[3];
        if (!pickSurface(part, x, y, ray, hit))
            return;
        LoopBuilder::previewNext(*region, hit, ray.nearPoint);
        drawPreview(state, part, x, y);
    } else if (region->getInputState() == 2) {
        drawExtraPointPreview(x, y, computePickRay(x, y));
    }
}

int D3loopSubController::drawPieces()
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return 1;
    const auto& pieces = region->getIdLists();
    glDepthMask(GL_FALSE);
    glPushAttrib(0x0B71);
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDrawBuffer(GL_FRONT);
    auto drawAll = [&pieces] {
        for (const auto& piece : pieces) {
            if (piece.size() < 3)
                continue;
            glVertexPointer(3, GL_FLOAT, 0, piece.data());
            glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(piece.size() / 3));
        }
    };
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(5, 0x5555);
    glColor3f(0.3f, 0.3f, 1.0f);
    glLineWidth(1.0f);
    drawAll();
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.0f, 0.0f, 0.5f);
    glLineWidth(2.5f);
    drawAll();
    glLineWidth(1.0f);
    glPopAttrib();
    glPopAttrib();
    glDepthMask(GL_TRUE);
    return 1;
}

void D3loopSubController::drawExtraPointPreview(int, int, const PickRay& ray)
{
    if (FrameCopy* copy = frameCopy())
        copy->copyBackToFront();
    drawPieces();
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr || pointCount(*region) == 0)
        return;
    const float* last = pointAt(region->getSurfacePoints(), pointCount(*region) - 1);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor3fv(displayColours().regionColour);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(2, 0x1111);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3fv(ray.surface);
    glVertex3fv(last);
    glEnd();
    // The cursor as the large-disc sprite, unlit like the line.
    const float* rgb = displayColours().regionColour;
    drawMarkerSprite(3, stagefw::display::Color(rgb[0], rgb[1], rgb[2], 1.0f), ray.surface, 10.0f);
    glPopAttrib();
    glFlush();
}

bool D3loopSubController::drawPointMarker(float x, float y, float z, float r, float g, float b)
{
    // The point size is restored as well: nothing after this draws
    // 10-pixel points by accident.
    glPushAttrib(kPointMarkerAttributes | GL_POINT_BIT);
    glColor3f(r, g, b);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POINT_SPRITE);
    glDisable(GL_LIGHTING);
    glDrawBuffer(GL_FRONT);
    glPointSize(10.0f);
    glBegin(GL_POINTS);
    glVertex3f(x, y, z);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_POINT_SPRITE);
    glPopAttrib();
    return false;
}

stagefw::display::TemporaryCutLineGenerator& temporaryCutLineGenerator();
extern "C" int draw(const char* argument, bool pending);

void LineMiniController::clearLines()
{
    nearLine.clear();
    surfaceLine.clear();
    farLine.clear();
    screenLine.clear();
}

void LineMiniController::onButtonDown(DisplayState&, BaseDraw*, int x, int y, const PickRay&)
{
    clearLines();
    const PickRay ray = computePickRay(x, y);
    for (int twice = 0; twice < 2; ++twice) {
        nearLine.insert(nearLine.end(), ray.nearPoint, ray.nearPoint + 3);
        surfaceLine.insert(surfaceLine.end(), ray.surface, ray.surface + 3);
        farLine.insert(farLine.end(), ray.farPoint, ray.farPoint + 3);
    }
    screenLine = {float(x), float(y), float(x), float(y)};
    lastX = x;
    lastY = y;
}

void LineMiniController::replaceEnd(const PickRay& ray, int x, int y)
{
    if (nearLine.size() < 6 || screenLine.size() < 4)
        return;
    std::copy_n(ray.nearPoint, 3, nearLine.end() - 3);
    std::copy_n(ray.surface, 3, surfaceLine.end() - 3);
    std::copy_n(ray.farPoint, 3, farLine.end() - 3);
    screenLine[2] = float(x);
    screenLine[3] = float(y);
}

void LineMiniController::onDrag(DisplayState&, BaseDraw*, int x, int y, const PickRay&)
{
    if (!regionDragging() || activeRegionListener() == nullptr)
        return;
    if (std::abs(x - lastX) > 2 || std::abs(y - lastY) > 2) {
        replaceEnd(computePickRay(x, y), x, y);
        lastX = x;
        lastY = y;
    }
    if (FrameCopy* copy = frameCopy())
        copy->copyBackToFront();
    glDrawBuffer(GL_FRONT);
    glColor3f(0.0f, 0.3f, 1.0f);
    drawRegionOutline(screenLine, 4, viewSize().width, viewSize().height);
    glFlush();
}

int LineMiniController::onButtonUp(DisplayState&, BaseDraw*, int x, int y, const PickRay&, bool)
{
    replaceEnd(computePickRay(x, y), x, y);
    lastX = 0;
    lastY = 0;
    return 1;
}

std::size_t buildSectionLoop(StageEventRegionIF& region, const std::vector<float>& line, const PickRay& release,
                             const std::function<void(const float*)>& addMarker)
{
    const std::size_t k = line.size() / 3;
    if (k == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(k, 8);
    const std::size_t step = k / n;
    Polylines& pieces = region.getIdLists();
    pieces.clear();
    auto addJoint = [&](std::size_t vertex) {
        PickRay joint = release;
        std::copy_n(line.data() + 3 * vertex, 3, joint.surface);
        addRegionPoint(region, joint);
        addMarker(joint.surface);
    };
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const auto from = line.begin() + static_cast<std::ptrdiff_t>(3 * j * step);
        pieces.emplace_back(from, from + static_cast<std::ptrdiff_t>(3 * (step + 1)));
        addJoint(j * step);
    }
    std::vector<float> last(line.begin() + static_cast<std::ptrdiff_t>(3 * (n - 1) * step), line.end());
    last.insert(last.end(), line.begin(), line.begin() + 3);
    pieces.push_back(std::move(last));
    addJoint((n - 1) * step);
    return n;
}

D3loopSubControllerC::D3loopSubControllerC()
{
    line = std::make_unique<LineMiniController>();
    if (StageEventRegionIF* region = activeRegionListener())
        region->getInputState() = 0;
}

void D3loopSubControllerC::onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return;
    if (region->getInputState() == 0) {
        line->onButtonDown(state, part, x, y, ray);
        region->getInputState() = 1;
    } else if (region->getInputState() == 3) {
        D3loopSubController::onButtonDown(state, part, x, y, ray);
    }
}

void D3loopSubControllerC::onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return;
    if (region->getInputState() == 1) {
        line->onDrag(state, part, x, y, ray);
    } else if (region->getInputState() == 4) {
        D3loopSubController::onDrag(state, part, x, y, ray);
        PickRay here;
        float hit[3];
        if (markerListener->getHits().empty() || !pickSurface(part, x, y, here, hit))
            return;
        const std::size_t i = static_cast<std::size_t>(markerListener->getHits().front().shapeIndex);
        if (i < markers().size() && markers()[i].vertexArray.size() >= 3) {
            std::copy_n(reinterpret_cast<const std::uint32_t*>(hit), 3, markers()[i].vertexArray.begin());
            glFlush();
            draw("", false);
        }
    }
}

void D3loopSubControllerC::buildFromLine(BaseDraw*, int x, int y)
{
    StageEventRegionIF* region = activeRegionListener();
    int& inputState = region->getInputState();
    line->onButtonUp(displayState(), nullptr, x, y, PickRay{}, false);
    auto& generator = temporaryCutLineGenerator();
    if (!generator || line->screenLine.size() < 4 || line->surfaceLine.size() < 6) {
        inputState = 0;
        return;
    }
    const int x0 = static_cast<int>(line->screenLine[0]), y0 = static_cast<int>(line->screenLine[1]);
    const float dx = (static_cast<int>(line->screenLine[2]) - x0) / 6.0f;
    const float dy = (static_cast<int>(line->screenLine[3]) - y0) / 6.0f;
    if (FrameCopy* copy = frameCopy())
        copy->copyBackToFront();
    getTemporaryShapeListImpl("tmp", 0, 0)->clear();
    const int height = viewSize().height;
    float best = 3.4028235e38f;
    int chosen = 0;
    for (int i = 1; i <= 5; ++i) {
        const float depth = readDepthAt(x0 + static_cast<int>(i * dx), height - y0 - static_cast<int>(i * dy));
        if (depth < best) {
            best = depth;
            chosen = i;
        }
    }
    if (chosen == 0)
        return;
    float p[3];
    float depth = 0.0f;
    unprojectScreenPoint(x0 + static_cast<int>(chosen * dx), height - y0 - static_cast<int>(chosen * dy), depth, p,
                         true);
    float v[3];
    getViewCenterPoint(viewSize().width, height, v);
    Polylines m;
    const bool made = generator(line->surfaceLine.data(), line->surfaceLine.data() + 3, p, v, line->farLine.data(), m);
    if (!made || m.empty() || m.front().empty()) {
        inputState = 0;
        return;
    }
    const PickRay release = computePickRay(x, y);
    buildSectionLoop(*region, m.front(), release, [this](const float* joint) { addMarker(joint, markers().size()); });
    inputState = 3;
}

int D3loopSubControllerC::onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return 0;
    const int inputState = region->getInputState();
    if (inputState == 1) {
        buildFromLine(part, x, y);
        return 1;
    }
    if (inputState == 3 || inputState == 4)
        return D3loopSubController::onButtonUp(state, part, x, y, ray, shift);
    // Click by click: 0 starts a loop, any other value appends a point.
    if (inputState != 0)
        region->getInputState() = 1;
    return D3loopSubController::onButtonUp(state, part, x, y, ray, shift);
}

void D3loopSubControllerC::onDoubleClick(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray)
{
    StageEventRegionIF* region = activeRegionListener();
    const bool completing = region != nullptr && region->getInputState() == 3;
    D3loopSubController::onDoubleClick(state, part, x, y, ray);
    if (completing)
        markers().clear();
}

void D3loopSubControllerC::onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray)
{
    StageEventRegionIF* region = activeRegionListener();
    if (region == nullptr)
        return;
    if (region->getInputState() != 3) {
        D3loopSubController::onHover(state, part, x, y, ray);
        return;
    }
    const stagefw::display::Color red(255, 0, 0, 255), white(255, 255, 255, 255);
    if (dragger->grabAt(state, part, x, y)) {
        PickRay here;
        float hit[3];
        if (!pickSurface(part, x, y, here, hit) || markerListener->getHits().empty())
            return;
        const std::size_t i = static_cast<std::size_t>(markerListener->getHits().front().shapeIndex);
        if (i >= markers().size())
            return;
        if (markerHighlighted) {
            if (FrameCopy* copy = frameCopy())
                copy->copyBackToFront();
            drawPieces();
        }
        markers()[i].setColor(red);
        markerHighlighted = true;
        highlighted = i;
        glFlush();
        draw("", false);
    } else if (markerHighlighted) {
        if (FrameCopy* copy = frameCopy())
            copy->copyBackToFront();
        drawPieces();
        if (highlighted < markers().size())
            markers()[highlighted].setColor(white);
        markerHighlighted = false;
        glFlush();
        draw("", false);
    }
}
