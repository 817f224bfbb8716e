#pragma once

#include <numerix/ELogLevel.h>
#include <numerix/LoggerI.h>

#include <string>

namespace Facetta {

// Lines of one extractor operation under "Facetta::IsoExtractor::<name>";
// the logger is asked once whether that key is on.
class IsoLog {
public:
    explicit IsoLog(const char* operation)
        : m_logger(GetLogger(nullptr)), m_key(std::string("Facetta::IsoExtractor::") + operation) {
        m_on = m_logger.isEnabled(m_key.c_str());
    }
    template <typename... Args>
    void info(const wchar_t* format, Args... args) const {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }
    template <typename... Args>
    void error(const wchar_t* format, Args... args) const {
        if (m_on) m_logger.printLine(eLogLevelError, format, args...);
    }

private:
    LoggerI& m_logger;
    std::string m_key;
    bool m_on = false;
};

} // namespace Facetta
