#pragma once

// Placement of the stop button and the progress bar in the status bar, from
// the status bar's width and height.

struct FrameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class FrameGeometry {
public:
    struct StatusPlaces {
        FrameRect stop;
        FrameRect progress;
    };
    static StatusPlaces statusPlaces(int width, int height);
    // Whether input at a screen x goes to the status bar's tooltip: within
    // the first 150 pixels from the status bar's left edge (or left of it).
    static bool relayedToStatusTip(int screenX, int statusBarLeft) { return screenX - statusBarLeft < 150; }
};
