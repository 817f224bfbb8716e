#pragma once

// Shows a busy cursor for its lifetime. The window keeps the modes as a
// stack, so scopes nest: "A" for short work on the loop thread, "V" for a
// worker run.
class CursorScope {
public:
    explicit CursorScope(char mode);
    ~CursorScope();
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;
};
