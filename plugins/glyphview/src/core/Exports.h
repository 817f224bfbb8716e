#pragma once

// Marks the display's exports: C linkage, visible, called by name.
#define GLYPHVIEW_EXPORT extern "C" __attribute__((visibility("default")))

// The event handlers that other parts of the display call directly.
GLYPHVIEW_EXPORT int draw(const char* argument, bool pending);
