#pragma once

// What the display programs under a virtual X screen share: one window and
// OpenGL context for the whole program, a stand-in for the plug-in core's
// event queue, a scratch folder that captures are written to, and small
// model files written by the tests.
#include <modport/Modport.h>

#include <opencv2/core.hpp>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace Ioxen {
class CDAOPolyHedronI;
}
namespace stagefw::display {
class StageDisplayOption;
}

extern "C" {
int initgl(const char*, bool);
int resize(const char*, bool);
int draw(const char*, bool);
int mousebutton(const char*, bool);
int setView(const char*, bool);
int choreman(const char*, bool);
int viewmode(const char*, bool);
int mousemove(const char*, bool);
int onidle(const char*, bool);
void EnablePostViewUpdate(bool);
bool setDisplayDataPolyHedron(Ioxen::CDAOPolyHedronI* model, int flags,
                              const stagefw::display::StageDisplayOption* option);
void setExtraViewVolume(const std::wstring& name, const std::vector<float>& volume, const int* mode);
void clearExtraViewVolume();
}

namespace glyphviewtest {

// What the display posts, and what the test says is waiting.
struct FakeQueue {
    std::vector<std::string> posted;
    std::vector<std::string> waiting; // "target:command"

    static FakeQueue& instance();
    void clear(std::vector<std::string> nowWaiting = {});
};

// The window size.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Opens the window and context and initialises the display in it at the
// window size, once per program; false without an X display or GLX.
bool openDisplay();

// A fresh temporary folder made the working folder (captures go there);
// removed, with the working folder moved away, on destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

using Triangle = std::array<std::array<double, 3>, 3>;

// ASCII STL of the triangles (normals left for the reader to compute).
void writeStl(const std::filesystem::path& path, const std::vector<Triangle>& triangles);
// The unit cube [0, 1]^3, outward normals.
std::vector<Triangle> unitCube();

// Reads the model file and hands it to the display; false when either fails.
bool showModel(const std::filesystem::path& path, int flags,
               const stagefw::display::StageDisplayOption* option = nullptr);

// The display's "c:" capture of the view, read back by OpenCV (BGRA); empty
// when none was written. GLYPHVIEW_CAPTURE_COPY names a folder that gets a
// copy of every capture.
cv::Mat capture(const std::string& name);

} // namespace glyphviewtest
