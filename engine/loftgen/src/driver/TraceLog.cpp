#include "driver/TraceLog.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFlagCount = 65536;
constexpr int kStackSize = 1024;
constexpr int kLevelFlagged = 1;
constexpr int kLevelError = 2;
constexpr int kLevelDate = 4;

struct Frame {
  int state = 0;  // 1 traced, +2 after an error
  int flagIndex = -1;
  std::time_t start = 0;
  std::int32_t id = 0;
  char name[64] = {};
};

// Progress per mille of the short-run table; the long-run table is 10 * p.
constexpr std::array<int, 101> kShortTable = {
    0,   10,  20,  30,  40,  50,  60,  71,  82,  93,  104, 124, 144, 164, 184, 204, 224,
    244, 264, 284, 302, 320, 338, 356, 374, 390, 406, 422, 438, 454, 468, 482, 496, 510,
    524, 536, 548, 560, 572, 584, 595, 606, 617, 628, 639, 650, 660, 670, 680, 690, 700,
    709, 718, 727, 736, 744, 752, 760, 768, 776, 783, 790, 797, 804, 811, 818, 825, 832,
    839, 846, 852, 858, 864, 870, 876, 882, 888, 894, 900, 906, 911, 916, 921, 926, 931,
    936, 941, 946, 951, 956, 961, 965, 969, 973, 977, 981, 985, 989, 993, 997, 1000};

struct TraceState {
  int level = 0;
  std::array<unsigned char, kFlagCount> flags{};
  std::array<Frame, kStackSize> stack{};
  int depth = 0;
  int overflow = 0;  // frames opened beyond the stack, popped first
  int current = 0;
  char date[32] = {};
  std::FILE* log = nullptr;
  std::string logName;
  std::FILE* progress = nullptr;
  std::string progressName;
  double weight = 1.0;
  bool fixedEstimate = false;
  int estimate = 0;
  DbgClock clock = nullptr;
};

TraceState& state() {
  static TraceState s;
  return s;
}

std::time_t now() {
  TraceState& s = state();
  return s.clock ? s.clock() : std::time(nullptr);
}

std::tm localTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

void updateDate(const std::tm& tm) {
  std::snprintf(state().date, sizeof(state().date), "%4d/%2d/%2d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday);
}

std::FILE* logFile() {
  TraceState& s = state();
  if (!s.log && !s.logName.empty()) s.log = std::fopen(s.logName.c_str(), "w");
  return s.log;
}

std::FILE* progressFile() {
  TraceState& s = state();
  if (!s.progress && !s.progressName.empty())
    s.progress = std::fopen(s.progressName.c_str(), "w");
  return s.progress;
}

bool writing() {
  const TraceState& s = state();
  return (s.level & s.current) != 0;
}

const Frame& top() { return state().stack[static_cast<std::size_t>(state().depth)]; }

void closeFiles() {
  TraceState& s = state();
  if (s.log) std::fclose(s.log);
  if (s.progress) std::fclose(s.progress);
  s.log = nullptr;
  s.progress = nullptr;
}

void writeProgress(int point, const char* stage, int stageNumber) {
  TraceState& s = state();
  std::FILE* f = progressFile();
  if (!f) return;
  const std::time_t t = now();
  const int elapsed = static_cast<int>(t - s.stack[0].start);
  if (!s.fixedEstimate && point >= 15) {
    const int perPoint = static_cast<int>(static_cast<double>(elapsed) / point);
    s.estimate = elapsed + perPoint * (100 - point);
  }
  const int q = point < 1 ? 1 : (point > 100 ? 100 : point);
  const auto idx = static_cast<std::size_t>(q);
  const int value = static_cast<int>(kShortTable[idx] * (1.0 - s.weight) + 10.0 * q * s.weight);
  const double rate = s.estimate > 0 ? elapsed * 100.0 / s.estimate : 0.0;
  const std::tm tm = localTime(t);
  std::fprintf(f, "TRACE@%05d  %10d sec  %10d  %10.5lf  %s  %2d:%2d:%2d  %s %3d\n", value,
               elapsed, s.estimate, rate, s.date, tm.tm_hour, tm.tm_min, tm.tm_sec,
               stage ? stage : "", stageNumber);
  std::fflush(f);
}

}  // namespace

