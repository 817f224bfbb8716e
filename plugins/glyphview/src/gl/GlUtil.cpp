#include "gl/GlUtil.h"

#include "core/DisplayState.h"
#include "text/TextFont.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <png.h>
#include <vector>

float readDepthAt(int x, int y)
{
    float depth = 1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

void unprojectWindowPoint(int x, int y, float& depth, double* out, bool readDepth)
{
    if (readDepth)
        depth = readDepthAt(x, y);
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluUnProject(x, y, depth, modelView, projection, viewport, &out[0], &out[1], &out[2]);
}

void unprojectScreenPoint(int x, int y, float& depth, float* out, bool readDepth)
{
    double point[3] = {0.0, 0.0, 0.0};
    unprojectWindowPoint(x, y, depth, point, readDepth);
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(point[i]);
}

void projectToWindow(double x, double y, double z, double* out)
{
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(x, y, z, modelView, projection, viewport, &out[0], &out[1], &out[2]);
}

int getViewCenterPoint(int width, int height, float* out)
{
    float depth = -192.0f;
    unprojectScreenPoint(width / 2, height / 2, depth, out, false);
    return 1;
}

void setClipPlaneEnabled(bool enabled)
{
    if (enabled)
        glEnable(GL_CLIP_PLANE0);
    else
        glDisable(GL_CLIP_PLANE0);
}

int paneCameraOffset(int paneIndex, int paneWidth, int paneCount)
{
    return (paneCount == 2 && paneIndex == 0) ? paneWidth : 0;
}

double scaleBarStep(double cells, double size)
{
    const double f = size / cells;
    for (int exponent = 10; exponent >= -10; --exponent) {
        const double power = std::pow(10.0, exponent);
        if (exponent < 10 && f > 5.0 * power)
            return 5.0 * power;
        if (f > power)
            return power;
    }
    return f;
}

int scaleBarFirstLine(double lo, double step, double* first)
{
    double m = step * std::trunc(lo / step);
    if (lo > m)
        m += step;
    *first = m;
    return 0;
}

void drawScaleBar(double cells, double x0, double y0, double z, double size)
{
    const double step = scaleBarStep(cells, size);
    const double x1 = x0 + size;
    const double y1 = y0 + size;
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    setClipPlaneEnabled(false);

    glColor3f(0.7f, 0.5f, 0.5f);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3d(x0, y0, z);
    glVertex3d(x0, y1, z);
    glVertex3d(x1, y1, z);
    glVertex3d(x1, y0, z);
    glEnd();

    glBegin(GL_LINES);
    glColor3f(0.9f, 0.3f, 0.3f);
    if (x0 <= 0.0 && 0.0 <= x1) {
        glVertex3d(0.0, y0, z);
        glVertex3d(0.0, y1, z);
    }
    if (y0 <= 0.0 && 0.0 <= y1) {
        glVertex3d(x0, 0.0, z);
        glVertex3d(x1, 0.0, z);
    }
    glColor3f(0.7f, 0.7f, 0.5f);
    if (step > 0.0) {
        double m = 0.0;
        scaleBarFirstLine(x0, step, &m);
        for (; m < x1; m += step) {
            glVertex3d(m, y0, z);
            glVertex3d(m, y1, z);
        }
        scaleBarFirstLine(y0, step, &m);
        for (; m < y1; m += step) {
            glVertex3d(x0, m, z);
            glVertex3d(x1, m, z);
        }
    }
    glEnd();

    // The model origin as a red disc.
    glColor3f(1.0f, 0.0f, 0.0f);
    glPointSize(8.0f);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    glVertex3d(0.0, 0.0, 0.0);
    glEnd();
    glDisable(GL_POINT_SMOOTH);
    glPointSize(1.0f);

    glLineWidth(1.0f);
    glDepthMask(GL_TRUE);
}

void drawAxisTriad(DisplayState& state, int windowWidth)
{
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(windowWidth - 150, 0, 150, 150);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    float m[16];
    state.camera.rotation.toMatrix(m);
    glMultMatrixf(m);

    const float l = 0.9f;
    const float t = 0.98f;
    glLineWidth(2.0f);
    glDepthFunc(GL_ALWAYS);
    glBegin(GL_LINES);
    glColor3f(1.0f, 1.0f, 0.0f);
    glVertex3f(-0.5f, -0.5f, 0.5f);
    glVertex3f(-0.5f, -0.5f, 0.5f - l);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-0.5f, -0.5f, 0.5f - l);
    glVertex3f(-0.5f, l - 0.5f, 0.5f - l);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-0.5f, -0.5f, 0.5f - l);
    glVertex3f(l - 0.5f, -0.5f, 0.5f - l);
    glEnd();

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor3f(1.0f, 1.0f, 0.0f);
    drawText3D(L" Z ", -0.5f, -0.5f, t - 0.35f, 4);
    glColor3f(0.0f, 0.0f, 1.0f);
    drawText3D(L" Y ", -0.5f, t - 0.5f, -0.35f, 4);
    glColor3f(1.0f, 0.0f, 0.0f);
    drawText3D(L" X ", t - 0.5f, -0.5f, -0.35f, 4);
    glPopAttrib();

    glLineWidth(1.0f);
    glEnable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

bool writeRgbaPng(std::FILE* file, int width, int height, const unsigned char* bottomUpRows)
{
    if (file == nullptr || width <= 0 || height <= 0 || bottomUpRows == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // libpng reports a failure by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int i = 0; i < height; ++i)
        rows[static_cast<std::size_t>(i)] =
            const_cast<png_bytep>(bottomUpRows + rowBytes * static_cast<std::size_t>(height - 1 - i));
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool saveViewCapturePng(std::FILE* file, int width, int height)
{
    if (file == nullptr || width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glFlush();
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glFlush();
    return writeRgbaPng(file, width, height, pixels.data());
}
