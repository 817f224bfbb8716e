#define GL_GLEXT_PROTOTYPES 1
#include "shapes/ShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <GL/gl.h>
#include <GL/glext.h>

#include <basekit/DisplayMutex.h>

#include "core/DisplayState.h"
#include "material/MaterialParams.h"
#include "model/BaseDraw.h"
#include "model/DisplayPartStack.h"
#include "model/GlBuffers.h"
#include "scene/SceneDrawing.h"
#include "shapes/ShapeListStore.h"
#include "text/TextFont.h"

using stagefw::display::ColorTriangle;
using stagefw::display::Shape;

namespace {

constexpr std::uint32_t kHandleBit = 0x10;

struct SpriteState {
    GLuint names[11] = {};
    bool created = false;
    int bound = 0;
};

SpriteState& sprites()
{
    static SpriteState state;
    return state;
}

const float* vertexData(const Shape& shape)
{
    return reinterpret_cast<const float*>(shape.vertexArray.data());
}

// Points a shape may draw: never more than its array holds.
GLsizei pointCount(const Shape& shape)
{
    const std::uint64_t held = shape.vertexArray.size() / 3;
    return static_cast<GLsizei>(std::min<std::uint64_t>(shape.numVertex, held));
}

GLsizei triangleCount(const Shape& shape)
{
    const std::uint64_t held = shape.triangleArray.size() / 3;
    return static_cast<GLsizei>(std::min<std::uint64_t>(shape.numVertex, held));
}

void setShapeColour(const Shape& shape)
{
    glColor3ub(shape.color.r, shape.color.g, shape.color.b);
}

void createMarkerTextures()
{
    SpriteState& state = sprites();
    if (state.created)
        return;
    state.created = true;
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenTextures(11, state.names);
    const GLint envColour[4] = {255, 0, 255, 255};
    for (int type = 2; type <= 9; ++type) {
        if (type == 6)
            continue;
        const std::vector<unsigned char> mask = markerSpriteMask(type);
        std::vector<unsigned char> texels(16 * 16 * 4, 0);
        for (int i = 0; i < 256; ++i)
            texels[i * 4 + 3] = mask[i];
        glBindTexture(GL_TEXTURE_2D, state.names[type]);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
        glTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glAlphaFunc(GL_GREATER, 0.5f);
    glDisable(GL_TEXTURE_2D);
}

bool hasSprite(int type)
{
    return type >= 2 && type <= 9 && type != 6;
}

int bindMarkerTexture(int type)
{
    SpriteState& state = sprites();
    if (type == state.bound)
        return state.bound;
    if (!hasSprite(type)) {
        glBindTexture(GL_TEXTURE_2D, 0);
        state.bound = 0;
        return 0;
    }
    if (state.bound == 0) {
        // The caller's enable bits (texturing, sprites) come back before a
        // sprite is bound.
        glPopAttrib();
        glPushAttrib(GL_ENABLE_BIT);
    }
    glBindTexture(GL_TEXTURE_2D, state.names[type]);
    state.bound = type;
    return type;
}

void drawInterleavedChunks(GLenum mode, int chunk, std::size_t total, const ColorTriangle* records, bool normals,
                           int colourComponents)
{
    const std::size_t perPrimitive = mode == GL_POINTS ? 1 : 3;
    for (std::size_t start = 0; start < total; start += static_cast<std::size_t>(chunk)) {
        const std::size_t n = std::min<std::size_t>(chunk, total - start);
        const ColorTriangle* at = records + start * perPrimitive;
        glVertexPointer(3, GL_FLOAT, sizeof(ColorTriangle), &at->x);
        glColorPointer(colourComponents, GL_UNSIGNED_BYTE, sizeof(ColorTriangle), &at->r);
        if (normals)
            glNormalPointer(GL_FLOAT, sizeof(ColorTriangle), &at->nx);
        glDrawArrays(mode, 0, static_cast<GLsizei>(n * perPrimitive));
    }
}

bool startsRun(const Shape& shape)
{
    const int type = shape.shapeType;
    return (type == 4 || type == 10) && (shape.option & 0x20) == 0;
}

// Shapes from index on that form a run of single-triangle shapes.
std::size_t runLength(const std::vector<Shape>& list, std::size_t index)
{
    const Shape& head = list[index];
    if (!startsRun(head) || head.numVertex != 1 || head.triangleArray.size() < 3)
        return 1;
    std::size_t n = 1;
    while (index + n < list.size() && n < static_cast<std::size_t>(kInterleavedChunk)) {
        const Shape& next = list[index + n];
        if (next.shapeType != head.shapeType || next.numVertex != 1 || next.triangleArray.size() < 3)
            break;
        ++n;
    }
    return n;
}

void drawRun(const std::vector<Shape>& list, std::size_t index, std::size_t n, bool normals, int components)
{
    std::vector<ColorTriangle> batch;
    batch.reserve(std::min<std::size_t>(n, kInterleavedChunk) * 3);
    for (std::size_t start = 0; start < n; start += kInterleavedChunk) {
        const std::size_t count = std::min<std::size_t>(kInterleavedChunk, n - start);
        batch.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const auto& records = list[index + start + i].triangleArray;
            batch.insert(batch.end(), records.begin(), records.begin() + 3);
        }
        drawInterleavedChunks(GL_TRIANGLES, kInterleavedChunk, count, batch.data(), normals, components);
        glFlush();
    }
}

void drawLines(const Shape& shape, GLenum mode)
{
    if (shape.lineType == 0)
        return;
    const GLsizei n = pointCount(shape);
    if (n == 0)
        return;
    bindMarkerTexture(0);
    glLineWidth(shape.lineWidth);
    std::vector<float> copy;
    const float* points = vertexData(shape);
    if (mode == GL_LINE_STRIP && lineVertexCopy()) {
        copy.assign(points, points + 3 * static_cast<std::size_t>(n));
        points = copy.data();
    }
    glVertexPointer(3, GL_FLOAT, 0, points);
    setShapeColour(shape);
    if (shape.option != 0) {
        glPushAttrib(GL_ENABLE_BIT);
        if (shape.option & 0x1)
            glDisable(GL_CLIP_PLANE0);
    }
    glLineStipple(2, lineStipplePattern(shape.lineType));
    glDrawArrays(mode, 0, n);
    if (shape.option != 0) {
        if (shape.option & 0x2) {
            glDisable(GL_DEPTH_TEST);
            glLineStipple(2, kHiddenLinePattern);
            glDrawArrays(mode, 0, n);
        }
        glPopAttrib();
    }
}

void drawMarkerPoints(const Shape& shape, GLsizei n)
{
    glVertexPointer(3, GL_FLOAT, 0, vertexData(shape));
    const float size = markerPointSize(shape.markerType);
    if (size > 0)
        glPointSize(size);
    setShapeColour(shape);
    bindMarkerTexture(shape.markerType);
    glDrawArrays(GL_POINTS, 0, n);
}

void drawMarkers(const Shape& shape)
{
    const GLsizei n = pointCount(shape);
    if (n == 0)
        return;
    setShapeColour(shape);
    glPopAttrib();
    glPushAttrib(GL_ENABLE_BIT);
    if (GlBuffers::samplesPassed([&] { drawMarkerPoints(shape, n); }) == 0)
        return;
    const bool push = shape.option != 0;
    if (push) {
        glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
        if (shape.option & 0x1)
            glDisable(GL_CLIP_PLANE0);
        if (shape.option & 0x2)
            glDisable(GL_DEPTH_TEST);
        if (shape.option & 0x8) {
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
        }
    }
    drawMarkerPoints(shape, n);
    if (push)
        glPopAttrib();
}

void drawColourTriangles(const std::vector<Shape>* list, std::size_t index, const Shape& shape, int components,
                         std::size_t& consumed)
{
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_COLOR_MATERIAL);
    bindMarkerTexture(0);
    glEnableClientState(GL_COLOR_ARRAY);
    glColor3f(0, 0, 0);
    const float specular[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    const bool normals = (shape.option & 0x20) == 0;
    if (!normals) {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    }
    const std::size_t run = list ? runLength(*list, index) : 1;
    if (run >= 2) {
        drawRun(*list, index, run, normals, components);
        consumed = run;
    } else {
        drawInterleavedChunks(GL_TRIANGLES, kInterleavedChunk, triangleCount(shape), shape.triangleArray.data(),
                              normals, components);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glPopAttrib();
}

void drawColourPoints(const Shape& shape, std::uint32_t first, std::uint32_t count)
{
    const std::size_t held = shape.triangleArray.size();
    if (first >= held)
        return;
    const std::size_t n = count == 0 ? held - first : std::min<std::size_t>(count, held - first);
    glEnableClientState(GL_COLOR_ARRAY);
    const bool normals = (shape.option & 0x20) == 0;
    auto body = [&] {
        glPointSize(shape.lineWidth);
        bindMarkerTexture(0);
        if (normals)
            glEnableClientState(GL_NORMAL_ARRAY);
        drawInterleavedChunks(GL_POINTS, static_cast<int>(n), n, shape.triangleArray.data() + first, normals, 3);
        glDisableClientState(GL_NORMAL_ARRAY);
    };
    if (GlBuffers::samplesPassed(body) == 0) {
        glDisableClientState(GL_COLOR_ARRAY);
        return;
    }
    body();
    glDisableClientState(GL_COLOR_ARRAY);
}

void drawText(const Shape& shape, const double* position, float scale, const float* origin)
{
    if (shape.textLines.empty())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setShapeColour(shape);
    float p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<float>(position[i]) * scale + (origin ? origin[i] : 0.0f);
    drawText3D(shape.textLines.front(), p[0], p[1], p[2], shape.textType);
    glPopAttrib();
}

// Draws one shape (or chunk); consumed tells how many shapes of the list it
// covered (more than one for a run of single triangles).
void drawShape(const std::vector<Shape>* list, std::size_t index, const Shape& shape, std::uint32_t first,
               std::uint32_t count, std::size_t& consumed)
{
    consumed = 1;
    switch (static_cast<int>(shape.shapeType)) {
    case 1:
        drawLines(shape, GL_LINES);
        break;
    case 2:
        drawLines(shape, GL_LINE_STRIP);
        break;
    case 3:
        drawMarkers(shape);
        break;
    case 4:
        drawColourTriangles(list, index, shape, 3, consumed);
        break;
    case 5:
        if (shape.dispType != 0)
            drawText(shape, shape.textPosition, 1.0f, nullptr);
        break;
    case 6: {
        bindMarkerTexture(0);
        glEnableClientState(GL_COLOR_ARRAY);
        const GLsizei n = triangleCount(shape);
        if (n > 0) {
            glVertexPointer(3, GL_FLOAT, sizeof(ColorTriangle), &shape.triangleArray.front().x);
            glColorPointer(3, GL_UNSIGNED_BYTE, sizeof(ColorTriangle), &shape.triangleArray.front().r);
            glDrawArrays(GL_TRIANGLES, 0, n * 3);
        }
        glDisableClientState(GL_COLOR_ARRAY);
        break;
    }
    case 9:
        drawColourPoints(shape, first, count);
        break;
    case 10:
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawColourTriangles(list, index, shape, 4, consumed);
        glDisable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
        break;
    default:
        break;
    }
}

BaseDraw* partOfHistoryType(int historyType)
{
    DisplayPartStack& stack = displayPartStack();
    if (historyType == 1)
        return stack.previous();
    if (historyType == 2)
        return stack.extraPart;
    return stack.current();
}

void basicShapeState()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POINT_SPRITE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glShadeModel(GL_SMOOTH);
}

BaseDraw* beginShapeDrawing(int historyType)
{
    createMarkerTextures();
    basicShapeState();
    MaterialParams back;
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1},
                specular[4] = {0.1f, 0.1f, 0.1f, 1}, emission[4] = {0, 0, 0, 1};
    std::copy(ambient, ambient + 4, back.ambient);
    std::copy(diffuse, diffuse + 4, back.diffuse);
    std::copy(specular, specular + 4, back.specular);
    std::copy(emission, emission + 4, back.emission);
    applyBackMaterial(back);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.5f, 0.0f);
    glDepthFunc(GL_LEQUAL);
    glLineWidth(3.0f);
    return partOfHistoryType(historyType);
}

