#include "TestMeshes.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testmesh {

namespace {

// The folder goes with the test program.
struct ScratchFolder {
    ScratchFolder() : path(std::filesystem::temp_directory_path() / ("meshbench-tests-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

} // namespace

std::filesystem::path scratch()
{
    static const ScratchFolder folder;
    return folder.path;
}

std::filesystem::path write(const std::string& name, const std::string& content)
{
    const auto path = scratch() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string cubeStl(double sx, double sy, double sz, double ox)
{
    const double v[8][3] = {{ox, 0, 0},       {ox + sx, 0, 0},  {ox + sx, sy, 0},  {ox, sy, 0},
                            {ox, 0, sz},      {ox + sx, 0, sz}, {ox + sx, sy, sz}, {ox, sy, sz}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::ostringstream out;
    out << "solid cube\n";
    for (const auto& face : f) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (const int i : face)
            out << "   vertex " << v[i][0] << " " << v[i][1] << " " << v[i][2] << "\n";
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid cube\n";
    return out.str();
}

std::string triangleOff()
{
    return "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
}

} // namespace testmesh
