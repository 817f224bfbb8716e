#pragma once

#include <functional>
#include <vector>

class BaseDraw;

// The display history: the parts of recent model states, oldest first, kept
// in step with the application's model history (same pushes, same trimming,
// same capacity). History types: 0 the current part, 1 the one below it, 2
// the separately held extra part. An entry may be empty (a placeholder).
class DisplayPartStack {
public:
    using Releaser = std::function<void(BaseDraw*)>;

    DisplayPartStack() = default;
    // Releases every part still held.
    ~DisplayPartStack();
    DisplayPartStack(const DisplayPartStack&) = delete;
    DisplayPartStack& operator=(const DisplayPartStack&) = delete;

    BaseDraw* current() const;
    BaseDraw* previous() const;
    BaseDraw* byHistoryType(int type) const;

    // Drops the redo tail and, at the limit, the oldest entry; the part
    // becomes current (null pushes a placeholder).
    void push(BaseDraw* part);
    bool canUndo() const;
    void undo();
    bool canRedo() const;
    void redo();
    // 1: releases everything; 2: takes the given capacity (the shared one,
    // see HistoryCapacity.h) as capacity and limit; other modes: nothing.
    void reset(int mode, int sharedCapacity);
    // A temporary entry for live results: -1 when one is open already.
    int openTemporary();
    // Drops the temporary entry without releasing its part (the caller owns
    // it then): -1 when none is open.
    int dropTemporary();
    bool temporaryOpen() const { return capacity < limit; }
    void release(BaseDraw* part);
    void forEachPart(const std::function<void(BaseDraw*)>& function) const;

    // Puts part into the current entry and gives back what was there.
    BaseDraw* replaceCurrent(BaseDraw* part);
    // Makes part the extra part, releasing the one before (null just releases).
    void setExtraPart(BaseDraw* part);

    std::vector<BaseDraw*> parts;
    Releaser releaser;
    int index = -1;
    int limit = 3;
    int capacity = 3;
    BaseDraw* extraPart = nullptr;
    bool extFileMode = false;
};

// The process-wide history.
DisplayPartStack& displayPartStack();