void resetShapeState(bool unbind)
{
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (unbind) {
        glBindTexture(GL_TEXTURE_2D, 0);
        sprites().bound = 0;
    }
    glShadeModel(GL_FLAT);
    glLineWidth(1.0f);
    glDepthFunc(GL_LESS);
    glColor3f(0, 0, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_POINT_SPRITE);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

void endShapeDrawing(bool spriteBound)
{
    resetShapeState(spriteBound);
}

// Records of a group, drawn in order; the records of a run's later shapes
// are skipped.
void drawRecords(const std::vector<ShapeDrawRecord>& records, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i) {
        const ShapeDrawRecord& record = records[i];
        const Shape* shape = record.shape();
        if (!shape)
            continue;
        std::size_t consumed = 1;
        drawShape(record.list, record.index, *shape, record.first, record.count, consumed);
        while (consumed > 1 && i + 1 < end && records[i + 1].list == record.list &&
               records[i + 1].index < record.index + consumed)
            ++i;
    }
}

// Lists erased, exchanged or destroyed since the build: the records may
// point at freed lists, so they are made again from the pane's part.
void rebuildWhenStale(ShapeGroups& entry)
{
    if (entry.generation != shapeListGeneration())
        buildShapeGroups(entry, partOfHistoryType(entry.historyType), entry.showAll);
}

