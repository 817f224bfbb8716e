#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <numerix/LogControl.h>
#include <numerix/NumerixExport.h>

namespace Numerix {

// Collects the lines of the process logger while it lives (for tests and
// diagnostics); the previous destination comes back when it ends.
class NUMERIX_EXPORT LogCapture {
public:
    struct Line {
        int level;
        std::wstring text;
    };

    // tracePatterns replaces the trace patterns for the capture's life when
    // not null; level likewise replaces the logger's level when not negative.
    explicit LogCapture(const char* tracePatterns = nullptr, int level = -1);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // The texts only, in order.
    std::vector<std::wstring> texts() const;
    // True when some line contains the text.
    bool contains(const std::wstring& text) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    LogControl::Sink m_previousSink;
    std::string m_previousPatterns;
    int m_previousLevel;
    bool m_patternsReplaced;
    bool m_levelReplaced;
};

} // namespace Numerix
