#pragma once

// Calls into the application plug-in, resolved by name ("Meshbench"); null
// while the application plug-in is not there.

#include <meshport/MeshportExport.h>

namespace Ioxen {
class CDAOPolyHedronI;
}

extern "C" {

// The current model object, or null.
MESHPORT_EXPORT Ioxen::CDAOPolyHedronI* getPolygonObject();
// Re-reads the current model unless the argument is null or already current;
// the argument itself is not stored.
MESHPORT_EXPORT Ioxen::CDAOPolyHedronI* setPolygonObject(Ioxen::CDAOPolyHedronI* model);

} // extern "C"
