#pragma once

#include <numerix/LoggableI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Root of every geometry object (point, curve, curve function, surface,
// surface function). The order of the virtual operations is fixed and shared
// by every library that implements or calls these interfaces:
//   log (from LoggableI), destructor, getGeometricType, getDimension.
class VECTORA_EXPORT GeometricI : public LoggableI {
public:
    // log(LoggerI&, ELogLevel) const comes from LoggableI and writes the
    // object's dump between "--- begin snapout <Class> ---" and
    // "--- end snapout <Class> ---".
    virtual ~GeometricI();

    // Kind code (EGeometricType).
    virtual int getGeometricType() const = 0;
    // 2 or 3; a curve or surface function without its underlying geometry
    // returns -1.
    virtual int getDimension() const = 0;
};

} // namespace Vectora
