#pragma once

#include <numerix/ELogLevel.h>
#include <numerix/NumerixExport.h>

class LoggerI;

// An object that writes a dump of itself to a logger.
class NUMERIX_EXPORT LoggableI {
public:
    virtual void log(LoggerI& logger, ELogLevel level) const = 0;

protected:
    ~LoggableI() = default;
};
