#define GL_GLEXT_PROTOTYPES 1
#include "model/GlBuffers.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

namespace GlBuffers {

bool contextCurrent()
{
    return glXGetCurrentContext() != nullptr;
}

bool generate(int n, unsigned* names)
{
    for (int i = 0; i < n; ++i)
        names[i] = 0;
    if (!contextCurrent())
        return false;
    glGenBuffers(n, names);
    return true;
}

void remove(int n, unsigned* names)
{
    if (contextCurrent())
        glDeleteBuffers(n, names);
    for (int i = 0; i < n; ++i)
        names[i] = 0;
}

void bind(unsigned name)
{
    if (contextCurrent())
        glBindBuffer(GL_ARRAY_BUFFER, name);
}

void load(long long bytes, const void* data, bool dynamic)
{
    if (contextCurrent())
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

// Attributes pushed, colour and depth writes off, depth test on, lighting
// off, one query begun.
unsigned beginSampleQuery()
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
    glDrawBuffer(GL_NONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    return query;
}

int endSampleQuery(unsigned query)
{
    glEndQuery(GL_SAMPLES_PASSED);
    GLint samples = 0;
    glGetQueryObjectiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    glPopAttrib();
    return samples;
}

void abortSampleQuery(unsigned query)
{
    glEndQuery(GL_SAMPLES_PASSED);
    glDeleteQueries(1, &query);
    glPopAttrib();
}

} // namespace GlBuffers
