#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// A step of a view animation: true when it has done its work and may be
// removed, false while it is not yet due.
using AnimationStep = std::function<bool()>;

struct ViewAnimation {
    std::deque<AnimationStep> steps;
    bool animationTimed = false;
    bool screenshotRun = false;
    double lookAtTarget[3] = {0, 0, 0};
    double lookAtReference[3] = {0, 0, 0};
};

ViewAnimation& viewAnimation();

// The spin constants: a first step of one degree that drops by a / 2880
// per step over 2880 steps.
constexpr float kSpinStep = 0.017453289f;
constexpr float kSpinDrop = 6.0601697e-6f;
constexpr int kSpinSteps = 2880;

// Number of rotation steps of a look-at turn by angle (radians).
int lookAtSteps(float angle);

// Where a "c:" capture may be written: a plain file name goes into the
// capture folder (the current folder); any other name is offered to the user
// in a save dialog first. Empty when nothing may be written.
std::string captureTarget(const std::string& requested);
// The clipboard of the window plug-in, replaceable by tests.
std::function<bool(const std::wstring&)>& clipboardWriter();
std::function<bool(std::wstring&)>& clipboardReader();
