#pragma once

#include <numerix/ELogLevel.h>

class LoggerI;

namespace Vectora {

class GeometricI;

// Frame lines of the geometry dumps: "--- begin snapout <name> ---" and
// "--- end snapout <name> ---"; nested geometry goes into a frame named by its
// role, or a single "<role> is null." line when the reference is missing.
class GeoSnapout {
public:
    static void begin(LoggerI& logger, ELogLevel level, const wchar_t* name);
    static void end(LoggerI& logger, ELogLevel level, const wchar_t* name);
    static void nested(LoggerI& logger, ELogLevel level, const wchar_t* role, const GeometricI* geometry);
};

} // namespace Vectora