int dbgSnapOpen(const char* progressName, const char* logName) {
  TraceState& s = state();
  closeFiles();
  s.level = kLevelFlagged | kLevelError | kLevelDate;
  s.flags.fill(0);
  s.depth = 0;
  s.overflow = 0;
  s.current = 0;
  s.stack[0] = Frame{};
  s.weight = 1.0;
  s.fixedEstimate = false;
  s.estimate = 0;
  s.logName = (logName && *logName) ? logName : "dbgSnapFile.txt";
  s.progressName = (progressName && *progressName) ? progressName : "";
  const std::time_t t = now();
  const std::tm tm = localTime(t);
  updateDate(tm);
  s.stack[0].start = t;
  if (std::FILE* f = logFile()) {
    std::fprintf(f, "\n/////Start LogPrint  <%2d>\t%s  %2d:%2d:%2d\n", 0, s.date, tm.tm_hour,
                 tm.tm_min, tm.tm_sec);
    std::fflush(f);
  }
  if (std::FILE* f = progressFile()) {
    std::fprintf(f, "START\t       Elapsed-Time    Max-Time\t   (Rate %%)\tDate\t  Time\t     "
                    "Function_Name\n");
    std::fflush(f);
  }
  return 0;
}

int dbgSnapClose() {
  TraceState& s = state();
  const std::time_t t = now();
  const std::tm tm = localTime(t);
  if (std::FILE* f = logFile()) {
    std::fprintf(f, "/////End LogPrint  <%2d>\t%s  %2d:%2d:%2d\telapse  %10d\n", s.depth, s.date,
                 tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(t - s.stack[0].start));
    std::fflush(f);
  }
  if (std::FILE* f = progressFile()) {
    std::fprintf(f, "END\n");
    std::fflush(f);
  }
  closeFiles();
  // The run is over: later writes must not recreate (and so empty) the files.
  s.logName.clear();
  s.progressName.clear();
  return 0;
}

void dbgSnapReset() {
  TraceState& s = state();
  closeFiles();
  const DbgClock clock = s.clock;
  s = TraceState{};
  s.clock = clock;
}

void dbgSnapStart(std::int32_t id, const char* name) {
  TraceState& s = state();
  if (s.depth + 1 >= kStackSize) {
    ++s.overflow;  // too deep: the frame is not kept, its end is matched below
    return;
  }
  ++s.depth;
  Frame& f = s.stack[static_cast<std::size_t>(s.depth)];
  f = Frame{};
  f.id = id;
  f.flagIndex = (id >= 0 && id < kFlagCount) ? id : -1;
  f.state = (f.flagIndex >= 0 && s.flags[static_cast<std::size_t>(f.flagIndex)]) ? 1 : 0;
  std::snprintf(f.name, sizeof(f.name), "%s", name ? name : "");
  f.start = now();
  s.current = f.state;
  if ((f.state & kLevelFlagged) && (s.level & kLevelFlagged)) {
    std::FILE* out = logFile();
    if (!out) return;
    if (s.level & kLevelDate) {
      const std::tm tm = localTime(f.start);
      updateDate(tm);
      std::fprintf(out, "\n*%s* %2d  Start\t%s  %2d:%2d:%2d\n", f.name, s.depth, s.date,
                   tm.tm_hour, tm.tm_min, tm.tm_sec);
    } else {
      std::fprintf(out, "\n*%s* %2d  Start\n", f.name, s.depth);
    }
    std::fflush(out);
  }
}

void dbgSnapEnd() {
  TraceState& s = state();
  if (s.overflow > 0) {
    --s.overflow;
    return;
  }
  if (s.depth == 0) return;  // unbalanced end: the base frame stays
  const Frame& f = top();
  if (writing()) {
    if (std::FILE* out = logFile()) {
      if (s.level & kLevelDate) {
        const std::time_t t = now();
        const std::tm tm = localTime(t);
        updateDate(tm);
        std::fprintf(out, "*%s* %2d  End\t%s  %2d:%2d:%2d\telapse  %5d\n", f.name, s.depth,
                     s.date, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(t - f.start));
      } else {
        std::fprintf(out, "*%s* %2d  End\n", f.name, s.depth);
      }
      std::fflush(out);
    }
  }
  --s.depth;
  s.current = top().state;
}

void dbgSnapStr(const char* label, const char* text) {
  if (!writing()) return;
  if (std::FILE* out = logFile()) {
    std::fprintf(out, "*%s* %2d\t<%s>  %s\n", top().name, state().depth, label, text ? text : "");
    std::fflush(out);
  }
}

void dbgSnapInt(const char* label, std::int32_t value) {
  if (!writing()) return;
  if (std::FILE* out = logFile()) {
    std::fprintf(out, "*%s* %2d\t<%s>  %10d\n", top().name, state().depth, label, value);
    std::fflush(out);
  }
}

