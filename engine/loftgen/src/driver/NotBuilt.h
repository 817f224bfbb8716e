#pragma once
// A stage this build does not have yet. It writes "not built: <name>" as an
// error line to the trace log and standard error and returns the not-built
// status, so a run never reports success for work it did not do.

#include <cstdint>

struct Bsf;

int zmainNotBuilt(const char* name);

// Routines of the later subsystems are reached by name through one seam: by
// default every name is not built; a build that has a routine (or a test that
// drives the stage sequencing) installs a handler. The call record carries the
// few results the drivers read back; unused fields stay null.
struct StageCall {
  std::int32_t* count = nullptr;   // a count the routine sets (surfaces, errors)
  double* value = nullptr;         // a measure the routine sets (gap rate)
  unsigned char* marks = nullptr;  // per-entity marks the routine sets
  std::int32_t markCount = 0;      // entries of marks (index from 1)
  std::int32_t* lineMarks = nullptr;  // deleted-line marks of the trim curves
  std::int32_t lineCount = 0;
  unsigned char* fitted = nullptr; // per-region fitted flags
  Bsf* surfaces = nullptr;         // per-region fitted surfaces
  std::int32_t regionCount = 0;
};

using StageRoutine = int (*)(const char* name, StageCall* call);

// nullptr restores the not-built default.
void zmainSetStageRoutine(StageRoutine routine);
int zmainCallStage(const char* name, StageCall* call = nullptr);