bool drawShapeGroups(ShapeGroups& entry, long start, int historyType, bool keep)
{
    // Workers change the lists under this mutex; the records point into them.
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    entry.historyType = historyType;
    rebuildWhenStale(entry);
    auto& points = entry.groups[1];
    auto& others = entry.groups[2];
    if (points.empty() && others.empty())
        return false;
    beginShapeDrawing(historyType);
    glPushAttrib(GL_ENABLE_BIT);
    bindMarkerTexture(0);
    if (!others.empty()) {
        drawRecords(others, 0, others.size());
        if (!keep)
            others.clear();
        bindMarkerTexture(0);
        glPopAttrib();
        return true;
    }
    std::size_t drawn = 0;
    do {
        drawRecords(points, drawn, drawn + 1);
        ++drawn;
    } while (drawn < points.size() && !timeBudgetExceeded(start));
    bool more = true;
    if (!keep) {
        points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(drawn));
        more = !points.empty();
    }
    bindMarkerTexture(0);
    glPopAttrib();
    endShapeDrawing(false);
    return more;
}

} // namespace

Shape* ShapeDrawRecord::shape() const
{
    if (!list || index >= list->size())
        return nullptr;
    return &(*list)[index];
}

ShapeGroups& shapeGroupTable(int pane)
{
    static ShapeGroups table[2];
    return table[pane == 1 ? 1 : 0];
}

