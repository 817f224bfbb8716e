#pragma once

// The cursors the 3D view shows by number: 1 arrow, 2 hand, 3 wait, and the
// plug-in's own pictures 338 (pan), 345 (zoom in), 346 (zoom out) and 351
// (rotate). Other numbers have no cursor.

#include <QCursor>

class ViewCursors {
public:
    static constexpr int kPan = 338;
    static constexpr int kZoomIn = 345;
    static constexpr int kZoomOut = 346;
    static constexpr int kRotate = 351;

    // False for a number without a cursor.
    static bool cursor(int number, QCursor& out);
};
