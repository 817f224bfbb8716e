// Feeds arbitrary bytes to the engine's control-file readers: the job keys,
// the level keys and the parameter keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "driver/ControlFile.h"
#include "driver/TraceLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/loftgen-control-fuzz-" + std::to_string(::getpid()) + ".txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  char pathname[kTextBufferSize], mesh[kTextBufferSize], type[kTextBufferSize],
      iges[kTextBufferSize], step[kTextBufferSize];
  std::memset(pathname, 'x', sizeof pathname);
  std::memset(type, 'x', sizeof type);
  if (zmainReadControlFile(path.c_str(), pathname, mesh, type, iges, step) == 0) {
    // Every name the reader hands out fits its buffer.
    for (const char* text : {pathname, mesh, type, iges, step})
      if (std::memchr(text, '\0', kTextBufferSize) == nullptr) __builtin_trap();
  }
  std::int32_t sys = 0, model = 0, noise = 0, quality = 0;
  zmainReadLevelKey(path.c_str(), &sys, &model, &noise, &quality);
  ParamSet p{};
  zmainSetLevelParam(sys, model, noise, quality, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara,
                     &p.super, &p.sub, &p.out);
  zmainReadParamKey(path.c_str(), &p.sys, &p.gen, &p.shape, &p.seg, &p.super, &p.sub, &p.out);
  zmainCheckParam(&p.gen, &p.super);
  dbgSnapReset();
  std::remove(path.c_str());
  return 0;
}
