// The view presets ("setView") and the housekeeping requests ("choreman").
#include "presets/ViewPresets.h"

#include "core/DisplayState.h"
#include "core/Exports.h"
#include "core/ViewDrawingScope.h"
#include "gl/GlUtil.h"
#include "material/PolygonOffsets.h"
#include "model/BaseDraw.h"
#include "model/DisplayPartStack.h"
#include "scene/Background.h"
#include "scene/SceneDrawing.h"
#include "view/StandardViewController.h"
#include "view/SubController.h"

#include <basekit/CommonUtility.h>
#include <glyphport/Glyphport.h>
#include <modport/Modport.h>
#include <panelport/Panelport.h>
#include <platform/MonotonicClock.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using ClipboardSet = int (*)(const std::wstring&);
using ClipboardGet = int (*)(std::wstring&);

template <typename Function>
Function windowFunction(const char* name)
{
    const LookupFunction lookup = getRegistFunction();
    return lookup != nullptr ? reinterpret_cast<Function>(lookup("Panelhost", name)) : nullptr;
}

void setRotationPreset(ViewCamera& camera, char letter)
{
    switch (letter) {
    case 'B':
        camera.setRotation(1.570796f, 1, 0, 0);
        break;
    case 'T':
        camera.setRotation(-1.570796f, 1, 0, 0);
        break;
    case 'R':
        camera.setRotation(1.570796f, 0, 1, 0);
        break;
    case 'L':
        camera.setRotation(-1.570796f, 0, 1, 0);
        break;
    case 'b':
        camera.setRotation(3.141592f, 0, 1, 0);
        break;
    default:
        break;
    }
}

