#include "FrameGeometry.h"

#include <algorithm>

FrameGeometry::StatusPlaces FrameGeometry::statusPlaces(int width, int height)
{
    FrameRect area;
    area.right = width - 2 * (height / 3);
    area.left = std::max(area.right - 300, 150);
    area.top = 1;
    area.bottom = height - 1;
    StatusPlaces places;
    places.stop = area;
    places.stop.right = area.left + 2 * (area.bottom - area.top);
    places.progress = area;
    places.progress.left = places.stop.right + 3;
    places.progress.right = area.right - 3;
    return places;
}