void buildShapeGroups(ShapeGroups& entry, BaseDraw* part, bool showAll)
{
    for (auto& group : entry.groups)
        group.clear();
    entry.showAll = showAll;
    entry.generation = shapeListGeneration();
    if (!part)
        return;
    for (auto& [name, slot] : part->shapeLists.scene) {
        auto& shapes = slot.shapes;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Shape& shape = shapes[i];
            if (!shape.visible || (!showAll && (shape.option & 0x4) == 0))
                continue;
            ShapeDrawRecord record;
            record.list = &shapes;
            record.index = static_cast<std::uint32_t>(i);
            if (shape.option & kHandleBit) {
                entry.groups[0].push_back(record);
            } else if (shape.shapeType == stagefw::display::ColorPointShape) {
                const std::size_t n = shape.triangleArray.size();
                for (std::size_t first = 0; first < n; first += kColorPointChunk) {
                    record.first = static_cast<std::uint32_t>(first);
                    record.count = static_cast<std::uint32_t>(std::min<std::size_t>(kColorPointChunk, n - first));
                    entry.groups[1].push_back(record);
                }
            } else {
                entry.groups[2].push_back(record);
            }
        }
    }
}

float markerPointSize(int markerType)
{
    static const float sizes[11] = {0, 3, 16, 16, 16, 16, 7, 16, 8, 32, 10};
    return markerType >= 0 && markerType <= 10 ? sizes[markerType] : 0.0f;
}

