#pragma once

#include <memory>
#include <string>
#include <vector>

class FTFont;

// The display's one pixmap font, made on first use from the configured
// "FontFile", 16 pixels high.
struct TextFont {
    std::unique_ptr<FTFont> font;
    unsigned int faceSize = 16;
};

TextFont& textFont();
// The value of "FontFile" for the user language, or empty.
std::string fontFilePath();
// The font, made when missing; null when the file cannot be opened.
FTFont* ensureFont();
// One line at a model point; anchor 0..8 row by row from the top left.
void drawText3D(const std::wstring& text, float x, float y, float z, int anchor);
// A block of lines in overlay coordinates (y down from the top left)
// measured from the corner given by origin (0 top left, 1 top right,
// 2 bottom left, 3 bottom right).
void drawTextLines2D(const std::vector<std::wstring>& lines, int width, int height, int x, int y, int origin,
                     int anchor, bool withBackground, float r, float g, float b);
void toCornerOrigin(int x, int y, int width, int height, int origin, int& outX, int& outY);

// Block layout of drawTextLines2D, without drawing: the size of the block of
// lines of the given widths and the background rectangle (left, top, right,
// bottom) before mirroring.
struct TextBlock {
    int width = 0;
    int height = 0;
    int rectangle[4] = {0, 0, 0, 0};
};
TextBlock layoutTextBlock(float minX, float maxX, int lineHeight, int lineCount, int x, int y);
