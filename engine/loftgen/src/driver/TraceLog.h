#pragma once
// Trace log and progress file of an engine run. Every routine of weight opens
// a numbered trace frame; a frame writes only when the flag of its id is on
// ("debugflagon=") or after it reported an error. The progress file is what
// the application polls while the engine runs. Both files are flushed after
// every line, so a run that stops early leaves complete lines.

#include <cstdint>
#include <ctime>

// Opens the trace state of a run. A null or empty progress name makes no
// progress file; a null or empty log name uses "dbgSnapFile.txt". Returns 0.
int dbgSnapOpen(const char* progressFile, const char* logFile);
// Writes the run-end line and "END", closes both files. Returns 0.
int dbgSnapClose();

void dbgSnapStart(std::int32_t id, const char* name);
void dbgSnapEnd();
void dbgSnapStr(const char* label, const char* text);
void dbgSnapInt(const char* label, std::int32_t value);
void dbgSnapDbl(const char* label, double value);
void dbgSnapVal(double value);
void dbgSnapIntArray(const char* label, const std::int32_t* values, std::int32_t count);
void dbgSnapDblArray(const char* label, const double* values, std::int32_t count);
void dbgSnapPntArray(const char* label, const double* points, std::int32_t count);
void dbgSnapError(std::int32_t id, std::int32_t code);

void dbgProgress(std::int32_t point, const char* stage, std::int32_t stageNumber);
void dbgProgressLoop(std::int32_t first, std::int32_t last, std::int32_t steps,
                     std::int32_t step, const char* stage);

// Trace flag of a frame id ("debugflagon=" / "debugflagoff="); ids outside
// 0..65535 have no flag and are ignored.
void dbgSetFlag(std::int32_t id, bool on);
bool dbgFlag(std::int32_t id);

// Progress weight between the short-run table (0) and the long-run table (1).
void dbgSetProgressWeight(double weight);
// Fixes the estimated total seconds of every progress line.
void dbgSetFixedEstimate(std::int32_t seconds);

// A warning or error line that is written whatever the flags, also to
// standard error when toStderr is set. Used for conditions a user must see.
void dbgSnapMessage(const char* text, bool toStderr);

// Depth of the current frame (0 = base frame).
std::int32_t dbgSnapDepth();

// Clock seam: the seconds the trace state reads as "now". Null restores the
// system clock. Tests set it so they never sleep.
using DbgClock = std::time_t (*)();
void dbgSetClock(DbgClock clock);

// Closes any open file without writing and returns to the state before
// dbgSnapOpen (trace level 0, every flag off, no file names).
void dbgSnapReset();
