#pragma once

#include <numerix/ELogLevel.h>
#include <numerix/LoggerI.h>
#include <numerix/PointT.h>

namespace Vectora::detail {

// Lines of the text dumps: "<label>:%.4f, %.4f[, %.4f]" with two or three
// coordinates.
inline void logCoordinates(LoggerI& logger, ELogLevel level, const wchar_t* twoFormat, const wchar_t* threeFormat,
                           const Numerix::PointT<double, 3>& p, int dimension) {
    if (dimension == 3)
        logger.printLine(level, threeFormat, p[0], p[1], p[2]);
    else
        logger.printLine(level, twoFormat, p[0], p[1]);
}

} // namespace Vectora::detail
