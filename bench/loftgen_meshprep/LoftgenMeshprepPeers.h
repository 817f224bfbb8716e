#pragma once
// Peer welders behind plain arrays, each in a translation unit of its own.
// Every run reads the same binary STL file (or memory block) and returns the
// seconds of the weld alone (process CPU time) and the welded vertex count,
// or a negative time when the peer is not compiled in.

#include <cstddef>
#include <filesystem>
#include <string>

namespace loftgenbench {

struct WeldResult {
    double seconds = -1.0;
    std::size_t vertices = 0;
};

WeldResult weldAdmesh(const std::filesystem::path& stl);
WeldResult weldAssimp(const std::string& stlBytes);
WeldResult weldOpenMesh(const std::filesystem::path& stl);

} // namespace loftgenbench
