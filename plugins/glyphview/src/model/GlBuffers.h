#pragma once

// The buffer-object and occlusion-query calls of the containers, made only
// while an OpenGL context is current on this thread: without one (unit tests,
// or after the view is gone) they do nothing and report failure, so
// containers can be built, filled and destroyed anywhere.
namespace GlBuffers {

bool contextCurrent();
// Fills names with n new buffer names; false (names zeroed) without context.
bool generate(int n, unsigned* names);
void remove(int n, unsigned* names);
void bind(unsigned name);
// GL_ARRAY_BUFFER data of the bound buffer; dynamic chooses GL_DYNAMIC_DRAW.
void load(long long bytes, const void* data, bool dynamic);

// Element (index) buffer: binding and GL_STATIC_DRAW data of the bound one.
void bindElements(unsigned name);
void loadElements(long long bytes, const void* data);

// Occlusion queries that outlive one draw: a batch of box queries drawn
// with colour and depth writes off (begin, one queryBox per box, end), and a
// query counting the samples of ordinary drawing. Names are generated on
// first use; results are read later with queryResult, which waits when the
// result is not there yet.
void beginBoxQueries();
void queryBox(unsigned& query, const float* quadVertices, int vertexCount);
void endBoxQueries();
void beginSamples(unsigned& query);
void endSamples();
int queryResult(unsigned query);
void deleteQuery(unsigned& query);

// Number of samples the draw calls of body let through the depth test, with
// colour and depth writes off; 1 without context.
template <class Body>
int samplesPassed(Body&& body);

// Internals of samplesPassed.
unsigned beginSampleQuery();
int endSampleQuery(unsigned query);
void abortSampleQuery(unsigned query);

template <class Body>
int samplesPassed(Body&& body)
{
    if (!contextCurrent())
        return 1;
    const unsigned query = beginSampleQuery();
    try {
        body();
    } catch (...) {
        abortSampleQuery(query);
        throw;
    }
    return endSampleQuery(query);
}

} // namespace GlBuffers
