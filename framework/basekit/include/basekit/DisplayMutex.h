#pragma once

#include <basekit/BasekitExport.h>

#include <mutex>

// The one mutex of the process guarding the display's temporary shape lists
// between the command workers that fill them and the loop thread that draws.
BASEKIT_EXPORT std::mutex& getDisplayMutex();
