#pragma once
// The display plug-in driven as the window plug-in and the plug-in core drive
// it: its own X window and GLX context, the window events "initgl", "resize",
// "draw" and "onidle" called by name, and a queue that takes what the display
// posts to itself and hands it back in order, as the event loop does.

#include <cstddef>
#include <memory>
#include <string>

namespace bench {
struct SyntheticMesh;
}

namespace displaybench {

class GlyphviewScene {
public:
    GlyphviewScene();
    ~GlyphviewScene();
    GlyphviewScene(const GlyphviewScene&) = delete;
    GlyphviewScene& operator=(const GlyphviewScene&) = delete;

    // Opens the window at (x, y) on the X display of $DISPLAY and initialises
    // the display in it; false with a reason in error() when it cannot.
    bool open(int x, int y, int width, int height);
    const std::string& error() const { return error_; }
    // "GL_RENDERER" of the window's context.
    std::string renderer() const;

    // Makes the window's context current again (another renderer may have
    // taken the thread).
    void makeCurrent();

    // Builds the display's model object from the mesh (not timed: the
    // application holds its model before it shows it).
    void setMesh(const bench::SyntheticMesh& mesh);
    void clearMesh();
    std::size_t triangleCount() const;

    // Releases every display part so that the next model starts from an
    // empty history, and waits for the GL to settle.
    void releaseParts();

    // Hands the model over as a newly loaded one and runs the events it
    // causes until the progressive frame is complete, then glFinish.
    // Returns the seconds taken; firstImage receives the seconds until the
    // first pass of that frame was on screen.
    double showModel(double* firstImage);

    // Turns the camera by the angle (degrees) about the view's vertical axis
    // and draws one complete frame as a rotation drag asks for it (a "draw"
    // followed by its idle steps), then glFinish. Seconds; steps receives the
    // number of idle steps the frame took.
    double rotateAndDraw(double degrees, int* steps);
    // The same turn, drawing only what the display puts on screen for a
    // mouse move during a drag (the first pass of the frame), then glFinish.
    double rotateFirstPass(double degrees);

    // Draws frames the plain way (one occlusion query waited for per
    // container, unshared per-corner triangles re-sent every frame, axis
    // triads after every slice) or with the display's shortcuts (the
    // default); both give the same pixels.
    void setPlainFrames(bool plain);

    // Share of the window's pixels the model covers in the last frame (depth
    // written): a check that the model was drawn, and at what size.
    double coveredFraction();

private:
    struct Window;
    std::unique_ptr<Window> window_;
    struct Model;
    std::unique_ptr<Model> model_;
    std::string error_;
};

} // namespace displaybench