unsigned short lineStipplePattern(int lineType)
{
    switch (lineType) {
    case 1:
        return 0xFFFF;
    case 2:
        return 0x0F0F;
    case 3:
        return 0xEFEF;
    default:
        return 0x0000;
    }
}

std::vector<unsigned char> markerSpriteMask(int markerType)
{
    if (!hasSprite(markerType))
        return {};
    std::vector<unsigned char> mask(256, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double cx = x + 0.5 - 8.0, cy = y + 0.5 - 8.0;
            bool inside = false;
            switch (markerType) {
            case 2:
                inside = x == 7 || y == 7;
                break;
            case 3:
                inside = cx * cx + cy * cy <= 7.5 * 7.5;
                break;
            case 4:
                inside = cx * cx + cy * cy <= 4.5 * 4.5;
                break;
            case 5: {
                // Apex at the top row, 15 pixels at the bottom row (y 15).
                const double half = 7.5 * (y + 1) / 16.0;
                inside = y >= 1 && std::abs(x + 0.5 - 8.0) <= half;
                break;
            }
            case 7:
                inside = x == y || x == 15 - y;
                break;
            case 8:
                inside = x == y || x == y + 1 || x + y == 15 || x + y == 16;
                break;
            case 9: {
                const bool edge = x == 0 || x == 15 || y == 0 || y == 15;
                const bool gap = (x == 7 || x == 8) || (y == 7 || y == 8);
                inside = edge && !gap;
                break;
            }
            default:
                break;
            }
            mask[static_cast<std::size_t>(y * 16 + x)] = inside ? 255 : 0;
        }
    }
    return mask;
}

ContourBarLayout contourBarLayout(const Shape& bar, int width, int height)
{
    ContourBarLayout layout;
    const int a = bar.conterBarGeometry[0];
    const int b = bar.conterBarGeometry[1];
    const int d = bar.conterBarGeometry[2];
    const int c = bar.conterBarGeometry[3];
    int boxes = 0;
    for (const auto& element : bar.conterBarElements)
        boxes += element.kind == 0 ? 1 : 0;
    const int span = height - b - c;
    layout.boxHeight = boxes == 0 ? 0 : span / boxes;
    layout.firstY = b + (span - layout.boxHeight * boxes) / 2;
    layout.left = width - d - a;
    layout.right = width - d;
    return layout;
}

bool timeBudgetExceeded(long start)
{
    return static_cast<float>(drawTick() - start) > 10.0f;
}

void buildViewShapeGroups(int pane, BaseDraw* part, bool showAll)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    ShapeGroups& entry = shapeGroupTable(pane);
    const DisplayPartStack& stack = displayPartStack();
    entry.historyType = part != nullptr && part == stack.previous() ? 1 : part != nullptr && part == stack.extraPart ? 2 : 0;
    buildShapeGroups(entry, part, showAll);
}

bool drawViewShapeGroups(int pane, long start, int historyType)
{
    return drawShapeGroups(shapeGroupTable(pane), start, historyType, false);
}

