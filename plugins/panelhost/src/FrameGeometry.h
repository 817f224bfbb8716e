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
};
