#include <numerix/LoggerI.h>

#include "logging/ProcessLogger.h"

LoggerI::~LoggerI() = default;

int LoggerI::printLine(int level, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vprintLine(level, format, args);
    va_end(args);
    return n;
}

int LoggerI::print(int level, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vprint(level, format, args);
    va_end(args);
    return n;
}

LoggerI& GetLogger(const char* /*name*/) { return Numerix::detail::ProcessLogger::instance(); }
