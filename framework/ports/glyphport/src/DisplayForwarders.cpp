#include <glyphport/Glyphport.h>

#include "GlyphTarget.h"

void setDisplayDataSTL(const std::wstring& name, std::uint64_t triangleCount, const float* normals,
                       const float* vertices, const float* colors, std::uint64_t coarseCount,
                       const float* coarseNormals, const float* coarseVertices, const float* boxMin,
                       const float* boxMax, unsigned flags, const stagefw::display::StageDisplayOption* option)
{
    if (const auto target = GLYPH_TARGET(setDisplayDataSTL))
        target(name, triangleCount, normals, vertices, colors, coarseCount, coarseNormals, coarseVertices, boxMin,
               boxMax, flags, option);
}

bool setDisplayDataPolyHedron(Ioxen::CDAOPolyHedronI* model, int flags,
                              const stagefw::display::StageDisplayOption* option)
{
    const auto target = GLYPH_TARGET(setDisplayDataPolyHedron);
    return target ? target(model, flags, option) : false;
}

bool updatePreviewParts(Ioxen::CDAOPolyHedronI* preview)
{
    const auto target = GLYPH_TARGET(updatePreviewParts);
    return target ? target(preview) : false;
}

void setDisplayDataIndexed(const std::wstring&, std::uint64_t, const float*, const float*, const unsigned char*,
                           const float*, std::uint64_t, const std::uint32_t*, std::uint64_t, const unsigned char*,
                           const float*, std::uint64_t, const void*, std::uint64_t, const void*, const float*,
                           const float*, unsigned)
{
}

void setNormalByte(bool)
{
}

int getViewmode()
{
    const auto target = GLYPH_TARGET(getViewmode);
    return target ? target() : 0;
}

void setViewmode(unsigned mode)
{
    // The display answers a bit of the new mode, which is not passed on.
    if (const auto target = GLYPH_TARGET_AS(int (*)(unsigned), setViewmode))
        target(mode);
}

void setModelBB(const float box[6])
{
    if (const auto target = GLYPH_TARGET(setModelBB))
        target(box);
}

void setClipBB(const float box[6])
{
    if (const auto target = GLYPH_TARGET(setClipBB))
        target(box);
}

void getModelBB(float box[6])
{
    if (const auto target = GLYPH_TARGET(getModelBB))
        target(box);
}

bool getClipBB(float box[6])
{
    const auto target = GLYPH_TARGET(getClipBB);
    return target ? target(box) : false;
}

int getClipPlane(int view, float point[3], float normal[3])
{
    const auto target = GLYPH_TARGET(getClipPlane);
    return target ? target(view, point, normal) : 0;
}

void setMultMatrix(const double matrix[16])
{
    if (const auto target = GLYPH_TARGET(setMultMatrix))
        target(matrix);
}

bool getMultMatrix(double matrix[16])
{
    const auto target = GLYPH_TARGET(getMultMatrix);
    return target ? target(matrix) : false;
}

void setCutLineGenerator(stagefw::display::CutLineGenerator generator)
{
    // The display receives its own copy; ours goes when we return.
    if (const auto target = GLYPH_TARGET(setCutLineGenerator))
        target(generator);
}

void setTemporaryCutLineGenerator(stagefw::display::TemporaryCutLineGenerator generator)
{
    if (const auto target = GLYPH_TARGET(setTemporaryCutLineGenerator))
        target(generator);
}

bool hibernateCurrentEventObject(bool hibernate)
{
    const auto target = GLYPH_TARGET(hibernateCurrentEventObject);
    return target ? target(hibernate) : false;
}

bool getViewPoint(std::vector<float>& nearPoint, std::vector<float>& farPoint, std::vector<float>& referencePoint)
{
    const auto target = GLYPH_TARGET(getViewPoint);
    return target ? target(nearPoint, farPoint, referencePoint) : false;
}

void setExtraViewVolume(const std::wstring& name, const std::vector<float>& volume, const int* mode)
{
    if (const auto target = GLYPH_TARGET(setExtraViewVolume))
        target(name, volume, mode);
}

void clearExtraViewVolume()
{
    if (const auto target = GLYPH_TARGET(clearExtraViewVolume))
        target();
}

void EnablePostViewUpdate(bool enable)
{
    if (const auto target = GLYPH_TARGET(EnablePostViewUpdate))
        target(enable);
}

void scaleAndMove(float factor, int x, int y, int unused1, int unused2)
{
    if (const auto target = GLYPH_TARGET(scaleAndMove))
        target(factor, x, y, unused1, unused2);
}

void getViewport(int* x, int* y, int* width, int* height)
{
    if (const auto target = GLYPH_TARGET(getViewport))
        target(x, y, width, height);
}

void getPinPoint(int* x, unsigned* y)
{
    if (const auto target = GLYPH_TARGET(getPinPoint))
        target(x, y);
}

void undoDisplay(bool unused)
{
    if (const auto target = GLYPH_TARGET(undoDisplay))
        target(unused);
}

void redoDisplay(bool unused)
{
    if (const auto target = GLYPH_TARGET(redoDisplay))
        target(unused);
}

void initDisplayHistory(int mode)
{
    if (const auto target = GLYPH_TARGET(initDisplayHistory))
        target(mode);
}

bool registerRegionEvent(bool set, stagefw::display::StageEventRegionIF* listener)
{
    const auto target = GLYPH_TARGET(registerRegionEvent);
    return target ? target(set, listener) : false;
}

bool registerPickEvent(bool add, stagefw::display::StageEventPickIF* listener)
{
    const auto target = GLYPH_TARGET(registerPickEvent);
    return target ? target(add, listener) : false;
}

bool registerMoveEvent(bool add, stagefw::display::StageEventMoveIF* listener)
{
    const auto target = GLYPH_TARGET(registerMoveEvent);
    return target ? target(add, listener) : false;
}

int forceEventOwner(bool force, const std::string& target, const std::string& command)
{
    const auto function = GLYPH_TARGET(forceEventOwner);
    return function ? function(force, target, command) : -1;
}

void changeRegionType(const char* argument, bool pending)
{
    // An event handler of the display; its status is the loop's, not ours.
    if (const auto target = GLYPH_TARGET_AS(int (*)(const char*, bool), changeRegionType))
        target(argument, pending);
}
