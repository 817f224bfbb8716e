#include "driver/NotBuilt.h"

#include <string>

#include "driver/DriverStatus.h"
#include "driver/TraceLog.h"

int zmainNotBuilt(const char* name) {
  const std::string text = std::string("not built: ") + (name ? name : "");
  dbgSnapMessage(text.c_str(), true);
  return loftgen::kStatusNotBuilt;
}