bool drawViewShapeGroupsKeep(int pane, long start, int historyType)
{
    return drawShapeGroups(shapeGroupTable(pane), start, historyType, true);
}

void drawShapeListGroup(int pane, float scale)
{
    if (!shapeGroupTable(pane).groups[0].empty())
        drawTemporaryShapes(pane, scale);
}

std::size_t viewPendingGroupSize(int pane)
{
    const ShapeGroups& entry = shapeGroupTable(pane);
    return entry.groups[1].size() + entry.groups[2].size();
}

std::size_t viewHandleGroupSize(int pane)
{
    return shapeGroupTable(pane).groups[0].size();
}

void clearViewHandleGroup(int pane)
{
    shapeGroupTable(pane).groups[0].clear();
}

void drawTemporaryShapes(int pane, float scale)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    ShapeGroups& entry = shapeGroupTable(pane);
    rebuildWhenStale(entry);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POINT_SPRITE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glShadeModel(GL_SMOOTH);
    glBindTexture(GL_TEXTURE_2D, 0);
    sprites().bound = 0;
    glEnable(GL_POLYGON_OFFSET_POINT);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.5f, 0.0f);
    glDepthFunc(GL_LEQUAL);

    std::vector<Shape*> handles;
    for (const ShapeDrawRecord& record : entry.groups[0]) {
        if (Shape* shape = record.shape())
            handles.push_back(shape);
    }
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_COLOR_ARRAY);
    glColor3f(0, 0, 0);
    const float specular[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glDisable(GL_CLIP_PLANE0);
    glEnable(GL_DEPTH_TEST);
    for (int pass = 0; pass < 2; ++pass) {
        glDepthFunc(pass == 0 ? GL_ALWAYS : GL_LEQUAL);
        for (Shape* shape : handles) {
            if (shape->shapeType == stagefw::display::ColorTriangleShape) {
                glLineWidth(shape->lineWidth);
                if (pass == 0) {
                    shape->scaledTriangles = shape->triangleArray;
                    for (ColorTriangle& record : shape->scaledTriangles) {
                        record.x = record.x * scale + shape->handleOrigin[0];
                        record.y = record.y * scale + shape->handleOrigin[1];
                        record.z = record.z * scale + shape->handleOrigin[2];
                    }
                }
                const std::size_t n = std::min<std::size_t>(shape->numVertex, shape->scaledTriangles.size() / 3);
                drawInterleavedChunks(GL_TRIANGLES, kInterleavedChunk, n, shape->scaledTriangles.data(), true, 3);
            } else if (shape->shapeType == stagefw::display::TextShape) {
                drawText(*shape, shape->textPosition, scale, shape->handleOrigin);
            }
        }
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glPopAttrib();
    resetShapeState(false);
}

void drawAllShapesOfPart(int historyType)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    BaseDraw* part = beginShapeDrawing(historyType);
    glPushAttrib(GL_ENABLE_BIT);
    if (part) {
        for (auto& [name, slot] : part->shapeLists.scene) {
            for (std::size_t i = 0; i < slot.shapes.size();) {
                std::size_t consumed = 1;
                drawShape(&slot.shapes, i, slot.shapes[i], 0, 0, consumed);
                i += std::max<std::size_t>(consumed, 1);
            }
        }
    }
    bindMarkerTexture(0);
    glPopAttrib();
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    endShapeDrawing(false);
}

