#include "driver/NotBuilt.h"

#include <string>

#include "driver/DriverStatus.h"
#include "driver/TraceLog.h"

namespace {
StageRoutine g_routine = nullptr;
}

int zmainNotBuilt(const char* name) {
  const std::string text = std::string("not built: ") + (name ? name : "");
  dbgSnapMessage(text.c_str(), true);
  return loftgen::kStatusNotBuilt;
}

void zmainSetStageRoutine(StageRoutine routine) { g_routine = routine; }

int zmainCallStage(const char* name, StageCall* call) {
  if (g_routine) {
    StageCall empty;
    return g_routine(name, call ? call : &empty);
  }
  return zmainNotBuilt(name);
}