void initialView(const char* text)
{
    DisplayState& state = displayState();
    if (SubController* controller = currentSubController())
        controller->cancelInteraction();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (BaseDraw* current = displayPartStack().current()) {
        ViewCamera& camera = state.camera;
        float box[6];
        current->getBoundsArray(box);
        camera.setPinPoint((box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2);
        camera.setModelBox(box);
        // Each stored volume refits the camera to the part joined with all
        // volumes; without volumes the fit stays as it is.
        if (!state.extraViewVolumes.empty())
            current->fitView(camera, &state.extraViewVolumes, nullptr);
        drawScene();
        camera.pivotScreen[0] = 0.5f;
        camera.pivotScreen[1] = 0.5f;
        camera.resetView(false);
        if (text[1] != '\0')
            setRotationPreset(camera, text[1]);
        ViewAnimation& animation = viewAnimation();
        animation.steps.clear();
        animation.screenshotRun = false;
        animation.animationTimed = false;
    }
    draw("", false);
}

void appendSpin(char letter)
{
    ViewAnimation& animation = viewAnimation();
    const bool positive = letter == 'B' || letter == 'R';
    const bool aboutX = letter == 'B' || letter == 'T';
    for (int i = 0; i < kSpinSteps; ++i) {
        const float angle = positive ? kSpinStep - kSpinDrop * static_cast<float>(i)
                                     : kSpinDrop * static_cast<float>(i) - kSpinStep;
        animation.steps.push_back([angle, aboutX] {
            displayState().camera.rotateBy(angle, aboutX ? 1.0f : 0.0f, aboutX ? 0.0f : 1.0f, 0.0f);
            return true;
        });
    }
}

void captureTurn()
{
    ViewAnimation& animation = viewAnimation();
    const char* value = std::getenv("TV.SCREENSHOT");
    const int n = value != nullptr ? std::atoi(value) : 0;
    if (n > 1) {
        animation.screenshotRun = true;
        const float angle = 6.283184f / static_cast<float>(n);
        for (int i = 0; i < n; ++i)
            animation.steps.push_back([angle] {
                displayState().camera.rotateBy(angle, 0, 1, 0);
                return true;
            });
    } else {
        animation.screenshotRun = false;
        appendSpin('R');
    }
}

void lookAt(const char* numbers)
{
    ViewAnimation& animation = viewAnimation();
    DisplayState& state = displayState();
    ViewCamera& camera = state.camera;
    double* p = animation.lookAtTarget;
    double d[3] = {0, 0, 0};
    double* u = animation.lookAtReference;
    double s = 0.05;
    std::sscanf(numbers, "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &p[0], &p[1], &p[2], &d[0], &d[1], &d[2], &u[0],
                &u[1], &u[2], &s);
    animation.steps.clear();
    animation.screenshotRun = false;
    animation.animationTimed = true;
    s *= paneWidth();

    const int width = viewSize().width;
    const int height = viewSize().height;
    float e[3];
    float depth = -192.0f;
    unprojectScreenPoint(width / 2, height - height / 2, depth, e, false);
    const float direction[3] = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    float angle = 0.0f;
    float axis[3] = {0, 1, 0};
    camera.rotationBetween(e, direction, angle, axis);
    const int steps = lookAtSteps(angle);
    double offset[3];
    camera.offsetFromCenter(p, offset);
    const std::uint64_t t0 = Platform::monotonicMilliseconds();
    const double target[3] = {p[0], p[1], p[2]};
    for (int i = 0; i < steps; ++i) {
        animation.steps.push_back([=] {
            const auto elapsed = static_cast<std::uint32_t>(Platform::monotonicMilliseconds() - t0);
            if (elapsed < static_cast<std::uint32_t>(16 * i))
                return false;
            ViewCamera& cam = displayState().camera;
            cam.rotateBy(angle / static_cast<float>(steps), axis[0], axis[1], axis[2]);
            const double k = static_cast<double>(steps - i) / steps;
            cam.setPinPoint(static_cast<float>(target[0] - offset[0] * k), static_cast<float>(target[1] - offset[1] * k),
                            static_cast<float>(target[2] - offset[2] * k));
            return true;
        });
    }
    const double reference[3] = {u[0], u[1], u[2]};
    animation.steps.push_back([target, reference, s] {
        double wp[3];
        double wu[3];
        projectToWindow(target[0], target[1], target[2], wp);
        projectToWindow(reference[0], reference[1], reference[2], wu);
        const double len = std::hypot(wp[0] - wu[0], wp[1] - wu[1]);
        ViewCamera& cam = displayState().camera;
        if (len <= 0.0 || s <= 0.0)
            return true;
        const double k = s / len;
        const double start = cam.getScale();
        const double goal = start * len / s;
        const int n = (k > 50 && k < 150) ? 5 : 25;
        const std::uint64_t t1 = Platform::monotonicMilliseconds();
        for (int i = 0; i < n; ++i) {
            viewAnimation().steps.push_back([=] {
                const auto elapsed = static_cast<std::uint32_t>(Platform::monotonicMilliseconds() - t1);
                if (elapsed < static_cast<std::uint32_t>(10 * i))
                    return false;
                ViewCamera& c = displayState().camera;
                c.setScale(static_cast<float>(c.getScale() + (goal - start) / n));
                c.setPinPoint(static_cast<float>(target[0]), static_cast<float>(target[1]),
                              static_cast<float>(target[2]));
                return true;
            });
        }
        return true;
    });
}

void nextStep()
{
    ViewAnimation& animation = viewAnimation();
    if (animation.animationTimed) {
        while (!animation.steps.empty()) {
            AnimationStep step = animation.steps.front();
            if (!step())
                break;
            animation.steps.pop_front();
        }
    } else if (!animation.steps.empty()) {
        AnimationStep step = std::move(animation.steps.front());
        animation.steps.pop_front();
        step();
    }
}

void commonTail()
{
    ViewAnimation& animation = viewAnimation();
    draw("", false);
    // While the animation goes on, each step finishes its frame: the next
    // step's event would restart the progressive frame before its idle
    // slices drew the model, and the view would show only the background.
    if (!animation.steps.empty())
        while (runIdleStep()) {
        }
    if (animation.steps.empty()) {
        postEvent("Glyphview", "setView", "RS");
        return;
    }
    if (animation.screenshotRun) {
        char name[64];
        std::snprintf(name, sizeof name, "c:tv_screen%05d_3d.png", static_cast<int>(ssid.fetch_add(1)));
        postEvent("Glyphview", "%choreman", name);
    }
    postEvent("Glyphview", "setView", "RN");
}

bool writeCapture(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        outputMessage("!" + path);
        return false;
    }
    const bool written = saveViewCapturePng(file, viewSize().width, viewSize().height);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        outputMessage("!" + path);
        return false;
    }
    return true;
}

} // namespace

ViewAnimation& viewAnimation()
{
    static ViewAnimation animation;
    return animation;
}