void drawFrontTexts(int historyType)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    createMarkerTextures();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    basicShapeState();
    glBindTexture(GL_TEXTURE_2D, 0);
    sprites().bound = 0;
    glEnable(GL_POLYGON_OFFSET_POINT);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.5f, 0.0f);
    glDepthFunc(GL_LEQUAL);
    glLineWidth(3.0f);
    if (BaseDraw* part = partOfHistoryType(historyType)) {
        for (auto& [name, slot] : part->shapeLists.scene) {
            for (const Shape& shape : slot.shapes) {
                if (!shape.visible || shape.shapeType != stagefw::display::TextShape || (shape.option & kHandleBit) ||
                    shape.dispType != 0 || shape.textLines.empty())
                    continue;
                glPushAttrib(GL_ALL_ATTRIB_BITS);
                setShapeColour(shape);
                glDisable(GL_DEPTH_TEST);
                drawText3D(shape.textLines.front(), static_cast<float>(shape.textPosition[0]),
                           static_cast<float>(shape.textPosition[1]), static_cast<float>(shape.textPosition[2]),
                           shape.textType);
                glPopAttrib();
            }
        }
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glShadeModel(GL_FLAT);
    glLineWidth(1.0f);
    glDepthFunc(GL_LESS);
    glColor3f(1, 1, 1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_POINT_SPRITE);
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_LIGHTING);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void drawOverlay2D(int historyType, int width, int height)
{
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    createMarkerTextures();
    basicShapeState();
    glShadeModel(GL_FLAT);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    sprites().bound = 0;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.5f, 0.0f);
    glDepthFunc(GL_LEQUAL);
    glLineWidth(3.0f);
    glPushAttrib(GL_VIEWPORT_BIT | GL_ACCUM_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT |
                 GL_POLYGON_STIPPLE_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    if (BaseDraw* part = partOfHistoryType(historyType)) {
        for (auto& [name, slot] : part->shapeLists.overlay) {
            for (const Shape& shape : slot.shapes) {
                if (!shape.visible)
                    continue;
                if (shape.shapeType == stagefw::display::Text2DShape) {
                    glColor3b(static_cast<GLbyte>(shape.color.r / 2), static_cast<GLbyte>(shape.color.g / 2),
                              static_cast<GLbyte>(shape.color.b / 2));
                    drawTextLines2D(shape.textLines, width, height, static_cast<int>(shape.textPosition[0]),
                                    static_cast<int>(shape.textPosition[1]), shape.viewportOrigin, shape.textType, true,
                                    shape.backgroundColor.r / 255.0f, shape.backgroundColor.g / 255.0f,
                                    shape.backgroundColor.b / 255.0f);
                } else if (shape.shapeType == stagefw::display::ConterBarShape) {
                    const ContourBarLayout layout = contourBarLayout(shape, width, height);
                    int y = layout.firstY;
                    const int x = layout.left;
                    const int a = shape.conterBarGeometry[0];
                    for (const auto& element : shape.conterBarElements) {
                        if (element.kind == 0) {
                            glColor3b(static_cast<GLbyte>(element.color.r / 2),
                                      static_cast<GLbyte>(element.color.g / 2),
                                      static_cast<GLbyte>(element.color.b / 2));
                            glRecti(x, y, x + a, y + layout.boxHeight);
                            y += layout.boxHeight;
                        } else {
                            glColor3f(1, 1, 1);
                            drawTextLines2D({element.text}, width, height, x - 6, y, 0, 5, false, 0, 0, 0);
                        }
                    }
                }
            }
        }
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glLineWidth(1.0f);
    glDepthFunc(GL_LESS);
    glColor3f(0, 0, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_POINT_SPRITE);
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_LIGHTING);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void drawMarkerSprite(int markerType, const stagefw::display::Color& color, const float* point, float pointSize)
{
    createMarkerTextures();
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POINT_SPRITE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glShadeModel(GL_SMOOTH);
    const float rgba[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    glColor4fv(rgba);
    glMaterialfv(GL_FRONT, GL_AMBIENT, rgba);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, rgba);
    glBindTexture(GL_TEXTURE_2D, hasSprite(markerType) ? sprites().names[markerType] : 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, point);
    const float size = pointSize >= 0.0f ? pointSize : markerPointSize(markerType);
    if (size > 0)
        glPointSize(size);
    glDrawArrays(GL_POINTS, 0, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    sprites().bound = 0;
    glPopAttrib();
}

void releaseMarkerSprites()
{
    sprites() = SpriteState{};
}
