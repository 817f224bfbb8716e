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

void bindElements(unsigned name)
{
    if (contextCurrent())
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

void loadElements(long long bytes, const void* data)
{
    if (contextCurrent())
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
}

void beginBoxQueries()
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
    glDrawBuffer(GL_NONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void queryBox(unsigned& query, const float* quadVertices, int vertexCount)
{
    if (query == 0)
        glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    glVertexPointer(3, GL_FLOAT, 0, quadVertices);
    glDrawArrays(GL_QUADS, 0, vertexCount);
    glEndQuery(GL_SAMPLES_PASSED);
}

void endBoxQueries()
{
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
}

void beginSamples(unsigned& query)
{
    if (query == 0)
        glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
}

void endSamples()
{
    glEndQuery(GL_SAMPLES_PASSED);
}

int queryResult(unsigned query)
{
    GLint samples = 1;
    if (query != 0 && contextCurrent())
        glGetQueryObjectiv(query, GL_QUERY_RESULT, &samples);
    return samples;
}

void deleteQuery(unsigned& query)
{
    if (query != 0 && contextCurrent())
        glDeleteQueries(1, &query);
    query = 0;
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
