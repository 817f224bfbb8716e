#pragma once
// The peer: a minimal VTK render of the same mesh (poly data, poly-data
// mapper, one actor, one renderer) in a window of the same size on the same
// X display, timed to the same points as the display (render, then the
// equivalent of glFinish). Multisampling is off, as in the display's pixel
// format, and the camera is the display's fitted orthographic view, so that
// both shade the same samples.

#include <memory>
#include <string>

namespace bench {
struct SyntheticMesh;
}

namespace displaybench {

class VtkScene {
public:
    VtkScene(int x, int y, int width, int height);
    ~VtkScene();
    VtkScene(const VtkScene&) = delete;
    VtkScene& operator=(const VtkScene&) = delete;

    // Poly data from the same coordinate and triangle arrays (not timed, as
    // the display's model object is not).
    void setMesh(const bench::SyntheticMesh& mesh);
    void clearMesh();

    // Drops the shown actor and its GL resources.
    void releaseActor();
    // A new mapper and actor on the poly data, camera fitted, one render
    // completed. Seconds.
    double showModel();
    // Azimuth by the angle (degrees), clipping range reset as the
    // interactor does, one render completed. Seconds.
    double rotateAndDraw(double degrees);

    std::string renderer();
    // Share of the window's pixels that differ from the background.
    double coveredFraction();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace displaybench
