#include "gl/GlEntryPoints.h"

#include <GL/glx.h>

namespace {

template <typename Function>
void lookUp(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace

GlEntryPoints& glEntryPoints()
{
    static GlEntryPoints entryPoints;
    return entryPoints;
}

bool GlEntryPoints::load()
{
    lookUp(genBuffers, "glGenBuffers");
    lookUp(bindBuffer, "glBindBuffer");
    lookUp(bufferData, "glBufferData");
    lookUp(deleteBuffers, "glDeleteBuffers");
    lookUp(genQueries, "glGenQueries");
    lookUp(deleteQueries, "glDeleteQueries");
    lookUp(beginQuery, "glBeginQuery");
    lookUp(endQuery, "glEndQuery");
    lookUp(getQueryObjectiv, "glGetQueryObjectiv");
    return complete();
}

bool GlEntryPoints::complete() const
{
    return genBuffers && bindBuffer && bufferData && deleteBuffers && genQueries && deleteQueries && beginQuery
        && endQuery && getQueryObjectiv;
}
