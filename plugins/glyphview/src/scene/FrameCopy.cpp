#include "scene/FrameCopy.h"

#include "gl/GlEntryPoints.h"

#include <GL/glx.h>

FrameCopy::~FrameCopy()
{
    release();
}

void FrameCopy::release()
{
    const GlEntryPoints& gl = glEntryPoints();
    if (buffers[0] != 0 || buffers[1] != 0) {
        // Names of another (possibly destroyed) context must not be deleted
        // in this one: they may name its objects.
        if (context_ != nullptr && context_ == glXGetCurrentContext() && gl.deleteBuffers != nullptr)
            gl.deleteBuffers(bufferCount, buffers);
        buffers[0] = buffers[1] = 0;
    }
    capacityWidth = capacityHeight = 0;
    context_ = nullptr;
    valid = false;
}

void FrameCopy::resize(int w, int h)
{
    const GlEntryPoints& gl = glEntryPoints();
    if (static_cast<long long>(w) * h > static_cast<long long>(capacityWidth) * capacityHeight
        && gl.genBuffers != nullptr && gl.bufferData != nullptr && gl.bindBuffer != nullptr) {
        release();
        capacityWidth = w;
        capacityHeight = h;
        gl.genBuffers(bufferCount, buffers);
        context_ = glXGetCurrentContext();
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(capacityWidth) * capacityHeight * bytesPerPixel;
        for (int kind = 0; kind < 2; ++kind) {
            if ((copyBits & (1 << kind)) == 0)
                continue;
            gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[kind]);
            gl.bufferData(GL_PIXEL_UNPACK_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        }
        gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    width = w;
    height = h;
}

void FrameCopy::capture(int bits)
{
    const GlEntryPoints& gl = glEntryPoints();
    if (gl.bindBuffer == nullptr || width <= 0 || height <= 0)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
    if ((bits & 1) && (copyBits & 1) && buffers[0] != 0) {
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[0]);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    if ((bits & 2) && (copyBits & 2) && buffers[1] != 0) {
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[1]);
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    }
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPopAttrib();
    glPopAttrib();
    valid = true;
}

void FrameCopy::restore(int bits)
{
    const GlEntryPoints& gl = glEntryPoints();
    if (gl.bindBuffer == nullptr || width <= 0 || height <= 0)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, width, height);
    if ((bits & 1) && (copyBits & 1) && buffers[0] != 0) {
        gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[0]);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glDepthMask(GL_TRUE);
    }
    if ((bits & 2) && (copyBits & 2) && buffers[1] != 0) {
        gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[1]);
        glDepthFunc(GL_ALWAYS);
        glDrawBuffer(GL_NONE);
        glDrawPixels(width, height, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glDepthFunc(GL_LESS);
    }
    glPopAttrib();
    gl.bindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

bool FrameCopy::copyBackToFront()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_FRONT);
    // The raster position at the window's lower-left corner, whatever the
    // matrices of the caller's pass.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glCopyPixels(0, 0, width, height, GL_COLOR);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return true;
}