int lookAtSteps(float angle)
{
    const int steps = static_cast<int>(angle * 180.0f / 18.849552f);
    return steps < 8 ? 8 : steps;
}

std::function<bool(const std::wstring&)>& clipboardWriter()
{
    static std::function<bool(const std::wstring&)> writer = [](const std::wstring& text) {
        const auto set = windowFunction<ClipboardSet>("setClipboardText");
        return set != nullptr && set(text) == 0;
    };
    return writer;
}

std::function<bool(std::wstring&)>& clipboardReader()
{
    static std::function<bool(std::wstring&)> reader = [](std::wstring& text) {
        const auto get = windowFunction<ClipboardGet>("getClipboardText");
        return get != nullptr && get(text) == 0;
    };
    return reader;
}

std::string captureTarget(const std::string& requested)
{
    namespace fs = std::filesystem;
    const fs::path name(requested);
    // A plain name (no folder, not "." or "..") with the PNG extension is
    // written into the capture folder.
    const bool plain = !requested.empty() && name.has_filename() && name == name.filename() && requested != "."
        && requested != ".." && requested.find('\\') == std::string::npos;
    if (plain && name.extension() == ".png")
        return requested;
    // Anything else only where the user chooses.
    std::wstring suggested;
    convertMbs2Wcs(name.filename().string(), suggested);
    std::wstring chosen;
    if (selectFileByDialogEx(0, L"png", suggested, L"PNG (*.png)|*.png||", L"Save view", &chosen) != 1
        || chosen.empty())
        return {};
    return toNarrowString(chosen);
}

GLYPHVIEW_EXPORT int setView(const char* argument, bool)
{
    try {
        ViewDrawingScope scope;
        if (!scope.ready() || !displayInitialised())
            return 0;
        markViewUpdate();
        const char* text = argument != nullptr ? argument : "";
        ViewAnimation& animation = viewAnimation();
        switch (text[0]) {
        case 'C':
            edgeOffset().factor = static_cast<float>(std::atof(text + 1));
            return 0;
        case 'D':
            edgeOffset().units = static_cast<float>(std::atof(text + 1));
            return 0;
        case 'I':
            initialView(text);
            return 0;
        case 'R':
            break;
        default:
            return 0;
        }
        const char code = text[1];
        if (code == 'S') {
            animation.steps.clear();
            animation.animationTimed = false;
            animation.screenshotRun = false;
            return 0;
        }
        if (code < 'B' || code > 'T')
            return 0;
        switch (code) {
        case 'B':
        case 'T':
        case 'L':
            appendSpin(code);
            break;
        case 'R':
            // "RR" with the screenshot option turns for captures.
            if (std::getenv("TV.SCREENSHOT") != nullptr)
                captureTurn();
            else
                appendSpin('R');
            break;
        case 'P':
            lookAt(text + 2);
            break;
        case 'N':
            nextStep();
            break;
        default:
            break;
        }
        commonTail();
    } catch (...) {
        reportUnexpectedError("setView");
    }
    return 0;
}

GLYPHVIEW_EXPORT int choreman(const char* argument, bool)
{
    try {
        const std::string text = argument != nullptr ? argument : "";
        if (text.empty() || text[0] < 'B' || text[0] > 's')
            return 0;
        DisplayState& state = displayState();
        switch (text[0]) {
        case 'B':
            state.commandRunning = true;
            return 0;
        case 'F':
            state.commandRunning = false;
            return 0;
        case 'b':
            if (text.size() >= 2 && text[1] == ':') {
                if (!selectBackgroundScheme(std::atoi(text.c_str() + 2)))
                    return 0;
                draw("", false);
            }
            return 0;
        case 'c': {
            if (text.size() < 2 || text[1] != ':')
                return 0;
            // The dialog (when one is needed) runs before the view is bound.
            const std::string path = captureTarget(text.substr(2));
            if (path.empty())
                return 0;
            ViewDrawingScope scope;
            if (scope.ready() && displayInitialised())
                writeCapture(path);
            return 0;
        }
        case 'r': {
            std::wstring clip;
            if (clipboardReader()(clip))
                state.camera.fromStateText(clip);
            postEvent("Glyphview", "draw", "");
            return 0;
        }
        case 's':
            clipboardWriter()(state.camera.toStateText());
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        reportUnexpectedError("choreman");
    }
    return 0;
}
