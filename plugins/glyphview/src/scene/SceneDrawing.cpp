#include "scene/SceneDrawing.h"

#include "core/DisplayState.h"
#include "gl/GlEntryPoints.h"
#include "gl/GlUtil.h"
#include "model/BaseDraw.h"
#include "model/DisplayDataHooks.h"
#include "model/DisplayPartStack.h"
#include "model/FrameDrawingChoices.h"
#include "model/PartDraw.h"
#include "scene/Background.h"
#include "scene/FrameCopy.h"
#include "scene/StandardViewport.h"
#include "interaction/SphereBrush.h"
#include "shapes/ShapeDrawing.h"
#include "shapes/ShapeListStore.h"
#include "text/TextFont.h"
#include "view/StandardViewController.h"
#include "view/SubController.h"

#include <basekit/CommonUtility.h>
#include <glyphport/StageEventRegionIF.h>
#include <panelport/Panelport.h>
#include <platform/MonotonicClock.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::unique_ptr<FrameCopy>& frameCopySlot()
{
    static std::unique_ptr<FrameCopy> copy;
    return copy;
}

bool& initialised()
{
    static bool done = false;
    return done;
}

// Runs every task of the finishing queue to completion, leaving them queued.
void runFinishQueue()
{
    const long tick = drawTick();
    for (auto it = finishDrawQueue().begin(); it != finishDrawQueue().end();) {
        if (!(*it)(tick))
            ++it;
    }
}

bool thirdPartShown()
{
    const DisplayPartStack& stack = displayPartStack();
    return stack.extraPart != nullptr && stack.extFileMode;
}

} // namespace

DrawQueue& mainDrawQueue()
{
    static DrawQueue queue;
    return queue;
}

DrawQueue& finishDrawQueue()
{
    static DrawQueue queue;
    return queue;
}

FrameCopy* frameCopy()
{
    return frameCopySlot().get();
}

long drawTick()
{
    return static_cast<long>(Platform::monotonicMilliseconds());
}

int paneCount()
{
    const DisplayPartStack& stack = displayPartStack();
    BaseDraw* current = stack.current();
    if (current != nullptr && (current->getViewMode() & 0x8) && (stack.previous() != nullptr || thirdPartShown()))
        return 2;
    return 1;
}

int paneWidth()
{
    return viewSize().width / paneCount();
}

BaseDraw* panePart(int pane, int* listType)
{
    const DisplayPartStack& stack = displayPartStack();
    if (pane == 0) {
        if (listType != nullptr)
            *listType = 0;
        return stack.current();
    }
    if (thirdPartShown()) {
        if (listType != nullptr)
            *listType = 2;
        return stack.extraPart;
    }
    if (listType != nullptr)
        *listType = 1;
    return stack.previous();
}

void setupPane(int pane, int viewMode)
{
    const int n = paneCount();
    const int width = viewSize().width;
    const int height = viewSize().height;
    const int pw = width / n;
    ViewCamera& camera = displayState().camera;
    camera.setupProjection(width - (pane + 1) * pw, 0, pw - 1, height);
    camera.applyView(paneCameraOffset(pane, pw, n), 0, pw, height, (viewMode & 0x400) != 0, (viewMode & 0x1000) != 0,
                     pane == 0);
}

void connectSceneHooks()
{
    containerDrawFunction() = &DrawTools::StandardViewport::draw;
    connectShapeListHooks();
    // A new model gives the sphere brush its radius.
    displayDataHooks().setBrushRadius = [](float radius) { brushRadius() = radius; };
    backgroundPainter() = [] { drawBackground(); };
    DisplayDataHooks& hooks = displayDataHooks();
    hooks.invalidateFrame = [] {
        if (FrameCopy* copy = frameCopy())
            copy->invalidate();
    };
    hooks.reapplyViewport = [] { reapplyViewport(); };
    hooks.resetSubController = [] {
        if (SubController* controller = currentSubController())
            controller->reset();
    };
    hooks.onDisplayDataChange = [] {
        if (SubController* controller = currentSubController())
            controller->onDisplayDataChange();
    };
}

bool displayInitialised()
{
    return initialised();
}

void releaseDisplayGl()
{
    if (FrameCopy* copy = frameCopy())
        copy->release();
    frameCopySlot().reset();
    releaseMarkerSprites();
    // The next resize must apply to the new context.
    viewSize().width = -1;
    viewSize().height = -1;
    initialised() = false;
}

