#pragma once

// The lines an object writes to the log, for the storage tests.

#include <numerix/LogCapture.h>
#include <numerix/LoggableI.h>
#include <numerix/LoggerI.h>

#include <string>
#include <vector>

namespace FlexoraTest {

inline std::vector<std::wstring> logLines(const LoggableI& object)
{
    Numerix::LogCapture capture(nullptr, 0);
    object.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

} // namespace FlexoraTest
