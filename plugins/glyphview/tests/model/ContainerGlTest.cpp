// Element containers in a real OpenGL context: buffer objects made once and
// released with their owners, and the occlusion test. Needs an X display
// (run the test program under xvfb-run); skipped without one.
#define GL_GLEXT_PROTOTYPES 1
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "model/CNVElementContainer.h"
#include "material/MaterialSelectorIF.h"
#include "model/FrameDrawingChoices.h"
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

// The display part's occlusion scheduling: a container hidden behind the
// frame's depth is not drawn, with or without the shortcuts; one hidden last
// frame is tested again and drawn as soon as it comes into view.
TEST_F(ContainerGlTest, PartSkipsHiddenContainersAndRetestsThemEachFrame)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);

    const ContainerDrawFunction saved = containerDrawFunction();
    std::set<const DrawTools::ElementContainerIF*> drawn;
    containerDrawFunction() = [&drawn](int flags, DrawTools::ElementContainerIF* c, DrawTools::MaterialSelectorIF* s,
                                       const unsigned* shared) {
        s->begin();
        if (c->init(shared, flags)) {
            drawn.insert(c);
            c->draw(flags, 1, shared);
            c->finish(shared);
        }
        s->end();
    };
    // A wall over the whole view at z = 0, one triangle in front of it and
    // one behind it (the eye looks down -z).
    const std::vector<float> wallVertices = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
    const std::vector<float> wallNormals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const auto triangleAt = [](float z) {
        std::vector<float> v(kTriangle, kTriangle + 9);
        for (int k = 0; k < 3; ++k)
            v[3 * k + 2] = z;
        return v;
    };
    std::vector<float> frontVertices = triangleAt(0.5f), backVertices = triangleAt(-0.5f);
    const float everything[6] = {-1, -1, -1, 1, 1, 1};
    // The box of a triangle: the part orders its containers by their boxes.
    const auto boxOf = [](const std::vector<float>& v) {
        DrawTools::BoundingBox box;
        for (int a = 0; a < 3; ++a) {
            box.min[a] = std::min({v[a], v[3 + a], v[6 + a]});
            box.max[a] = std::max({v[a], v[3 + a], v[6 + a]});
        }
        return box;
    };

    for (const bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "shortcuts" : "plain");
        frameDrawingChoices().batchedOcclusion = shortcuts;
        // The containers point into these arrays: they are overwritten in
        // place, never reallocated.
        const auto moveBack = [&backVertices, &triangleAt](float z) {
            const std::vector<float> v = triangleAt(z);
            std::copy(v.begin(), v.end(), backVertices.begin());
        };
        moveBack(-0.5f);
        PartDraw part;
        auto* wall = new DrawTools::CNVElementContainer(false);
        wall->setArrays(wallVertices.data(), wallNormals.data(), nullptr, 2);
        wall->setBounds(DrawTools::BoundingBox::fromArray(everything));
        auto* front = new DrawTools::VertexColorContainer();
        auto* back = new DrawTools::VertexColorContainer();
        for (auto [container, vertices] : {std::pair{front, &frontVertices}, std::pair{back, &backVertices}}) {
            container->setArrays(vertices->data(), kNormals, nullptr, 1);
            container->setBounds(boxOf(*vertices));
            container->occlusionTest = true;
            part.addContainer(container);
        }
        part.addContainer(wall);
        const auto frame = [&] {
            drawn.clear();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (bool more = part.prepareDrawing(); more;)
                more = part.drawStep();
            glFinish();
            return drawn;
        };
        using Set = std::set<const DrawTools::ElementContainerIF*>;
        EXPECT_EQ(frame(), (Set{wall, front}));
        EXPECT_EQ(frame(), (Set{wall, front})) << "second frame, with the first one's visibility";
        // The triangle behind comes to the front.
        moveBack(0.7f);
        back->setBounds(boxOf(backVertices));
        EXPECT_EQ(frame(), (Set{wall, front, back}));
        moveBack(-0.7f);
        back->setBounds(boxOf(backVertices));
        // Seen last frame: drawn without a test, the depth test hides it;
        // its draw let no sample through, so the next frame tests it again.
        EXPECT_EQ(frame(), shortcuts ? (Set{wall, front, back}) : (Set{wall, front}));
        EXPECT_EQ(frame(), (Set{wall, front}));
    }
    frameDrawingChoices() = FrameDrawingChoices{};
    containerDrawFunction() = saved;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
