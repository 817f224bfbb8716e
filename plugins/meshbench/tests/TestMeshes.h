#pragma once

// Small mesh files written for the tests, and their read-back through assimp.

#include <filesystem>
#include <string>

namespace testmesh {

// A fresh scratch folder per test program run.
std::filesystem::path scratch();
std::filesystem::path write(const std::string& name, const std::string& content);
// A unit cube of 12 triangles from (0,0,0) to (sx,sy,sz), as ASCII STL.
std::string cubeStl(double sx, double sy, double sz, double ox = 0.0);
// One triangle, as OFF.
std::string triangleOff();

} // namespace testmesh
