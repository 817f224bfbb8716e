#include "geometry/GeoSnapout.h"

#include <numerix/LoggerI.h>
#include <vectora/GeometricI.h>

namespace Vectora {

void GeoSnapout::begin(LoggerI& logger, ELogLevel level, const wchar_t* name)
{
    logger.printLine(level, L"--- begin snapout %s ---", name);
}

void GeoSnapout::end(LoggerI& logger, ELogLevel level, const wchar_t* name)
{
    logger.printLine(level, L"--- end snapout %s ---", name);
}

void GeoSnapout::nested(LoggerI& logger, ELogLevel level, const wchar_t* role, const GeometricI* geometry)
{
    if (!geometry) {
        logger.printLine(level, L"%s is null.", role);
        return;
    }
    begin(logger, level, role);
    geometry->log(logger, level);
    end(logger, level, role);
}

} // namespace Vectora
