// Feeds arbitrary bytes to the engine's mesh input: binary and text STL and
// the OBJ line count. The count pass and the read must agree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "driver/MeshInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/loftgen-mesh-fuzz-" + std::to_string(::getpid()) + ".stl";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::int32_t count = 0, read = 0;
  if (zmainCountStlBinary(path.c_str(), &count) == 0) {
    // The count is bounded by the file size, so this allocation is small.
    std::vector<double> list(9 * static_cast<std::size_t>(count) + 1);
    if (zmainReadStlBinary(path.c_str(), count, &read, list.data()) != 0 || read != count)
      __builtin_trap();
  }
  zmainCountStlAscii(&count, std::fopen(path.c_str(), "r"));
  std::vector<double> list(9 * static_cast<std::size_t>(count) + 1);
  if (zmainReadStlAscii(path.c_str(), count, &read, list.data()) != 0 || read != count)
    __builtin_trap();
  std::int32_t vertices = 0, faces = 0;
  zmainCountObjData(&vertices, &faces, std::fopen(path.c_str(), "r"));
  std::remove(path.c_str());
  return 0;
}
