// Clipping, the model and clip boxes, extra view volumes and the command
// callbacks of the application plug-in.
#include "core/DisplayState.h"
#include "core/Exports.h"
#include "core/ViewDrawingScope.h"
#include "gl/GlUtil.h"
#include "model/BaseDraw.h"
#include "model/DisplayPartStack.h"
#include "scene/SceneDrawing.h"

#include <glyphport/Glyphport.h>

#include <cmath>
#include <string>
#include <vector>

stagefw::display::CutLineGenerator& cutLineGenerator()
{
    static stagefw::display::CutLineGenerator generator;
    return generator;
}

stagefw::display::TemporaryCutLineGenerator& temporaryCutLineGenerator()
{
    static stagefw::display::TemporaryCutLineGenerator generator;
    return generator;
}

GLYPHVIEW_EXPORT int setClipPlane(const char*, bool)
{
    try {
        ViewDrawingScope scope;
        if (scope.ready() && displayInitialised() && displayPartStack().current() != nullptr) {
            ViewCamera& camera = displayState().camera;
            float c[3];
            camera.getCenter(c);
            float v[3];
            getViewCenterPoint(viewSize().width, viewSize().height, v);
            const float d[3] = {c[0] - v[0], c[1] - v[1], c[2] - v[2]};
            const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (length > 0.0f) {
                for (int i = 0; i < 3; ++i) {
                    camera.clipPlanePoint[i] = c[i];
                    camera.clipPlaneNormal[i] = d[i] / length;
                }
                camera.moveClipPlane(-20);
            }
        }
    } catch (...) {
        reportUnexpectedError("setClipPlane");
    }
    postEvent("Glyphview", "draw", "");
    return 0;
}

GLYPHVIEW_EXPORT int getClipPlane(int, float point[3], float normal[3])
{
    BaseDraw* current = displayPartStack().current();
    if (current == nullptr || (current->getViewMode() & 0x400) == 0)
        return 0;
    const ViewCamera& camera = displayState().camera;
    for (int i = 0; i < 3; ++i) {
        point[i] = camera.clipPlanePoint[i];
        normal[i] = camera.clipPlaneNormal[i];
    }
    return 1;
}

GLYPHVIEW_EXPORT void setModelBB(const float box[6])
{
    displayState().camera.setModelBox(box);
}

GLYPHVIEW_EXPORT void setClipBB(const float box[6])
{
    std::copy(box, box + 6, displayState().camera.clipBox);
}

GLYPHVIEW_EXPORT void getModelBB(float box[6])
{
    const float* source = displayState().camera.modelBox;
    std::copy(source, source + 6, box);
}

GLYPHVIEW_EXPORT bool getClipBB(float box[6])
{
    const float* source = displayState().camera.clipBox;
    std::copy(source, source + 6, box);
    return (viewSize().viewMode & 0x400) != 0;
}

GLYPHVIEW_EXPORT void setExtraViewVolume(const std::wstring& name, const std::vector<float>& volume, const int* mode)
{
    DisplayState& state = displayState();
    state.extraViewVolumes[name] = volume;
    if (BaseDraw* current = displayPartStack().current())
        current->fitView(state.camera, &state.extraViewVolumes, mode);
}

GLYPHVIEW_EXPORT void clearExtraViewVolume()
{
    displayState().extraViewVolumes.clear();
}

GLYPHVIEW_EXPORT void setCutLineGenerator(stagefw::display::CutLineGenerator generator)
{
    cutLineGenerator() = std::move(generator);
}

GLYPHVIEW_EXPORT void setTemporaryCutLineGenerator(stagefw::display::TemporaryCutLineGenerator generator)
{
    temporaryCutLineGenerator() = std::move(generator);
}

GLYPHVIEW_EXPORT void setExtFileModeImp(bool mode)
{
    displayPartStack().extFileMode = mode;
}
