// Feeds arbitrary bytes to the engine's segmented OBJ reader, with arrays
// sized from the line count as the face-mode entry sizes them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "driver/MeshInput.h"
#include "driver/SegObj.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/loftgen-segobj-fuzz-" + std::to_string(::getpid()) + ".obj";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  std::int32_t nv = 0, nf = 0;
  zmainCountObjData(&nv, &nf, std::fopen(path.c_str(), "r"));
  std::vector<unsigned char> nodes(static_cast<std::size_t>(nv) + 1);
  std::vector<double> vertices(3 * static_cast<std::size_t>(nv) + 3);
  std::vector<std::int32_t> triangles(3 * static_cast<std::size_t>(nf) + 3);
  std::vector<std::int32_t> segments(static_cast<std::size_t>(nf) + 1);
  std::int32_t vcount = 0, tcount = 0;
  const int status = polyReadSegObjFile(path.c_str(), nv, &vcount, nodes.data(), vertices.data(),
                                        nf, &tcount, triangles.data(), segments.data());
  if (status == 0) {
    // A successful read only hands out faces over the vertices it read.
    for (std::int32_t i = 0; i < 3 * tcount; ++i)
      if (triangles[static_cast<std::size_t>(i)] < 0 || triangles[static_cast<std::size_t>(i)] >= vcount)
        __builtin_trap();
  } else if (vcount != 0 || tcount != 0) {
    __builtin_trap();
  }
  std::remove(path.c_str());
  return 0;
}
