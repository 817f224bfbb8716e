#pragma once

#include <glyphport/StageEventMove.h>

// One shape the display found under the cursor: point, element index, shape
// index and window depth (smaller is nearer). The drag listener keeps the
// same record.
using PickHit = stagefw::display::EventHit;
