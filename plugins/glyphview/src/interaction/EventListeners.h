#pragma once

#include <glyphport/StageEventMoveIF.h>
#include <glyphport/StageEventPickIF.h>
#include <glyphport/StageEventRegionIF.h>

#include <set>
#include <string>
#include <vector>

#include "shapes/ShapePicking.h"

class SubController;

// The listeners commands register with the display, walked in ascending
// pointer order. The display never owns or deletes one.
using PickListenerSet = std::set<stagefw::display::StageEventPickIF*>;
using MoveListenerSet = std::set<stagefw::display::StageEventMoveIF*>;

PickListenerSet& pickListeners();
MoveListenerSet& moveListeners();
// Listeners of the ordinary owner while another owner is forced.
PickListenerSet& stashedPickListeners();
MoveListenerSet& stashedMoveListeners();
// The region listener when it has a region type, else null.
stagefw::display::StageEventRegionIF* activeRegionListener();

// Sub-controllers put aside by a drag or by hibernateCurrentEventObject,
// the last one on top; owned.
std::vector<SubController*>& suspendedSubControllers();

// Posts the event owner's command followed by suffix (".locate", ".region",
// ".moveStart", ".moveMotion", ".moveEnd") with the argument.
int postEventToCommand(const char* suffix, const std::string& argument);
// "%5.5f,%5.5f,%5.5f:%5.5f,%5.5f,%5.5f:" of two points.
std::string formatTwoPoints(const float* first, const float* second);

// The hit test of one listener along the ray O + t D at window pixel (x, y),
// y up: clears its hits, picks every shape of its list, reports each shape's
// first hit and sorts. All hits also go to allHits; true when it grew.
bool collectHits(stagefw::display::StageEventPickIF& listener, const float* o, const float* d, int x, int y,
                 const float* clipPlane, std::vector<PickHit>& allHits);

// The clip plane of the view (six floats) when the part's view mode has the
// clip bit, else null.
const float* activeClipPlane(int partViewMode);
