#include <numerix/LogControl.h>

#include "logging/ProcessLogger.h"

namespace Numerix {

using detail::ProcessLogger;

void LogControl::setTracePatterns(const std::string& patterns) { ProcessLogger::instance().setTracePatterns(patterns); }

std::string LogControl::getTracePatterns() { return ProcessLogger::instance().getTracePatterns(); }

LogControl::Sink LogControl::setSink(Sink sink) { return ProcessLogger::instance().setSink(std::move(sink)); }

bool LogControl::setLogFile(const std::string& path) { return ProcessLogger::instance().setLogFile(path); }

void LogControl::flush() { ProcessLogger::instance().flushPending(); }

} // namespace Numerix
