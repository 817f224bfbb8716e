// Element containers in a real OpenGL context: buffer objects made once and
// released with their owners, and the occlusion test. Needs an X display
// (run the test program under xvfb-run); skipped without one.
#define GL_GLEXT_PROTOTYPES 1
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "model/CNVElementContainer.h"
#include "model/PartDraw.h"
#include "model/VertexColorContainer.h"

// X's macros come after the test library's headers.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

namespace {

// The test program does not link the X library itself; the GLX library has
// loaded it, so its functions are looked up in the process.
template <class F>
F xFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

class ContainerGlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto openDisplay = xFunction<Display* (*)(const char*)>("XOpenDisplay");
        if (!std::getenv("DISPLAY") || !openDisplay || !(display = openDisplay(nullptr)))
            GTEST_SKIP() << "no X display";
        const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DEPTH_SIZE,
                                  24, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
        if (!configs || count == 0)
            GTEST_SKIP() << "no pbuffer configuration";
        const int size[] = {GLX_PBUFFER_WIDTH, 64, GLX_PBUFFER_HEIGHT, 64, None};
        pbuffer = glXCreatePbuffer(display, configs[0], size);
        context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        xFunction<int (*)(void*)>("XFree")(configs);
        ASSERT_TRUE(context && glXMakeContextCurrent(display, pbuffer, pbuffer, context));
        glViewport(0, 0, 64, 64);
    }

    void TearDown() override
    {
        if (!display)
            return;
        if (context) {
            glXMakeContextCurrent(display, None, None, nullptr);
            glXDestroyContext(display, context);
        }
        if (pbuffer)
            glXDestroyPbuffer(display, pbuffer);
        xFunction<int (*)(Display*)>("XCloseDisplay")(display);
    }

    Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
};

const float kTriangle[9] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0, 0.5f, 0};
const float kNormals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};

} // namespace

TEST_F(ContainerGlTest, BuffersAreMadeOnceAndReleasedWithTheirOwners)
{
    GLuint names[3];
    {
        DrawTools::CNVElementContainer container(true);
        container.setArrays(kTriangle, kNormals, nullptr, 1);
        ASSERT_TRUE(container.createBuffers());
        EXPECT_FALSE(container.createBuffers());
        for (int i = 0; i < 3; ++i) {
            names[i] = container.ownBuffers[i];
            EXPECT_NE(names[i], 0u);
        }
        EXPECT_TRUE(glIsBuffer(names[0]));
        EXPECT_TRUE(container.deleteBuffers());
        EXPECT_FALSE(container.deleteBuffers());
        EXPECT_FALSE(glIsBuffer(names[0]));
        ASSERT_TRUE(container.createBuffers());
        names[0] = container.ownBuffers[0];
    }
    EXPECT_FALSE(glIsBuffer(names[0]));

    GLuint shared;
    {
        PartDraw part;
        shared = part.sharedBuffers[0];
        EXPECT_NE(shared, 0u);
        // A stream upload binds and fills the shared buffer.
        auto* streamed = new DrawTools::VertexColorContainer();
        streamed->setArrays(kTriangle, kNormals, nullptr, 1);
        part.addContainer(streamed);
        EXPECT_TRUE(streamed->uploadStream(part.sharedBuffers));
        EXPECT_TRUE(glIsBuffer(shared));
        streamed->finish(part.sharedBuffers);
    }
    EXPECT_FALSE(glIsBuffer(shared));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ContainerGlTest, HiddenOcclusionBoxesSkipTheirBatch)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A wall over the whole view at z = 0 (depth 0.5).
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();

    struct Case {
        float z; // of the container's triangle; the eye looks down -z
        bool drawn;
    } cases[] = {{-0.5f, false}, {0.5f, true}};
    for (const Case& c : cases) {
        std::vector<float> v(kTriangle, kTriangle + 9);
        for (int k = 0; k < 3; ++k)
            v[3 * k + 2] = c.z;
        DrawTools::VertexColorContainer container;
        container.setArrays(v.data(), kNormals, nullptr, 1);
        container.setBounds(DrawTools::BoundingBox::fromArray(std::vector<float>{-1, -1, -1, 1, 1, 1}.data()));
        container.occlusionTest = true;
        const unsigned none[4] = {0, 0, 0, 0};
        EXPECT_EQ(container.init(none, 0x4121), c.drawn) << c.z;
        if (c.drawn)
            container.finish(none);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
