#include "text/TextFont.h"

#include "core/DisplayState.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

TextFont& textFont()
{
    static TextFont font;
    return font;
}

std::string fontFilePath()
{
    return toNarrowString(displayMessageText(L"FontFile"));
}

FTFont* ensureFont()
{
    TextFont& record = textFont();
    if (!record.font) {
        const std::string path = fontFilePath();
        auto font = std::make_unique<FTPixmapFont>(path.c_str());
        if (font->Error() != 0) {
            std::printf("Failed to open font %s\n", fontFilePath().c_str());
            return nullptr;
        }
        font->FaceSize(record.faceSize, 72);
        record.font = std::move(font);
    }
    return record.font.get();
}

void drawText3D(const std::wstring& text, float x, float y, float z, int anchor)
{
    FTFont* font = ensureFont();
    if (font == nullptr)
        return;
    const FTBBox box = font->BBox(text.c_str());
    const float w = box.Upper().Xf();
    const float h = box.Upper().Yf();
    static const float offsets[9][2] = {{0, -1}, {-0.5f, -1}, {-1, -1}, {0, -0.5f}, {-0.5f, -0.5f},
                                        {-1, -0.5f}, {0, 0},   {-0.5f, 0}, {-1, 0}};
    float dx = 0.0f;
    float dy = 0.0f;
    if (anchor >= 0 && anchor <= 8) {
        dx = offsets[anchor][0] * w;
        dy = offsets[anchor][1] * h;
    }
    glRasterPos3f(x, y, z);
    font->Render(text.c_str(), -1, FTPoint(dx, dy, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
}

void toCornerOrigin(int x, int y, int width, int height, int origin, int& outX, int& outY)
{
    switch (origin) {
    case 0:
        outX = x;
        outY = y;
        break;
    case 1:
        outX = width - x;
        outY = y;
        break;
    case 2:
        outX = x;
        outY = height - y;
        break;
    case 3:
        outX = width - x;
        outY = height - y;
        break;
    default:
        break;
    }
}

TextBlock layoutTextBlock(float minX, float maxX, int lineHeight, int lineCount, int x, int y)
{
    constexpr int margin = 3;
    TextBlock block;
    block.width = static_cast<int>(maxX - minX);
    block.height = lineHeight * lineCount + margin * (lineCount - 1);
    block.rectangle[0] = x - margin;
    block.rectangle[1] = y - margin;
    block.rectangle[2] = x + block.width + margin;
    block.rectangle[3] = y + block.height + margin;
    return block;
}

void drawTextLines2D(const std::vector<std::wstring>& lines, int width, int height, int x, int y, int origin,
                     int anchor, bool withBackground, float r, float g, float b)
{
    FTFont* font = ensureFont();
    if (font == nullptr || lines.empty())
        return;
    constexpr int margin = 3;
    float minX = 0.0f;
    float maxX = 0.0f;
    FTBBox last;
    for (const std::wstring& line : lines) {
        last = font->BBox(line.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0));
        minX = std::min(minX, last.Lower().Xf());
        maxX = std::max(maxX, last.Upper().Xf());
    }
    const int lineHeight = static_cast<int>(font->LineHeight());
    const int n = static_cast<int>(lines.size());
    const TextBlock block = layoutTextBlock(minX, maxX, lineHeight, n, x, y);
    int left = block.rectangle[0];
    int top = block.rectangle[1];
    int right = block.rectangle[2];
    int bottom = block.rectangle[3];
    toCornerOrigin(x, y, width, height, origin, x, y);
    toCornerOrigin(left, top, width, height, origin, left, top);
    toCornerOrigin(right, bottom, width, height, origin, right, bottom);

    if (withBackground) {
        glPushAttrib(0x0BF3);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(r, g, b, 0.8f);
        glBegin(GL_POLYGON);
        glVertex2i(left, top);
        glVertex2i(right, top);
        glVertex2i(right, bottom);
        glVertex2i(left, bottom);
        glEnd();
        glPopAttrib();
    }

    const float ascender = font->Ascender();
    const float l = font->LineHeight();
    const float bw = static_cast<float>(block.width);
    const float bh = static_cast<float>(block.height);
    float dx = 0.0f;
    float dy = 0.0f;
    switch (anchor) {
    case 0:
        dy = -ascender;
        break;
    case 1:
        // The centre column is centred horizontally, its rows placed as
        // those of the left column.
        dx = -bw / 2.0f;
        dy = -ascender;
        break;
    case 2:
        dx = -bw;
        dy = -ascender;
        break;
    case 3:
        dy = static_cast<float>(block.height / 2) - l;
        break;
    case 4:
        dx = -bw / 2.0f;
        dy = static_cast<float>(block.height / 2) - l;
        break;
    case 5:
        dx = -bw;
        dy = static_cast<float>(block.height / 2) - l;
        break;
    case 6:
        dy = bh - l;
        break;
    case 7:
        dx = -bw / 2.0f;
        dy = bh - l;
        break;
    case 8:
        dx = -bw;
        dy = bh - l;
        break;
    default:
        break;
    }
    float penY = static_cast<float>(y) + static_cast<float>(static_cast<int>(last.Lower().Yf()));
    for (const std::wstring& line : lines) {
        glRasterPos2f(static_cast<float>(x), penY);
        font->Render(line.c_str(), -1, FTPoint(dx, dy, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
        penY += static_cast<float>(lineHeight + margin);
    }
}
