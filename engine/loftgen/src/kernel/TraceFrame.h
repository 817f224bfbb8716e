// Scope guard for a trace frame: opened on construction, closed on every
// return path.
#pragma once

#include "driver/TraceLog.h"

#include <cstdint>

class TraceFrame {
public:
    TraceFrame(std::int32_t id, const char* name) { dbgSnapStart(id, name); }
    ~TraceFrame() { dbgSnapEnd(); }
    TraceFrame(const TraceFrame&) = delete;
    TraceFrame& operator=(const TraceFrame&) = delete;
};
