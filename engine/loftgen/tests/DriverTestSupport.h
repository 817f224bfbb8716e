#pragma once
// Small helpers of the driver tests: a temporary folder, files written from
// text or bytes, and STL fixtures built in code.

#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace drivertest {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("loftgen-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Binary STL bytes: header, count (which may differ from the facets given to
// build broken files), 50 bytes per facet.
inline std::string binaryStl(const std::vector<float>& corners, std::uint32_t count) {
  std::string bytes(80, 's');
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((count >> (8 * k)) & 0xFF));
  for (std::size_t t = 0; t + 9 <= corners.size(); t += 9) {
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    bytes.append(reinterpret_cast<const char*>(normal), sizeof normal);
    bytes.append(reinterpret_cast<const char*>(&corners[t]), 9 * sizeof(float));
    bytes.append(2, '\0');
  }
  return bytes;
}

inline std::string textFacet(const double* c) {
  std::ostringstream out;
  out.precision(17);
  out << "  facet normal 0 0 1\n    outer loop\n";
  for (int k = 0; k < 3; ++k)
    out << "      vertex " << c[3 * k] << ' ' << c[3 * k + 1] << ' ' << c[3 * k + 2] << "\n";
  out << "    endloop\n  endfacet\n";
  return out.str();
}

// Two triangles of the unit square in z = 0.
inline const std::vector<float>& squareCorners() {
  static const std::vector<float> c = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
  return c;
}

// Clock seam of the trace state: tests move this value instead of sleeping.
inline std::time_t& fakeNow() {
  static std::time_t t = 1800000000;
  return t;
}
inline std::time_t fakeClock() { return fakeNow(); }

}  // namespace drivertest
