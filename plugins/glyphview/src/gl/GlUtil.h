#pragma once

#include <cstdio>

// Window coordinates here are OpenGL's: origin at the lower-left corner,
// depth 0 at the near plane and 1 at the far plane. All use the current
// matrices and viewport.

// Window depth of one pixel of the current read buffer.
float readDepthAt(int x, int y);
// gluUnProject of (x, y, depth); with readDepth the depth is read first.
void unprojectWindowPoint(int x, int y, float& depth, double* out, bool readDepth);
void unprojectScreenPoint(int x, int y, float& depth, float* out, bool readDepth);
void projectToWindow(double x, double y, double z, double* out);
// The model point under the viewport centre at window depth -192.
int getViewCenterPoint(int width, int height, float* out);
void setClipPlaneEnabled(bool enabled);
// x origin the camera uses for a pane: the pane width for pane 0 of two.
int paneCameraOffset(int paneIndex, int paneWidth, int paneCount);

// The grid step of a scale bar: the first of 1e10, 5e9, 1e9, ..., 5e-10,
// 1e-10 that size / cells exceeds, or that value itself below them all.
double scaleBarStep(double cells, double size);
// The grid lines from lo to hi (exclusive) at multiples of step.
int scaleBarFirstLine(double lo, double step, double* first);
void drawScaleBar(double cells, double x0, double y0, double z, double size);

struct DisplayState;
void drawAxisTriad(DisplayState& state, int windowWidth);

// Writes the front buffer of a width x height window as an 8-bit RGBA PNG,
// top row first. False (and nothing usable written) when libpng fails.
bool saveViewCapturePng(std::FILE* file, int width, int height);
// Writes RGBA rows (bottom row first, as OpenGL reads them) as a PNG.
bool writeRgbaPng(std::FILE* file, int width, int height, const unsigned char* bottomUpRows);