int initDisplay()
{
    lineVertexCopy() = std::getenv("TV.DRAW") == nullptr;
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    depthBits() = bits;
    if (!glEntryPoints().load()) {
        // Without buffer objects nothing can be drawn. The user is told once;
        // the process (and the model being worked on) carries on.
        std::wstring text = displayMessageText(L"Message.Display.InitError");
        if (text.empty())
            text = L"DISP ERROR";
        outputMessage("!" + toNarrowString(text));
        showMessageBox(toNarrowString(text), "ERROR", 0);
        return -1;
    }
    connectSceneHooks();
    displayState().camera.resetView(true);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    loadBackgroundColours();
    frameCopySlot() = std::make_unique<FrameCopy>(3);
    initialised() = true;
    return 0;
}

void resizeView(int w, int h)
{
    ViewSize& size = viewSize();
    if (w == size.width && h == size.height)
        return;
    size.width = w;
    size.height = h;
    DisplayPartStack& stack = displayPartStack();
    if (stack.current() != nullptr)
        stack.forEachPart([w, h](BaseDraw* part) { part->setViewportSize(w, h); });
    if (SubController* controller = currentSubController())
        controller->onResize(w, h);
    if (FrameCopy* copy = frameCopy()) {
        copy->resize(w, h);
        glViewport(0, 0, w, h);
        glClearColor(0.8f, 0.8f, 0.8f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
        copy->copyBackToFront();
        glFinish();
    }
    displayState().progressiveActive = false;
}

void reapplyViewport()
{
    glEnable(GL_DEPTH_TEST);
    resizeView(viewSize().width, viewSize().height);
}

bool finishPaneFrame(BaseDraw* part, DisplayState& state, int viewMode, int width)
{
    if (part != nullptr && (viewMode & 0x200))
        drawAxisTriad(state, width);
    glFlush();
    glDrawBuffer(GL_BACK);
    return true;
}

bool drawScene()
{
    FrameCopy* copy = frameCopy();
    if (copy == nullptr)
        return false;
    DisplayState& state = displayState();
    const int width = viewSize().width;
    const int height = viewSize().height;
    const int viewMode = viewSize().viewMode;
    copy->invalidate();
    bool result = false;
    setClipPlaneEnabled(false);

    glDrawBuffer(GL_BACK);
    glViewport(0, 0, width, height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    drawBackground();

    BaseDraw* current = displayPartStack().current();
    const int n = paneCount();
    DrawTask firstPass;
    if (current != nullptr) {
        current->markStarted();
        mainDrawQueue().clear();
        finishDrawQueue().clear();
        state.camera.setProjectionKind((viewMode & 0x100) ? 0 : 1);
        float centre[3];
        float depth = -192.0f;
        unprojectScreenPoint(static_cast<int>(width * 0.5), height - height / 2, depth, centre, false);

        firstPass = [n, viewMode, &state, width](long) {
            for (int i = 0; i < n; ++i) {
                glDisable(GL_LINE_STIPPLE);
                glLineWidth(1.0f);
                setupPane(i, viewMode);
                BaseDraw* part = panePart(i);
                if (part != nullptr) {
                    // The lights are fixed in eye space; set them while the
                    // view's context is current.
                    part->setupLights();
                    part->prepareDrawing();
                }
                state.camera.pushModelMatrix(false, true);
                finishPaneFrame(displayPartStack().current(), state, viewMode, width);
            }
            return false;
        };
        for (int i = 0; i < n; ++i) {
            mainDrawQueue().push_back([i, viewMode, &state](long) {
                setupPane(i, viewMode);
                bool more = false;
                if (BaseDraw* part = panePart(i)) {
                    glDisable(GL_LINE_STIPPLE);
                    glLineWidth(1.0f);
                    try {
                        more = part->drawStep();
                    } catch (...) {
                        std::printf("down idle %d\n", i);
                        std::fflush(stdout);
                        more = false;
                    }
                }
                state.camera.pushModelMatrix(false, true);
                drawShapeListGroup(i, state.camera.getScale());
                return more;
            });
        }
        for (int i = 0; i < n; ++i) {
            int listType = 0;
            buildViewShapeGroups(i, panePart(i, &listType), (viewMode & 0x20) != 0);
            if (viewPendingGroupSize(i) == 0)
                continue;
            mainDrawQueue().push_back([i, viewMode, listType, &state](long tick) {
                setupPane(i, viewMode);
                state.camera.pushModelMatrix(false, true);
                const bool more = drawViewShapeGroups(i, tick, listType);
                drawShapeListGroup(i, state.camera.getScale());
                return more;
            });
        }
        mainDrawQueue().push_back([](long) {
            finishDrawQueue().clear();
            return false;
        });
        for (int i = 0; i < n; ++i) {
            finishDrawQueue().push_back([i, viewMode, &state, width](long) {
                setupPane(i, viewMode);
                finishPaneFrame(displayPartStack().current(), state, viewMode, width);
                state.camera.pushModelMatrix(false, true);
                return false;
            });
        }
        finishDrawQueue().push_back([](long) {
            glFlush();
            return false;
        });
        glEnable(GL_DEPTH_TEST);
    }
    state.progressiveActive = true;

    if (displayPartStack().temporaryOpen() && current != nullptr) {
        firstPass(drawTick());
        while (runMainQueue(0, current, width)) {
        }
        state.progressiveActive = false;
        result = false;
        glReadBuffer(GL_BACK);
        copy->capture(3);
        copy->copyBackToFront();
        drawOverlayPass(state, viewMode);
        glFlush();
    } else {
        glDrawBuffer(GL_BACK);
        if (firstPass) {
            firstPass(drawTick());
            state.progressiveActive = true;
            result = true;
        } else {
            state.progressiveActive = false;
            result = false;
        }
        copy->copyBackToFront();
        glFlush();
        glReadBuffer(GL_BACK);
        copy->capture(3);
    }

    if (regionDragging() && regionListenerActive()) {
        if (SubController* controller = currentSubController())
            controller->drawOverlay(state, current);
        result = false;
    }
    glFlush();
    if (result)
        glDrawBuffer(GL_BACK);
    return result;
}

bool runMainQueue(int, BaseDraw* part, int)
{
    if (part == nullptr)
        return false;
    DrawQueue& queue = mainDrawQueue();
    const long tick = drawTick();
    auto position = queue.begin();
    bool last = true;
    while (position != queue.end()) {
        last = (*position)(tick);
        if (!captureSequenceActive() && drawTick() - tick > 10)
            break;
        if (!last)
            ++position;
    }
    if (!last && position != queue.end())
        queue.erase(queue.begin(), std::next(position));
    else
        queue.erase(queue.begin(), position);
    return !queue.empty();
}

bool drawProgressiveStep(int)
{
    BaseDraw* current = displayPartStack().current();
    DisplayState& state = displayState();
    if (current == nullptr || !state.progressiveActive)
        return false;
    glDrawBuffer(GL_BACK);
    const bool more = runMainQueue(0, current, viewSize().width);
    bool result;
    glDrawBuffer(GL_FRONT);
    if (more) {
        state.progressiveActive = true;
        result = true;
    } else {
        drawOverlayPass(state, viewSize().viewMode);
        state.progressiveActive = false;
        result = false;
    }
    glFlush();
    return result;
}

bool runIdleStep()
{
    setClipPlaneEnabled(false);
    DisplayState& state = displayState();
    BaseDraw* current = displayPartStack().current();
    FrameCopy* copy = frameCopy();
    if (current == nullptr || copy == nullptr) {
        state.progressiveActive = false;
        return false;
    }
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, viewSize().width, viewSize().height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    current->markStarted();
    glEnable(GL_DEPTH_TEST);
    state.progressiveActive = true;
    bool result;
    if (displayPartStack().temporaryOpen()) {
        while (drawProgressiveStep(0)) {
        }
        state.progressiveActive = false;
        result = false;
        glReadBuffer(GL_BACK);
        copy->capture(3);
    } else {
        result = runMainQueue(1, current, viewSize().width);
        state.progressiveActive = result;
        if (result) {
            glDrawBuffer(GL_BACK);
        } else {
            copy->copyBackToFront();
            glFlush();
            glReadBuffer(GL_BACK);
            copy->capture(3);
            glDrawBuffer(GL_FRONT);
        }
    }
    if (regionDragging() && regionListenerActive()) {
        if (SubController* controller = currentSubController())
            controller->drawOverlay(state, current);
        result = false;
    }
    // The triads are drawn with the first pass and the slices after it are
    // depth-tested against them: redrawing them after every slice would
    // cost a flush per slice.
    if (!frameDrawingChoices().triadsOncePerFrame)
        runFinishQueue();
    if (result)
        return true;
    drawOverlayPass(state, viewSize().viewMode);
    state.progressiveActive = false;
    return false;
}

bool drawOverlayPass(DisplayState& state, int viewMode)
{
    BaseDraw* current = displayPartStack().current();
    FrameCopy* copy = frameCopy();
    if (current == nullptr || copy == nullptr)
        return true;
    const int n = paneCount();
    int listTypes[2] = {0, 1};
    panePart(1, &listTypes[1]);
    state.camera.setProjectionKind((viewMode & 0x100) ? 0 : 1);

    glFlush();
    glReadBuffer(GL_BACK);
    copy->capture(3);
    copy->copyBackToFront();
    glDrawBuffer(GL_FRONT);

    if (viewMode & 0x2000) {
        float box[6];
        current->getBoundsArray(box);
        const float ex = std::abs(box[3] - box[0]);
        const float ey = std::abs(box[4] - box[1]);
        const double s = ex >= ey ? ex : ey;
        const double x0 = (box[3] + box[0] - 3.0 * s) / 2.0;
        const double y0 = (box[4] + box[1] - 3.0 * s) / 2.0;
        setupPane(0, viewMode);
        state.camera.pushModelMatrix(false, true);
        drawScaleBar(12, x0, y0, 0, 3.0 * s);
    }
    if (viewMode & 0x20) {
        for (int i = 0; i < n; ++i) {
            setupPane(i, viewMode);
            state.camera.pushModelMatrix(false, true);
            drawFrontTexts(listTypes[i]);
        }
        glFlush();
    }
    if (regionListenerActive()) {
        if (SubController* controller = currentSubController())
            controller->drawOverlay(state, current);
    }
    drawPaneCaptions(listTypes);
    glFinish();
    postViewUpdate();
    return true;
}

namespace {

// Captions are UTF-8 texts of the application; one that does not convert is
// shown byte by byte rather than not at all.
std::wstring captionToWide(const std::string& text)
{
    std::wstring wide;
    if (convertMbs2Wcs(text, wide) >= 0)
        return wide;
    wide.clear();
    for (char c : text)
        wide.push_back(static_cast<unsigned char>(c));
    return wide;
}

} // namespace

void drawPaneCaptions(const int listTypes[2])
{
    const int viewMode = viewSize().viewMode;
    if ((viewMode & 0x200) == 0)
        return;
    const int n = paneCount();
    const int pw = viewSize().width / n;
    const int height = viewSize().height;
    for (int i = 0; i < n; ++i) {
        setupPane(i, viewMode);
        displayState().camera.pushModelMatrix(false, true);
        setClipPlaneEnabled(false);
        BaseDraw* part = panePart(i);
        if (part == nullptr)
            continue;
        // Overlay coordinates of the pane: y down from its top-left corner.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0, pw - 1, height, 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor3f(1.0f, 1.0f, 1.0f);
        const int index = n == 1 ? 0 : i + 1;
        const std::wstring caption = captionToWide(part->captionText());
        std::vector<std::wstring> lines;
        for (std::size_t start = 0; start <= caption.size();) {
            const std::size_t end = caption.find(L'\n', start);
            lines.push_back(caption.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
        if (!caption.empty())
            drawTextLines2D(lines, pw - 1, height, 20, 20, 0, 0, true, 0.0f, 0.0f, 0.8f);
        if (index == 1) {
            drawTextLines2D({displayMessageText(L"Processed.After")}, pw - 1, height, 20, 20, 2, 6, true, 0.0f, 0.0f,
                            0.8f);
        } else if (index == 2) {
            if (listTypes[1] == 2) {
                drawTextLines2D({captionToWide(part->comparisonCaptionText())}, pw - 1, height, 20, 20, 2, 6, true,
                                0.8f, 0.0f, 0.0f);
            } else {
                drawTextLines2D({displayMessageText(L"Processed.Before")}, pw - 1, height, 20, 20, 2, 6, true, 0.0f,
                                0.0f, 0.8f);
            }
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        drawOverlay2D(listTypes[i], pw - 1, height);
    }
    glFlush();
}
