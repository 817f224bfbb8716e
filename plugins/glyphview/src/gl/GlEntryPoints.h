#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// The buffer-object and occlusion-query entry points, looked up once the
// view's context exists (glXGetProcAddress). All null until then.
struct GlEntryPoints {
    PFNGLGENBUFFERSPROC genBuffers = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC bufferData = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    PFNGLGENQUERIESPROC genQueries = nullptr;
    PFNGLDELETEQUERIESPROC deleteQueries = nullptr;
    PFNGLBEGINQUERYPROC beginQuery = nullptr;
    PFNGLENDQUERYPROC endQuery = nullptr;
    PFNGLGETQUERYOBJECTIVPROC getQueryObjectiv = nullptr;

    // Looks all nine up; true when every one was found.
    bool load();
    bool complete() const;
};

GlEntryPoints& glEntryPoints();
