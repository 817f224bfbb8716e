#pragma once

#include <string>

// Background colour schemes: four corners (lower left, lower right, upper
// left, upper right), RGB each. Scheme 0 comes from the configuration;
// 1 black, 2 white, 3 mid grey.
struct BackgroundColours {
    float schemes[4][12] = {
        {0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.83f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    };
};

BackgroundColours& backgroundColours();
// The scheme in use, 0 to 3.
int& backgroundScheme();
// Sets the scheme; false (unchanged) outside 0 to 3.
bool selectBackgroundScheme(int scheme);
// Reads "BackGroundColor.LB", ".RB", ".LT", ".RT" of ("gl", "Glyphview",
// "config") into scheme 0; a value that does not split into three numbers
// keeps its corner.
void loadBackgroundColours();
// A corner value "r,g,b"; false when it does not give three parts.
bool parseBackgroundCorner(const std::wstring& text, float* rgb);

// OpenGL: the gradient quad over the whole viewport, without depth test.
void drawBackground();
