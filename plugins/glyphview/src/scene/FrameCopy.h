#pragma once

#include <GL/gl.h>

// The display's copy of the last finished frame (colour and depth) in pixel
// buffer objects, so that overlays can be redrawn over it without drawing
// the model again. The buffers belong to the context they were made in.
class FrameCopy {
public:
    explicit FrameCopy(int copyBits = 3) : copyBits(copyBits) {}
    ~FrameCopy();
    FrameCopy(const FrameCopy&) = delete;
    FrameCopy& operator=(const FrameCopy&) = delete;

    // Grows the buffers when the window area exceeds their capacity; the
    // buffers of the smaller size are deleted first.
    void resize(int w, int h);
    void capture(int bits);
    void restore(int bits);
    bool copyBackToFront();
    void invalidate() { valid = false; }
    // Deletes the buffers while their context is current; forgets them when
    // that context is gone.
    void release();

    int bufferCount = 2;
    int capacityWidth = 0;
    int capacityHeight = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    GLuint buffers[2] = {0, 0};
    int copyBits = 3;
    bool valid = false;

private:
    const void* context_ = nullptr;
};
