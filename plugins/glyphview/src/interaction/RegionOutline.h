#pragma once

#include <string>
#include <vector>

#include <glyphport/StageEventRegionIF.h>

#include "view/SubController.h"

// The region listener's outline: near, surface and far points grow and
// shrink together, one triple per outline point; window points are x, y
// (y from the top) per point.
void addRegionPoint(stagefw::display::StageEventRegionIF& listener, const PickRay& ray);
void removeLastRegionPoint(stagefw::display::StageEventRegionIF& listener);
void addWindowPoint(stagefw::display::StageEventRegionIF& listener, int x, int y);
void removeLastWindowPoint(stagefw::display::StageEventRegionIF& listener);

// A finished rectangle (type 1) becomes its four corners, a straight line
// (type 4) its two end points (plus a held extra point).
void completeRegionOutline(stagefw::display::StageEventRegionIF& listener);

// Window points of the outline a region type draws: type 1 the rectangle of
// the first and last point, type 4 the straight line between them, types 2,
// 128 and 0x40000000 the closed outline, others the open line.
std::vector<float> regionOutlinePolyline(const std::vector<float>& windowPoints, int type);
// Draws that polyline in window coordinates with the current colour.
void drawRegionOutline(const std::vector<float>& windowPoints, int type, int width, int height);

// Names of temporary shape lists owned by sub-controllers; emptied when an
// interaction is cancelled.
std::vector<std::string>& subControllerShapeLists();
// Ends the interaction in progress: outline hidden, listener cleared, the
// sub-controllers' lists emptied.
void cancelRegionInteraction();