void dbgSnapDbl(const char* label, double value) {
  if (!writing()) return;
  if (std::FILE* out = logFile()) {
    std::fprintf(out, "*%s* %2d\t<%s>  %20.8f\n", top().name, state().depth, label, value);
    std::fflush(out);
  }
}

void dbgSnapVal(double value) {
  if (!writing()) return;
  if (std::FILE* out = logFile()) {
    std::fprintf(out, "*%s* %2d\t<%s>   %23.15g\n", top().name, state().depth, "val=", value);
    std::fflush(out);
  }
}

namespace {

template <typename T>
void writeArray(const char* label, const T* values, std::int32_t count, const char* format) {
  if (!writing()) return;
  std::FILE* out = logFile();
  if (!out) return;
  std::fprintf(out, "*%s* %2d\t<%s> \n", top().name, state().depth, label);
  for (std::int32_t i = 0; values && i < count; i += 5) {
    std::fprintf(out, "\t%5d)", i);
    for (std::int32_t k = i; k < count && k < i + 5; ++k) std::fprintf(out, format, values[k]);
    std::fprintf(out, "\n");
  }
  std::fflush(out);
}

}  // namespace

void dbgSnapIntArray(const char* label, const std::int32_t* values, std::int32_t count) {
  writeArray(label, values, count, "\t%10d");
}

void dbgSnapDblArray(const char* label, const double* values, std::int32_t count) {
  writeArray(label, values, count, "\t%15.7f");
}

void dbgSnapPntArray(const char* label, const double* points, std::int32_t count) {
  if (!writing()) return;
  std::FILE* out = logFile();
  if (!out) return;
  std::fprintf(out, "*%s* %2d\t<%s> \n", top().name, state().depth, label);
  for (std::int32_t i = 0; points && i < count; ++i) {
    const double* p = points + 3 * static_cast<std::size_t>(i);
    std::fprintf(out, "\t%5d)\t%20.10f\t%20.10f\t%20.10f\n", i, p[0], p[1], p[2]);
  }
  std::fflush(out);
}

void dbgSnapError(std::int32_t id, std::int32_t code) {
  TraceState& s = state();
  if (s.depth == 0 || top().id != id) return;
  s.stack[static_cast<std::size_t>(s.depth)].state |= kLevelError;
  s.current = top().state;
  if (std::FILE* out = logFile()) {
    std::fprintf(out, "***********Error occured  %s  %10d\n", top().name, code);
    std::fflush(out);
  }
}

void dbgSnapMessage(const char* text, bool toStderr) {
  TraceState& s = state();
  if (toStderr) std::fprintf(stderr, "%s\n", text ? text : "");
  if (s.level == 0) return;  // no run open: nothing to write into
  if (std::FILE* out = logFile()) {
    std::fprintf(out, "%s\n", text ? text : "");
    std::fflush(out);
  }
}

void dbgProgress(std::int32_t point, const char* stage, std::int32_t stageNumber) {
  if (point < 1 || point > 100) return;
  writeProgress(point, stage, stageNumber);
}

void dbgProgressLoop(std::int32_t first, std::int32_t last, std::int32_t steps,
                     std::int32_t step, const char* stage) {
  const std::int32_t span = last - first + 1;
  if (span <= 0) return;
  const std::int32_t per = steps / span;
  if (per == 0) return;
  std::int32_t point = 0;
  if (step == 1) {
    point = first;
  } else if (step == steps) {
    point = last;
  } else {
    if ((step - 1) % per != 0) return;
    point = first + (step - 1) / per;
    if (point <= first || point >= last) return;
  }
  if (point == 0) return;
  writeProgress(point, stage, 1);
}

void dbgSetFlag(std::int32_t id, bool on) {
  if (id < 0 || id >= kFlagCount) return;
  state().flags[static_cast<std::size_t>(id)] = on ? 1 : 0;
}

bool dbgFlag(std::int32_t id) {
  if (id < 0 || id >= kFlagCount) return false;
  return state().flags[static_cast<std::size_t>(id)] != 0;
}

void dbgSetProgressWeight(double weight) { state().weight = weight; }

void dbgSetFixedEstimate(std::int32_t seconds) {
  state().fixedEstimate = true;
  state().estimate = seconds;
}

std::int32_t dbgSnapDepth() { return state().depth; }

void dbgSetClock(DbgClock clock) { state().clock = clock; }
