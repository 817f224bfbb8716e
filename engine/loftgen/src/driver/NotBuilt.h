#pragma once
// A stage this build does not have yet. It writes "not built: <name>" as an
// error line to the trace log and standard error and returns the not-built
// status, so a run never reports success for work it did not do.

int zmainNotBuilt(const char* name);
