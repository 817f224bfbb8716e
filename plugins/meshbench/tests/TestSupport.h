#pragma once

#include "FakeWindow.h"

#include <string>

namespace Ioxen {
class CDAOPolyHedronI;
}

namespace testsupport {

// Opens a file as the current model through the import and runs the events
// it posts; true when a model is current afterwards.
bool openModel(const std::string& path);
int currentFaces();
int historySize();
int historyIndex();

} // namespace testsupport
