#pragma once

#include <numerix/LoggerI.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TrivanApi {

// Tracing of one API operation: asks the process logger once whether tracing
// is on for the qualified name; writes nothing when it is off.
class ApiTrace {
public:
    explicit ApiTrace(const char* qualifiedName) : m_logger(GetLogger(nullptr))
    {
        m_on = m_logger.isEnabled(qualifiedName);
    }
    bool on() const { return m_on; }

    template <typename... Args>
    void line(int level, const wchar_t* format, Args... args) const
    {
        if (m_on)
            m_logger.printLine(level, format, args...);
    }

    // "(1 2 3)"; the two characters of brackets replace the parentheses.
    // Wide, as the logger's "%s" takes wide text.
    static std::wstring idList(const std::vector<std::int32_t>& ids, const wchar_t* brackets = L"()")
    {
        std::wstring text(1, brackets[0]);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i > 0)
                text += L' ';
            text += std::to_wstring(ids[i]);
        }
        text += brackets[1];
        return text;
    }

private:
    LoggerI& m_logger;
    bool m_on = false;
};

} // namespace TrivanApi
